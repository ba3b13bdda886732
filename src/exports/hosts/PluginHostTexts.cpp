/*
 * Shows a plug-in host's warnings under the KELM title and logs the name of a loaded plug-in.
 */
#include "exports/hosts/PluginHostTexts.h"

#include "ui/shell/PromptService.h"

#include <QDebug>

void showPluginHostWarning(const QString& text)
{
    PromptService::instance().showWarning(nullptr, QStringLiteral("KELM"), text);
}

void logPluginLoaded(const QString& baseName)
{
    qInfo().noquote() << baseName << ".so loaded.";
}
