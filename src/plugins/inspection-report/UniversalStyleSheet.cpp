/*
 * Loads the style sheet from the resources on the first call and keeps it, even when empty after a
 * failed open.
 */
#include "UniversalStyleSheet.h"

#include <QFile>

namespace tarnwick {

QString universalStyleSheet()
{
    static const QString text = [] {
        QFile file(QStringLiteral(":/tarnwick/universal.qss"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return text;
}

} // namespace tarnwick
