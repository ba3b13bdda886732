/*
 * Makes one rich-text string from a path: the link target as given, then the visible path with
 * native separators.
 */
#include "plugins/csv-exporter/ExportFileStatus.h"

#include <QDir>

namespace pellory {

QString ExportFileStatus::created(const QString& path)
{
    return QStringLiteral("Export file created: [<a href=\"%1\">Open File</a>]").arg(path.toHtmlEscaped())
           + QStringLiteral("<br/>") + QDir::toNativeSeparators(path).toHtmlEscaped();
}

} // namespace pellory
