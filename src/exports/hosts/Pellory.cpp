/*
 * Runs a billing export by passing database rows to a plug-in, which does the writing. The
 * constructor loads the plug-in and, if that succeeds, initialises it; without it, the public
 * calls do nothing and exportFilePath is empty. exportSerials queries first and opens the way to
 * the plug-in only when there are rows, with its progress signals tied to a status dialog.
 */
#include "exports/hosts/Pellory.h"

#include "app/KelmCore.h"
#include "exports/BillingQuery.h"
#include "exports/hosts/PluginHostTexts.h"
#include "exports/hosts/u_VeskExportStatus.h"
#include "exports/plugin-api/I_Pellory.h"
#include "ui/shell/PromptService.h"

#include <QDir>
#include <QWidget>

Pellory::Pellory(QWidget* parent)
    : QObject(parent),
      database(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("kelm.db")), true),
      parentWidget(parent)
{
    plugin = loadPluginInterface<I_Pellory>(
        QStringLiteral("Pellory"),
        {tr("Export failed. Please install export dll first!"),
         tr("Export failed. Export dll corrupted/invalid. Please install correct dll."),
         tr("Export failed. Please install correct dll.")});
    loaded = plugin != nullptr;
    if (loaded)
        plugin->initExporter();
}

Pellory::~Pellory()
{
    database.close();
}

void Pellory::exportSerials(const QStringList& serials, const QString& exportPath)
{
    if (!loaded)
        return;
    plugin->defaultExportDir = exportPath;
    // A query supplied by the plug-in takes precedence over the default one.
    QString query = plugin->query();
    if (query.isEmpty())
        query = BillingQuery::defaultQuery();
    // The serials are bound, never spliced into the text; the connection
    // is read-only and runs one reading statement.
    const SqlStatement statement = BillingQuery::withSerials(query, serials);
    KeyValueArray rows;
    const ErrorCodeString result = database.queryUserSql(statement.sql, statement.params, &rows);
    if (result.errorCode != 0) {
        PromptService::instance().showWarning(parentWidget, QStringLiteral("KELM"),
                                              tr("Export failed: ") + result.toString());
        return;
    }
    if (rows.isEmpty()) {
        PromptService::instance().showWarning(parentWidget, QStringLiteral("KELM"),
                                              tr("No results for selected meter serials"));
        return;
    }

    statusDialog = new u_VeskExportStatus(parentWidget);
    // Connected before exportCsv, so that signals emitted during the export reach the dialog. It
    // is not shown here: exportStarted does that, and the modal setting has to be made before.
    connect(plugin, &I_Pellory::updateStatus, statusDialog.data(), &u_VeskExportStatus::updateStatus);
    connect(plugin, &I_Pellory::exportFinished, statusDialog.data(), &u_VeskExportStatus::updateFinished);
    connect(plugin, &I_Pellory::exportStarted, statusDialog.data(), &u_VeskExportStatus::show);
    statusDialog->setModal(true);

    // The plug-in needs its data before the export starts.
    plugin->setData(serials, rows);
    plugin->exportCsv();
}

void Pellory::editSettings(const QString& exportPath)
{
    if (!loaded)
        return;
    plugin->defaultExportDir = exportPath;
    plugin->editSettings();
}

QString Pellory::exportFilePath() const
{
    return loaded ? plugin->filePath : QString();
}

void Pellory::setAllowedValues(const QMap<QString, QStringList>& values)
{
    // Without a plug-in the values are dropped, not kept for later.
    if (loaded)
        plugin->allowedValues = values;
}
