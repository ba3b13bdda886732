#pragma once

#include <QString>

namespace tarnwick {

// The question that ends a written report, then the file's path on a line
// of its own, so the box says where the report went.
struct ReportWrittenText
{
    static QString of(const QString& outputPath);
};

} // namespace tarnwick
