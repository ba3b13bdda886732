#include "database/DatabaseStart.h"

#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/StaleSuperJournals.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

const char* const kSignature = "QVector<DatabaseStart::Step> DatabaseStart::run(DatabaseHandle&, const QString&)";

DatabaseStart::Step step(DatabaseStart::Kind kind, const QString& path = QString())
{
    DatabaseStart::Step s;
    s.kind = kind;
    s.path = path;
    return s;
}

DatabaseStart::Step failed(DatabaseStart::Kind kind, const QString& path, const ErrorCodeString& error)
{
    DatabaseStart::Step s = step(kind, path);
    s.error = error;
    return s;
}

} // namespace

bool DatabaseStart::stops(Kind kind)
{
    switch (kind) {
    case Kind::NotAJournal:
    case Kind::JournalsFailed:
    case Kind::ReadFailed:
    case Kind::ArchiveFailed:
    case Kind::SetAsideFailed:
        return true;
    default:
        return false;
    }
}

QVector<DatabaseStart::Step> DatabaseStart::toTell(const QVector<Step>& steps)
{
    QVector<Step> told;
    for (const Step& s : steps)
        if (s.tell)
            told.append(s);
    return told;
}

void DatabaseStart::told(const QVector<Step>& steps)
{
    for (const Step& s : steps)
        if (!s.mark.isEmpty())
            QFile::remove(s.mark);
}

QVector<DatabaseStart::Step> DatabaseStart::run(DatabaseHandle& db, const QString& archives)
{
    const QString dbPath = db.getDbPath();
    QVector<Step> steps;
    // A read that could not be made stops the start: kelm.db and its journal
    // stay as they are, and another program's commits go to the user's file.
    const auto unread = [&db, &steps, &dbPath](const ErrorCodeString& read) {
        db.close();
        qWarning().noquote() << kSignature << "The database could not be read:" << read.toString();
        steps.append(failed(Kind::ReadFailed, dbPath, read));
        return steps;
    };

    // The user's kelm.db: its connections attach its search file.
    LocalSearch::useSearchFile(dbPath);
    steps.append(step(Kind::SearchFile, LocalSearch::searchFileOf(dbPath)));
    // kelm.db's journal is the user's data's: what stands in its name and
    // is no journal (a FIFO would hang every connection) stops the start,
    // and is never removed.
    const QString notAJournal = StaleSuperJournals::notAJournal(dbPath);
    if (!notAJournal.isEmpty()) {
        Step s = step(Kind::NotAJournal, dbPath + QStringLiteral("-journal"));
        s.detail = notAJournal;
        steps.append(s);
        return steps;
    }
    // A journal is played only into the file it was written for: one beside
    // a missing or empty kelm.db, or of another file, goes before any read.
    const ForeignJournals::Result journals = ForeignJournals::setAside(dbPath, archives);
    for (const ForeignJournals::SetAside& moved : journals.setAside) {
        qWarning().noquote() << kSignature << "A journal that is not the database's was set aside:"
                             << QFileInfo(moved.from).fileName() << "as" << moved.to;
        Step s = step(Kind::JournalSetAside, moved.from);
        s.to = moved.to;
        s.why = moved.why;
        s.tell = true;
        steps.append(s);
    }
    if (!journals.error.isEmpty()) {
        Step s = step(Kind::JournalsFailed, dbPath);
        s.detail = journals.error;
        steps.append(s);
        return steps;
    }
    // Left by a commit that was killed, before any connection opens.
    for (const QString& removed : StaleSuperJournals::remove({dbPath, LocalSearch::searchFileOf(dbPath)})) {
        qInfo().noquote() << kSignature << "Removed a stale super-journal:" << QFileInfo(removed).fileName();
        steps.append(step(Kind::SuperJournalRemoved, removed));
    }

    Step found = step(Kind::SchemaFound, dbPath);
    found.empty = QFileInfo(dbPath).isFile() && QFileInfo(dbPath).size() == 0;
    const bool exists = QFile::exists(dbPath);
    int archivedAt = -1;
    if (exists) {
        ErrorCodeString failedRead;
        found.version = db.getSchemaVersion(&failedRead);
        if (!failedRead.isOk())
            return unread(failedRead);
        // A roll-back may leave damage that the version's read does not
        // meet; the check's cost is paid only after a killed commit.
        if (journals.ownHotJournal) {
            const ErrorCodeString checked = db.quickCheck();
            if (DatabaseHandle::isFailedRead(checked))
                return unread(checked);
            steps.append(step(Kind::Checked, dbPath));
        }
        if (found.version != DatabaseHandle::CURRENT_SCHEMA_VERSION) {
            // SQLite's header with a header page SQLite refuses is damage,
            // not another program's file.
            const ErrorCodeString refused = db.refusedHeader();
            if (!refused.isOk())
                return unread(refused);
            found.sqliteHeader = found.empty || DatabaseHandle::hasSqliteHeader(dbPath);
        }
        steps.append(found);
    }
    if (exists) {
        if (found.version != DatabaseHandle::CURRENT_SCHEMA_VERSION) {
            qInfo().noquote() << kSignature << "Found old DB, creating archive";
            Step archived = step(Kind::Archived, dbPath);
            const ErrorCodeString result = db.archiveDatabase(archives, &archived.to, &archived.plainCopy);
            if (!result.isOk()) {
                qWarning().noquote() << "Failed to archive old db file: " + result.errorString;
                steps.append(failed(Kind::ArchiveFailed, dbPath, result));
                return steps;
            }
            if (archived.plainCopy)
                qInfo().noquote() << kSignature << "SQLite cannot open the file as a database: archived as a plain "
                                                   "copy of its bytes,"
                                  << QFileInfo(archived.to).fileName();
            archived.version = found.version;
            archivedAt = steps.size();
            steps.append(archived);
        } else if (!db.checkSchema().isOk()) {
            qInfo().noquote() << kSignature << "Found DB with bad schema, creating archive";
            Step archived = step(Kind::Archived, dbPath);
            if (db.archiveDatabase(archives, &archived.to).isOk())
                steps.append(archived);
        }
    }

    ErrorCodeString init = db.initDatabase();
    if (init.errorCode == 1113 || init.errorCode == 1114) {
        qInfo().noquote() << kSignature << "Failed to update old DB with err:" << init.toString();
        steps.append(failed(Kind::Initialised, dbPath, init));
        // A file of a schema this program does not know is the user's data
        // all the same: set aside beside the archive, never deleted.
        Step aside = failed(Kind::SetAside, dbPath, init);
        const ErrorCodeString moved = db.setAsideDatabase(archives, &aside.to);
        if (!moved.isOk()) {
            qWarning().noquote() << kSignature << moved.toString();
            steps.append(failed(Kind::SetAsideFailed, dbPath, moved));
            return steps;
        }
        qWarning().noquote() << kSignature << "The database of an unknown schema was set aside as" << aside.to;
        aside.version = found.version;
        aside.empty = found.empty;
        aside.sqliteHeader = found.sqliteHeader;
        aside.tell = true;
        steps.append(aside);
        init = db.initDatabase();
        if (!init.isOk())
            qInfo().noquote() << kSignature << "Failed to update old DB again with err:" << init.toString();
    } else if (DatabaseHandle::isFailedRead(init)) {
        return unread(init);
    } else if (!init.isOk()) {
        qInfo().noquote() << kSignature << "Failed to update old DB with err:" << init.toString();
    } else if (archivedAt >= 0) {
        // Upgraded: the copy of it as it was is told.
        steps[archivedAt].tell = true;
    }
    steps.append(failed(Kind::Initialised, dbPath, init));
    if (!init.isOk())
        return steps;

    // Reads through a parent's key; a failure only costs speed. Damage it
    // meets stops the start before anything else is written.
    const ErrorCodeString indexed = db.createLocalIndexes();
    if (DatabaseHandle::failedRead(indexed) == DatabaseHandle::FailedRead::Damaged)
        return unread(indexed);
    if (!indexed.isOk())
        steps.append(failed(Kind::NoIndexes, dbPath, indexed));
    return steps;
}
