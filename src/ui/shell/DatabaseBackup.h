#pragma once

#include <QDateTime>
#include <QString>

// A copy of the live local database into a chosen folder, under a name that
// carries the date and time. The copy is taken with SQLite's backup under
// the database lock, so writers of other threads wait for it, and it only
// appears under its final name once complete.
class DatabaseBackup
{
public:
    enum class Outcome {
        Nothing,       // no folder chosen
        MissingSource, // the database file does not exist
        Failed,        // see error
        Done,
    };

    struct Result
    {
        Outcome outcome = Outcome::Nothing;
        QString target; // the backup file's path
        QString error;
    };

    explicit DatabaseBackup(const QString& databasePath);

    QString databasePath() const { return source; }

    // "kelm_backup_" + "dd-MMMM-yyyy-hhmmss" + ".db"
    static QString fileName(const QDateTime& when);

    // An existing file of the same name is never replaced.
    Result backupTo(const QString& folder, const QDateTime& when = QDateTime::currentDateTime()) const;

private:
    QString source;
};
