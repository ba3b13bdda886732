#pragma once

#include <QString>

namespace pellory {

// The status line of an export file that stays: the link that opens it, then
// the file's path on a line of its own, so the status says where it went.
// Rich text: the path is escaped.
class ExportFileStatus
{
public:
    ExportFileStatus() = delete;

    static QString created(const QString& path);
};

} // namespace pellory
