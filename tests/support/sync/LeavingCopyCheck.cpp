/*
 * Inspects a finished database file and collects everything wrong with it as lines of text.
 * problems() first looks for search files in the folders, then has searchObjects() list the schema
 * through a read-only connection, and last runs UntrustedDatabaseCheck. One finding does not hide
 * the next, except that a missing file ends the inspection.
 */
#include "support/sync/LeavingCopyCheck.h"

#include "database/sharedfile/UntrustedDatabaseCheck.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Copies the text at once, since SQLite's pointer is valid only until the next step or finalize. A
// NULL column gives a null string.
QString columnText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

// Names of the search structures in the file's schema, read without
// running anything of it. The local indexes ("kelm_idx_...") are plain
// indexes of the tables themselves, not a search structure.
QStringList searchObjects(const QString& file, QString* error)
{
    QStringList found;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        // An unescaped _ in LIKE matches any character, hence the ESCAPE. "kelm_words" is reported
        // and "kelm_idx_serial" is not; a virtual table is reported whatever its name.
        rc = sqlite3_prepare_v2(db,
                                "SELECT type, name FROM sqlite_master WHERE (name LIKE 'kelm\\_%' ESCAPE '\\' "
                                "AND name NOT LIKE 'kelm\\_idx\\_%' ESCAPE '\\') "
                                "OR sql LIKE 'CREATE VIRTUAL%' ORDER BY name",
                                -1, &stmt, nullptr);
    }
    // Skipped when the open or prepare failed; otherwise it runs until SQLITE_DONE or an error.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            found << QStringLiteral("%1 %2").arg(columnText(stmt, 0), columnText(stmt, 1));
    }
    // The message belongs to the connection, so it is fetched before the close. Without a
    // connection only the code's general text is left.
    if (rc != SQLITE_DONE)
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return found;
}

} // namespace

QString LeavingCopyCheck::problems(const QString& file, const QStringList& folders)
{
    QStringList lines;
    // Looked for before anything opens the file.
    for (const QString& folder : folders) {
        // The trailing * also catches companions such as "a-search.db-wal".
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*-search.db*")}, QDir::Files | QDir::Hidden))
            lines << QStringLiteral("search file beside it: ") + QDir(folder).filePath(name);
    }
    if (!QFileInfo(file).isFile())
        return (lines << QStringLiteral("no file ") + file).join(QLatin1Char('\n'));
    QString error;
    const QStringList objects = searchObjects(file, &error);
    // Names at most five: seven finds give the count 7, five names and "...".
    if (!objects.isEmpty())
        lines << QStringLiteral("%1 search structures in %2: %3%4")
                     .arg(objects.size())
                     .arg(file, objects.mid(0, 5).join(QStringLiteral(", ")),
                          objects.size() > 5 ? QStringLiteral(", ...") : QString());
    if (!error.isEmpty())
        lines << QStringLiteral("schema of %1 not read: %2").arg(file, error);
    const ErrorCodeString checked = UntrustedDatabaseCheck::check(file);
    if (!checked.isOk())
        lines << QStringLiteral("refused as a file from outside: ") + checked.toString();
    return lines.join(QLatin1Char('\n'));
}
