/*
 * Builds a time-stamped path in the chosen folder and has DatabaseHandle copy the database there,
 * turning each way out into an Outcome.
 */
#include "ui/shell/DatabaseBackup.h"

#include "database/DatabaseHandle.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

DatabaseBackup::DatabaseBackup(const QString& databasePath)
    : source(databasePath)
{
}

QString DatabaseBackup::fileName(const QDateTime& when)
{
    // The month name follows the system language, and the time has no colons, which Windows
    // forbids in file names.
    return QStringLiteral("kelm_backup_") + QLocale::system().toString(when, QStringLiteral("dd-MMMM-yyyy-hhmmss"))
           + QStringLiteral(".db");
}

DatabaseBackup::Result DatabaseBackup::backupTo(const QString& folder, const QDateTime& when) const
{
    Result result;
    if (folder.isEmpty())
        return result;
    if (!QFileInfo(source).isFile()) {
        result.outcome = Outcome::MissingSource;
        return result;
    }
    // Set before copying, so a Failed result names its target too.
    result.target = QDir(folder).filePath(fileName(when));
    DatabaseHandle db(source, true);
    const ErrorCodeString copied = db.backupDatabase(result.target);
    if (copied.isOk()) {
        result.outcome = Outcome::Done;
    } else {
        result.outcome = Outcome::Failed;
        result.error = copied.errorString;
    }
    return result;
}
