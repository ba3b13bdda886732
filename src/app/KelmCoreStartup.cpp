#include "app/KelmCore.h"

#include "app/KelmPreferencesFile.h"
#include "core/OwnFolder.h"
#include "core/SigActionListener.h"
#include "database/DatabaseStart.h"
#include "database/FileDamage.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/SqliteFileGuard.h"
#include "instruments/dallix/JsonDallix.h"
#include "instruments/fennick/JsonFennick.h"
#include "instruments/ombrel3/JsonOmbrel3.h"
#include "instruments/quibex/JsonQuibex.h"
#include "instruments/trennic/JsonTrennic.h"
#include "instruments/vorel/JsonVorel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <utility>

namespace {

QString appDataFile(const QString& name)
{
    return QDir(KelmCore::appDataPath()).filePath(name);
}

// What the program puts in Temp: the sync jobs' copies with their journals
// and the copies' files beside them, an archive's copy in the making, the
// lock of an import, the firmware updater's staged files and the schema
// picture. Nothing else there is removed.
bool isTempName(const QString& name)
{
    static const QRegularExpression names(QStringLiteral(
        "^(tmpDb-[0-9]+\\.db(\\.[A-Za-z0-9]{6})?(-journal|-wal|-shm|-mj[0-9A-Fa-f]+)?|ar-[A-Za-z0-9]{6}(-journal)?"
        "|kelmLockFile\\.lck"
        "|[A-Za-z0-9]+SomPackage-[0-9]+\\.tar\\.gz|uploadScript-[0-9]+\\.src|pw-[0-9]+|DB_Schema\\.png)$"));
    return names.match(name).hasMatch();
}

// The program's own names in Temp; the folder itself when that leaves it
// empty. A link in its place loses its name alone.
void clearTemp(const QString& temp)
{
    if (QFileInfo(temp).isSymLink()) {
        QFile::remove(temp);
        return;
    }
    if (!OwnFolder::isOwn(temp))
        return;
    OwnFolder::removeNames(temp, isTempName);
    QDir().rmdir(temp);
}

QString translated(const char* text)
{
    return QCoreApplication::translate("KelmCore", text);
}

// What the guard refused of kelm.db and the files SQLite keeps beside it
// (`rollbackHeader`: the file's header says rollback), and what the user
// does about it; empty where it refused none.
QString refusedText(const QString& dbPath, quint64 since, bool rollbackHeader)
{
    using Cause = SqliteFileGuard::Cause;
    const QString db = QDir::toNativeSeparators(dbPath);
    const struct
    {
        QString path;
        const char* what;
    } files[] = {
        {dbPath, nullptr},
        {dbPath + QStringLiteral("-journal"),
         QT_TRANSLATE_NOOP("KelmCore", "its journal %1 holds a change that was not finished, and cannot be used:")},
        {dbPath + QStringLiteral("-wal"),
         QT_TRANSLATE_NOOP("KelmCore", "it is in WAL mode, and its write-ahead log %1 cannot be used:")},
        {dbPath + QStringLiteral("-shm"),
         QT_TRANSLATE_NOOP("KelmCore", "it is in WAL mode, and its shared-memory file %1 cannot be used:")},
    };
    for (const auto& file : files) {
        const SqliteFileGuard::Refusal refusal = SqliteFileGuard::refusalOf(file.path, since);
        if (refusal.isNull())
            continue;
        // SQLite looks for a write-ahead log beside a file in rollback mode
        // too: what stands at its name is then no file of the database's.
        const bool walName = file.path.endsWith(QLatin1String("-wal")) || file.path.endsWith(QLatin1String("-shm"));
        const bool notWal = walName && rollbackHeader;
        QString reason = refusal.reason;
        if (refusal.cause == Cause::Link) {
            const QString target = QFileInfo(file.path).symLinkTarget();
            if (!target.isEmpty())
                reason = translated("it is a link (to %1)").arg(QDir::toNativeSeparators(target));
        }
        const char* what = notWal ? QT_TRANSLATE_NOOP("KelmCore", "it is not in WAL mode, and %1 stands at the name "
                                                                  "of a file of its WAL, and cannot be used:")
                                  : file.what;
        const QString found =
            what ? translated(what).arg(QDir::toNativeSeparators(file.path)) + QLatin1Char(' ') + reason : reason;
        const char* head = refusal.cause == Cause::ReadOnly && !file.what ? "Cannot write the database %1: %2."
                                                                          : "Cannot read the database %1: %2.";
        QString advice;
        switch (refusal.cause) {
        case Cause::Link:
            advice = translated("The program opens no file of its own through a link: put the file itself at that "
                                "name in place of the link, then start again.");
            break;
        case Cause::OthersFile:
            advice = translated("Give it back to your user (after a run with sudo, say), then start again.");
            break;
        case Cause::OtherName:
            advice = translated("A hard link elsewhere reaches the same file: remove the other name (keep this one), "
                                "then start again.");
            break;
        case Cause::ReadOnly:
            advice = translated("It is your own file: make it writable for your user (chmod u+w), then start again.");
            break;
        case Cause::CannotOpen:
            advice = translated("It is your own file: make it readable and writable for your user (chmod u+rw), then "
                                "start again.");
            break;
        case Cause::Folder:
        case Cause::Fifo:
        case Cause::NotRegular:
            advice = translated("Move it away, then start again.");
            break;
        case Cause::Other:
            advice = translated("Start again once it can be opened.");
            break;
        }
        // Nothing of the database's stands there: no file to put in its place.
        if (notWal && refusal.cause == Cause::Link)
            advice = translated("Move it away, then start again.");
        QString text = translated(head).arg(db, found) + QLatin1Char(' ') + advice;
        // The journal undoes a commit that was cut off, the WAL holds the
        // last commits: without them the database is damaged or older.
        const bool needed = file.path.endsWith(QLatin1String("-journal")) || file.path.endsWith(QLatin1String("-wal"));
        if (needed && !notWal && refusal.cause != Cause::Folder && refusal.cause != Cause::Fifo
            && refusal.cause != Cause::NotRegular)
            text += QLatin1Char(' ') + translated("Do not delete it: the database needs it.");
        return text;
    }
    return QString();
}

// What damage the check of a played file found, in a technician's words:
// the check's lines (one per cell or page), or SQLite's failure to read it,
// stay in the log.
QString damageFound(const ErrorCodeString& damage)
{
    const QString text = damage.errorString;
    const int found = text.indexOf(QLatin1String(" found: "));
    if (text.startsWith(QLatin1String("the check of ")) && found > 0)
        return QCoreApplication::translate("KelmCore", "%1 found faults in it, which the log lists")
            .arg(text.left(found));
    return QCoreApplication::translate("KelmCore",
                                       "the check of the whole file found faults in it, which the log lists");
}

// The start's refusal of a kelm.db it could not read: what the file guard
// found where it shows (`since` its count when the start began), the
// cause otherwise, and what to do. Nothing of the files was changed.
ErrorCodeString unreadableDatabase(const QString& dbPath, const ErrorCodeString& read, quint64 since,
                                   bool rollbackHeader = false)
{
    const QString db = QDir::toNativeSeparators(dbPath);
    using Failure = DatabaseHandle::FailedRead;
    const Failure failure = DatabaseHandle::failedRead(read);
    const QString refused = failure == Failure::CannotOpen ? refusedText(dbPath, since, rollbackHeader) : QString();
    QString text;
    if (failure == Failure::Held) {
        text = QCoreApplication::translate("KelmCore",
                                           "Cannot read the database %1: another program holds it (%2). Close that "
                                           "program (a database tool or a backup, say), then start again.")
                   .arg(db, read.toString());
    } else if (!refused.isEmpty()) {
        text = refused;
    } else if (failure == Failure::CannotOpen) {
        text = QCoreApplication::translate("KelmCore", "Cannot read the database %1: it cannot be opened (%2). Start "
                                                       "again once it can be opened.")
                   .arg(db, read.toString());
    } else if (failure == Failure::Disk) {
        text = QCoreApplication::translate("KelmCore",
                                           "Cannot read the database %1: the disk reports an error (%2). Check the "
                                           "disk, then start again.")
                   .arg(db, read.toString());
    } else if (failure == Failure::Damaged) {
        text = QCoreApplication::translate("KelmCore",
                                           "Cannot read the database %1: it is damaged (%2). Restore it from a "
                                           "backup, or move it away to start with a new one.")
                   .arg(db, read.toString());
    } else {
        text = QCoreApplication::translate("KelmCore", "Cannot read the database %1 (%2). Start again once it can "
                                                       "be read.")
                   .arg(db, read.toString());
    }
    return ErrorCodeString(103, text + QLatin1Char(' ')
                                    + QCoreApplication::translate("KelmCore", "The file was left as it is."));
}

// What the start says of a journal it set aside, or of kelm.db it kept
// before an untied journal was played.
QString journalSetAside(const DatabaseStart::Step& moved, const QString& dbPath)
{
    const QString from = QDir::toNativeSeparators(moved.path);
    const QString to = QDir::toNativeSeparators(moved.to);
    const QString db = QDir::toNativeSeparators(dbPath);
    if (moved.why == ForeignJournals::Why::NoDatabase)
        return QCoreApplication::translate("KelmCore",
                                           "%1 was left by an unfinished change of a database that is no longer "
                                           "there (%2 is missing or empty). It was not played into the new "
                                           "database, and was moved to %3.")
            .arg(from, db, to);
    if (moved.why == ForeignJournals::Why::OtherWal) {
        const QString text = QCoreApplication::translate(
                                 "KelmCore", "%1 is a write-ahead log, but %2 is not in WAL mode: the log is another "
                                             "database's (or of another copy of it). It was not played into %2, and "
                                             "was moved to %3")
                                 .arg(from, db, to);
        if (moved.with.isEmpty())
            return text + QCoreApplication::translate("KelmCore", "; %1 was opened as it is.").arg(db);
        return text + QCoreApplication::translate("KelmCore", ", its shared-memory file to %1; %2 was opened as it is.")
                          .arg(QDir::toNativeSeparators(moved.with), db);
    }
    const bool wal = moved.why == ForeignJournals::Why::KeptBeforeCheckpoint;
    if (moved.kind == DatabaseStart::Kind::JournalPutBack && !moved.notRedone.isEmpty())
        return QCoreApplication::translate("KelmCore",
                                           "A start was cut off while it put %1 back from %2. %1 was not written "
                                           "over since (%3): it was kept as it stands, and opened as it is.")
            .arg(db, to, moved.notRedone);
    // The way back to the file as it was.
    const QString goBack =
        QLatin1Char(' ')
        + QCoreApplication::translate("KelmCore", "To go back to %1 as it was before: quit the program, then copy %2 "
                                                  "over %1. A kept file can be opened as it is: nothing kept beside "
                                                  "it is played into it.")
              .arg(db, to);
    if (moved.kind == DatabaseStart::Kind::JournalPutBack) {
        // What the check found, in words; the log has its lines.
        const QString finding =
            DatabaseHandle::failedRead(moved.error) == DatabaseHandle::FailedRead::Damaged
                ? QCoreApplication::translate("KelmCore", "it is damaged: %1").arg(damageFound(moved.error))
                : moved.detail;
        const QString text =
            wal ? QCoreApplication::translate("KelmCore",
                                              "%1 was in WAL mode, and its write-ahead log held changes that nothing "
                                              "ties to %1. The file they made failed the check (%2): %1 was put back "
                                              "as it was before, from %3. The log is another database's; it was kept "
                                              "as %4.")
                      .arg(db, finding, to, QDir::toNativeSeparators(moved.with))
                : QCoreApplication::translate("KelmCore",
                                              "The journal of %1 held an unfinished change that nothing ties to %1. "
                                              "The file its play made failed the check (%2): %1 was put back as it "
                                              "was before, from %3. The journal is another database's; it was kept "
                                              "as %4.")
                      .arg(db, finding, to, QDir::toNativeSeparators(moved.with));
        const QString shm = moved.also.isEmpty()
                                ? QString()
                                : QCoreApplication::translate("KelmCore", " Its shared-memory file was kept as %1.")
                                      .arg(QDir::toNativeSeparators(moved.also));
        if (moved.played.isEmpty())
            return text + shm;
        return text + shm + QLatin1Char(' ')
               + QCoreApplication::translate("KelmCore", "The file as it made it was kept as %1.")
                     .arg(QDir::toNativeSeparators(moved.played));
    }
    if (moved.kind == DatabaseStart::Kind::JournalKept && wal) {
        const QString text = QCoreApplication::translate(
                                 "KelmCore", "%1 was in WAL mode, which this program never leaves it in, and its "
                                             "write-ahead log held changes that nothing ties to %1: they were written "
                                             "into the file, which was then checked whole. %1 as it was before was "
                                             "kept as %2, with that log as %3")
                                 .arg(db, to, QDir::toNativeSeparators(moved.with));
        if (moved.also.isEmpty())
            return text + QCoreApplication::translate("KelmCore", ", so that a wrong log can be undone.") + goBack;
        return text
               + QCoreApplication::translate("KelmCore", " and its shared-memory file as %1, so that a wrong log "
                                                         "can be undone.")
                     .arg(QDir::toNativeSeparators(moved.also))
               + goBack;
    }
    if (moved.kind == DatabaseStart::Kind::JournalKept) {
        const char* why = moved.why == ForeignJournals::Why::KeptCounterAhead
                              ? QT_TRANSLATE_NOOP("KelmCore", "its record of the file's first page is of the change "
                                                              "before the file's last one")
                              : QT_TRANSLATE_NOOP("KelmCore", "it holds no record of the file's first page");
        return QCoreApplication::translate("KelmCore",
                                           "The journal of %1 holds an unfinished change that nothing ties to %1 "
                                           "(%4): it was played into the "
                                           "file, as a change cut off is undone. %1 as it was before was kept as %2, "
                                           "with that journal as %3, so that a wrong play can be undone.")
                   .arg(db, to, QDir::toNativeSeparators(moved.with), translated(why))
               + goBack;
    }
    return QCoreApplication::translate("KelmCore",
                                       "%1 holds an unfinished change of another database, not of %2 as it stands "
                                       "(a copy restored from a backup, say). It was not played into it, and was "
                                       "moved to %3; %2 was opened as it is.")
        .arg(from, db, to);
}

// What the start says of the files an earlier version kept beside a copy
// under names SQLite pairs with it, renamed.
QString keptRenamed(const QStringList& renamed)
{
    return QCoreApplication::translate("KelmCore", "Files an earlier version kept in Archives under names that SQLite "
                                                   "takes for a kept copy's journal or log (opening the copy would "
                                                   "have played them into it) were renamed, so that a kept file can "
                                                   "be opened as it is: %1.")
        .arg(renamed.join(QStringLiteral("; ")));
}

// The start's refusal of a kelm.db whose journal names its super-journal
// in `folder`, where the data folder was when the change was cut off.
QString dataFolderMoved(const QString& dbPath, const QString& folder)
{
    return QCoreApplication::translate(
               "KelmCore", "Cannot open the database %1: its journal holds a change of it and of its search file "
                           "that was not finished, and that change's list of journals was made in the folder %2, "
                           "where the data folder was then; the data folder has been moved since. Without that list "
                           "the change would be kept half done. Nothing was changed: move the data folder back to %2, "
                           "start the program there once and close it, then move the folder again.")
        .arg(QDir::toNativeSeparators(dbPath), QDir::toNativeSeparators(folder));
}

// What the start says of a kelm.db it set aside for a new one: what it
// found, and where the file went.
QString databaseSetAside(const QString& dbPath, const QString& setAside, bool empty, bool sqliteHeader,
                         const Version& found, const ErrorCodeString& why)
{
    const QString db = QDir::toNativeSeparators(dbPath);
    const QString to = QDir::toNativeSeparators(setAside);
    QString text;
    if (empty)
        text = QCoreApplication::translate("KelmCore", "The database %1 was empty.").arg(db);
    else if (!sqliteHeader)
        text = QCoreApplication::translate("KelmCore", "The file %1 is no SQLite database (its first bytes are not "
                                                       "SQLite's header).")
                   .arg(db);
    else if (found == Version())
        text = QCoreApplication::translate("KelmCore", "The database %1 holds no schema version: it is no database "
                                                       "of this program.")
                   .arg(db);
    else if (found > DatabaseHandle::CURRENT_SCHEMA_VERSION)
        text = QCoreApplication::translate("KelmCore", "The database %1 is of schema %2, newer than this program's "
                                                       "%3: the program that wrote it opens it.")
                   .arg(db, found.toString(), DatabaseHandle::CURRENT_SCHEMA_VERSION.toString());
    else
        text = QCoreApplication::translate("KelmCore", "The database %1 cannot be used by this program (%2).")
                   .arg(db, why.toString());
    return text + QLatin1Char(' ')
           + QCoreApplication::translate("KelmCore", "It was moved to %1, and a new empty database was made.").arg(to);
}

// What the start says of a folder of its own whose name held something
// else, set aside for a new folder.
QString folderSetAside(const QString& folder, const OwnFolder::SetAside& aside)
{
    return QCoreApplication::translate("KelmCore", "%1 was no folder of the program's own (%2): it was moved to %3, "
                                                   "and a new folder was made in its place.")
        .arg(QDir::toNativeSeparators(folder), aside.why, QDir::toNativeSeparators(aside.to));
}

// What the start says of a kelm.db it archived and kept (upgraded or, when
// empty, replaced by a new one).
QString databaseArchived(const QString& dbPath, const QString& archived, const Version& found)
{
    const QString db = QDir::toNativeSeparators(dbPath);
    const QString copy = QDir::toNativeSeparators(archived);
    if (found == Version())
        return QCoreApplication::translate("KelmCore", "The database %1 was empty: a new database was made in its "
                                                       "place, and the empty file was kept as %2.")
            .arg(db, copy);
    return QCoreApplication::translate("KelmCore", "The database %1 was of schema %2, older than this program's %3: "
                                                   "it was upgraded, and a copy of it as it was is kept as %4.")
        .arg(db, found.toString(), DatabaseHandle::CURRENT_SCHEMA_VERSION.toString(), copy);
}

} // namespace

void KelmCore::_initialize()
{
    connectToMainWindow();

    // Nothing is made in a data folder that cannot hold the database.
    const QString tooLong = DatabaseHandle::folderPathProblem(appDataPath());
    // Archives is never reached through a link: one there loses its name
    // alone, anything else is set aside, and a real folder is made.
    const QString archives = appDataFile(QStringLiteral("Archives"));
    const QString archivesFound = tooLong.isEmpty() ? OwnFolder::problem(archives) : QString();
    if (!archivesFound.isEmpty() && archivesFound != QLatin1String("missing"))
        qWarning().noquote() << Q_FUNC_INFO << archives << "is not a folder of the program's own (" + archivesFound
                                                       + "): a link loses its name, anything else is set aside";
    QString archivesMade;
    if (!tooLong.isEmpty())
        initError = ErrorCodeString(103, tooLong);
    else if (!(archivesMade = DatabaseStart::makeArchives(archives)).isEmpty())
        initError = ErrorCodeString(103, QCoreApplication::translate("KelmCore", "Could not create default folders"));
    if (!archivesMade.isEmpty())
        qWarning().noquote() << Q_FUNC_INFO << archivesMade;
    if (!initError.isOk()) {
        qWarning().noquote() << Q_FUNC_INFO << initError.toString();
        // No database and no instruments, but the saved preferences are still
        // published and the snapshots still run, so that the GUI neither shows
        // defaults nor sends them back over the saved instruments.
        applyStartupPreferences();
        showErrorPopup(initError);
        stateMachineTimer.start();
        return;
    }

    migrateFromOldPaths();
    prepareDatabase();
    applyStartupPreferences();
    if (!initError.isOk()) {
        // With what the start set aside, if anything.
        showErrorPopup(initError);
        startToldShown = true;
    }
    stateMachineTimer.start();

    recreateSavedUnits();

    QVector<QString> ips;
    for (const DeviceId& unit : qAsConst(prefs.savedUnits))
        if (findDevIdByIp(unit.deviceIp).isBlank())
            ips.append(unit.deviceIp);
    if (!ips.isEmpty())
        scanForDevices(ips, eLambda());
}

void KelmCore::prepareDatabase()
{
    // Only the program's own names go; anything else in the place of the
    // folder is set aside by the start (a link loses its name alone).
    OwnFolder::removeNames(appDataFile(QStringLiteral("Temp")), isTempName);

    const QString dbPath = db.getDbPath();
    // What the file guard refuses from here on names the cause of a read
    // that fails.
    const quint64 since = SqliteFileGuard::count();
    LocalSearch::registerSearch();
    const QVector<DatabaseStart::Step> steps = DatabaseStart::run(db, appDataFile(QStringLiteral("Archives")));
    // What the start set aside or replaced is told in one popup.
    QStringList told;
    for (const DatabaseStart::Step& step : steps) {
        using Kind = DatabaseStart::Kind;
        switch (step.kind) {
        case Kind::NotAJournal:
            initError = ErrorCodeString(
                103, QCoreApplication::translate("KelmCore", "Cannot open the database: ") + step.detail);
            break;
        case Kind::JournalsFailed:
            initError = ErrorCodeString(103, step.detail);
            break;
        case Kind::ReadFailed:
            initError = unreadableDatabase(dbPath, step.error, since, step.rollbackHeader);
            break;
        case Kind::DataFolderMoved:
            initError = ErrorCodeString(103, dataFolderMoved(dbPath, step.detail));
            break;
        case Kind::ArchiveFailed:
        case Kind::SetAsideFailed:
            initError = ErrorCodeString(103, step.error.errorString);
            break;
        case Kind::Initialised:
            initError = step.error;
            break;
        default:
            break;
        }
        if (DatabaseStart::stops(step.kind))
            qWarning().noquote() << Q_FUNC_INFO << initError.toString();
    }
    // What is told names only the files that stand.
    QStringList renamed;
    for (const DatabaseStart::Step& step : DatabaseStart::toTell(steps)) {
        using Kind = DatabaseStart::Kind;
        if (step.kind == Kind::KeptRenamed)
            renamed.append(QCoreApplication::translate("KelmCore", "%1 as %2")
                               .arg(QDir::toNativeSeparators(step.path), QDir::toNativeSeparators(step.to)));
        else if (step.kind == Kind::FolderSetAside)
            told.append(folderSetAside(step.path, OwnFolder::SetAside{step.to, step.detail}));
        else if (step.kind == Kind::JournalSetAside || step.kind == Kind::JournalKept || step.kind == Kind::JournalPutBack)
            told.append(journalSetAside(step, dbPath));
        else if (step.kind == Kind::SetAside)
            told.append(databaseSetAside(dbPath, step.to, step.empty, step.sqliteHeader, step.version, step.error));
        else if (step.kind == Kind::Archived)
            told.append(databaseArchived(dbPath, step.to, step.version));
        else if (step.kind == Kind::NoIndexes)
            told.append(QCoreApplication::translate("KelmCore", "The database %1 has no lookup indexes (%2): its "
                                                                "searches are slower until a start can make them.")
                            .arg(QDir::toNativeSeparators(dbPath), step.error.toString()));
    }
    if (!renamed.isEmpty())
        told.append(keptRenamed(renamed));
    startTold = DatabaseStart::toTell(steps);
    if (!told.isEmpty()) {
        const QString text = told.join(QStringLiteral("\n\n"));
        // A start that stops says it with its error.
        if (!initError.isOk())
            initError.errorString += QStringLiteral("\n\n") + text;
        else
            startNotice = text;
    }
    if (steps.isEmpty() || DatabaseStart::stops(steps.last().kind))
        return;

    if (initError.isOk()) {
        // The listing searches' tables, made (or refilled) in the background;
        // until they are whole the searches run their templates.
        searchBuilder = std::make_unique<BackgroundBuilder>(dbPath, LocalSearch::build());
        // Damage of kelm.db that the making, a save or an import meets stops
        // the core's use of it, as the start's own reads do. The core
        // outlives its builder and its watch.
        const auto damaged = [this, dbPath, since](const ErrorCodeString& damage) {
            QMetaObject::invokeMethod(
                this,
                [this, dbPath, since, damage] {
                    if (!initError.isOk())
                        return;
                    db.close();
                    const ErrorCodeString damaged = unreadableDatabase(dbPath, damage, since);
                    {
                        QMutexLocker lock(&initErrorLock);
                        initError = damaged;
                    }
                    qWarning().noquote() << "KelmCore: the database met damage:" << initError.toString();
                    showErrorPopup(initError);
                },
                Qt::QueuedConnection);
        };
        FileDamage::watch(this, dbPath, damaged);
        searchBuilder->setDamageCheck(&FileDamage::of);
        searchBuilder->setOnDamage(damaged);
        searchBuilder->start();
    }

    const Version version = db.getSchemaVersion();
    qInfo().noquote() << Q_FUNC_INFO << "DB:" << db.getDbName()
                      << QStringLiteral("%1.%2.%3%4")
                             .arg(int(version.major))
                             .arg(int(version.minor))
                             .arg(int(version.patch))
                             .arg(QChar::fromLatin1(version.letter));
}

void KelmCore::applyStartupPreferences()
{
    const ErrorCodeString valid = prefs.validate();
    if (valid.isOk()) {
        // The start's notice waits for the login's preferences.
        const QString notice = std::exchange(startNotice, QString());
        setUserPreferences(prefs, eLambda());
        startNotice = notice;
        return;
    }
    // Kept as read: the GUI gets them with the reason, and nothing saved is lost.
    qWarning().noquote() << Q_FUNC_INFO << "Stored preferences are invalid:" << valid.toString();
    DatabaseHandle::setCurrentUser(prefs.userName);
    emit userPrefChanged(prefs);
    showErrorPopup(valid);
}

void KelmCore::recreateSavedUnits()
{
    const QVector<DeviceId> saved = prefs.savedUnits;
    for (const DeviceId& id : saved) {
        switch (id.deviceType) {
        case OrvaneDevice::VOREL: {
            VorelDeviceInfo info;
            info.id = id;
            scanAddMasterAndClient(new JsonVorel(id.deviceIp, this), info);
            break;
        }
        case OrvaneDevice::TRENNIC: {
            TrennicDeviceInfo info;
            info.id = id;
            scanAddMasterAndClient(new JsonTrennic(id.deviceIp, this), info);
            break;
        }
        case OrvaneDevice::DALLIX: {
            DallixDeviceInfo info;
            info.id = id;
            scanAddMasterAndClient(new JsonDallix(id.deviceIp, this), info);
            break;
        }
        case OrvaneDevice::QUIBEX: {
            QuibexDeviceInfo info;
            info.id = id;
            scanAddMasterAndClient(new JsonQuibex(id.deviceIp, this), info);
            break;
        }
        case OrvaneDevice::OMBREL3: {
            Ombrel3DeviceInfo info;
            info.id = id;
            scanAddMasterAndClient(new JsonOmbrel3(id.deviceIp, this), info);
            break;
        }
        default:
            continue;
        }
        if (I_DeviceInfo* info = status.findDeviceInfo(id))
            info->isConnected = false;
        reconnectToUnit(id);
    }
}

KelmCore::~KelmCore()
{
    SigActionListener::removeObject(this);

    FileDamage::unwatch(this);
    searchBuilder.reset();
    stateMachineTimer.stop();
    scanTimer.stop();
    for (QTimer* timer : {&vorelPingTimer, &fennickPingTimer, &trennicPingTimer, &quibexPingTimer,
                          &ombrel3PingTimer, &dallixPingTimer})
        timer->stop();
    closeAllUnits();

    writePreferencesIfChanged();

    clearTemp(appDataFile(QStringLiteral("Temp")));
}

void KelmCore::closeAllUnits()
{
    // Out of the maps first: callbacks that the disconnection answers find no
    // registered driver.
    vorelUnits.clear();
    ombrel3Units.clear();
    fennickUnits.clear();
    trennicUnits.clear();
    quibexUnits.clear();
    dallixUnits.clear();
    const QList<JsonUnit*> units = findChildren<JsonUnit*>(QString(), Qt::FindDirectChildrenOnly);
    for (JsonUnit* unit : units)
        unit->disconnectFromUnit();
    qDeleteAll(units);
}

void KelmCore::writePreferencesIfChanged() const
{
    const QString path = appDataFile(QStringLiteral("userPrefs.json"));
    // Against a file, the set as the file would give it back: a written set
    // reads back with the written revision, which the defaults do not carry.
    const KelmPreferences_1_0_3 asRead = QFile::exists(path) ? KelmPreferences_1_0_3(prefs.toJson()) : prefs;
    if (readPreferencesFile(path) == asRead)
        return;
    const ErrorCodeString written = KelmPreferencesFile::write(path, prefs);
    if (!written.isOk())
        qWarning().noquote() << ErrorCodeString(103, QStringLiteral("Failed to write to ") + path).toString()
                             << written.errorString;
}

KelmPreferences_1_0_3 KelmCore::readPreferencesFile(const QString& path)
{
    return KelmPreferencesFile::read(path);
}

KelmTags KelmCore::readTagFile(const QString& path)
{
    return KelmTags::loadFile(path);
}

bool KelmCore::shutDownAndWait(KelmCore* core, int timeoutMs)
{
    if (!core)
        return true;
    QThread* thread = core->thread();
    if (!core->started() || thread == QThread::currentThread()) {
        delete core;
        return true;
    }
    // The worker's own quit goes through the event loop of the thread that
    // owns the QThread object, which is blocked here; quit from the core's
    // thread directly.
    QObject::connect(core, &QObject::destroyed, thread, [thread]() { thread->quit(); }, Qt::DirectConnection);
    core->deleteLater();
    if (thread->wait(static_cast<unsigned long>(qMax(0, timeoutMs))))
        return true;
    qWarning().noquote() << Q_FUNC_INFO << "The core thread did not end within" << timeoutMs << "ms";
    return false;
}
