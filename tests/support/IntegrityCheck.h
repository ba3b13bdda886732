#pragma once

#include "support/DatabaseContent.h"

#include <QString>

// PRAGMA integrity_check of a database file, read-only: "ok" for a whole
// file, otherwise its findings, or SQLite's message when it cannot run.
class IntegrityCheck
{
public:
    IntegrityCheck() = delete;

    static QString of(const QString& path)
    {
        QString error;
        const QString answer = DatabaseContent::rows(path, "PRAGMA integrity_check", &error).join(QLatin1Char(' '));
        return answer.isEmpty() ? error : answer.trimmed();
    }
};
