#include "database/DatabaseStart.h"

#include "core/HeldFolder.h"
#include "core/OwnFolder.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchFileCheck.h"
#include "database/search/SearchTableNames.h"
#include "database/sqlite/FileLooks.h"
#include "database/sqlite/KeptNames.h"
#include "database/sqlite/StaleSuperJournals.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kSignature = "QVector<DatabaseStart::Step> DatabaseStart::run(DatabaseHandle&, const QString&)";

// The kind of what stands at `path` as lstat says it (0: nothing).
mode_t lstatKind(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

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


const char* const kMarkSuffix = ".untold";

// Hidden beside what it tells of: ".<name>.untold".
QString markName(const QString& name)
{
    return QLatin1Char('.') + name + QLatin1String(kMarkSuffix);
}
// A mark holds a handful of short lines.
constexpr qint64 kMarkBytes = 8192;

QByteArray kindKey(DatabaseStart::Kind kind)
{
    switch (kind) {
    case DatabaseStart::Kind::JournalSetAside:
        return "journal";
    case DatabaseStart::Kind::JournalKept:
        return "journal kept";
    case DatabaseStart::Kind::JournalPutBack:
        return "journal put back";
    case DatabaseStart::Kind::SetAside:
        return "set aside";
    case DatabaseStart::Kind::Archived:
        return "archived";
    default:
        return QByteArray();
    }
}

// Why a journal was set aside, as a mark keeps it.
const struct
{
    ForeignJournals::Why why;
    const char* key;
} kWhyKeys[] = {
    {ForeignJournals::Why::NoDatabase, "no database"},
    {ForeignJournals::Why::OtherFile, "other file"},
    {ForeignJournals::Why::OtherWal, "other wal"},
    {ForeignJournals::Why::KeptBeforePlay, "kept"},
    {ForeignJournals::Why::KeptCounterAhead, "kept counter"},
    {ForeignJournals::Why::KeptBeforeCheckpoint, "kept wal"},
};

bool kept(ForeignJournals::Why why)
{
    return why == ForeignJournals::Why::KeptBeforePlay || why == ForeignJournals::Why::KeptCounterAhead
           || why == ForeignJournals::Why::KeptBeforeCheckpoint;
}

QByteArray idText(const FileLooks::Id& id)
{
    return id.isNull() ? QByteArray() : QByteArray::number(id.device) + ':' + QByteArray::number(id.inode);
}

QByteArray whyKey(ForeignJournals::Why why)
{
    for (const auto& known : kWhyKeys)
        if (known.why == why)
            return known.key;
    return QByteArray();
}

ForeignJournals::Why whyOf(const QByteArray& key)
{
    for (const auto& known : kWhyKeys)
        if (key == known.key)
            return known.why;
    return ForeignJournals::Why::NoDatabase;
}

// Writes the mark of a told step beside what it moved or copied, through
// Archives as it was opened (never through a link): the step is told
// until told() removes it. A mark that cannot be written leaves the step
// told by this start alone. With `replace` the step's mark (of the same
// name) is written anew: whole under another name, then renamed over it.
void writeMark(const HeldFolder& held, DatabaseStart::Step& s, bool replace = false)
{
    const QString name = markName(QFileInfo(s.to).fileName());
    if (QDir::cleanPath(QFileInfo(s.to).absolutePath()) != QDir::cleanPath(QFileInfo(held.path()).absoluteFilePath()))
        return;
    QByteArray text;
    const auto line = [&text](const char* key, const QByteArray& value) {
        text += key + QByteArray("=") + value.toPercentEncoding() + '\n';
    };
    line("kind", kindKey(s.kind));
    line("from", s.path.toUtf8());
    line("why", whyKey(s.why));
    line("with", s.with.toUtf8());
    line("also", s.also.toUtf8());
    line("played", s.played.toUtf8());
    line("detail", s.detail.toUtf8());
    line("pending", s.pending);
    line("file", s.fileId);
    line("keptsize", s.keptSize >= 0 ? QByteArray::number(s.keptSize) : QByteArray());
    line("kepthash", s.keptHash);
    line("playedsize", s.playedSize >= 0 ? QByteArray::number(s.playedSize) : QByteArray());
    line("playedhash", s.playedHash);
    line("left", s.notRedone.toUtf8());
    line("version", s.version.toString().toUtf8());
    line("empty", s.empty ? "1" : "0");
    line("header", s.sqliteHeader ? "1" : "0");
    line("plain", s.plainCopy ? "1" : "0");
    line("code", QByteArray::number(s.error.errorCode));
    line("error", s.error.errorString.toUtf8());
    HeldFolder::Id made;
    const bool written =
        held.isOpen() && (replace ? held.replace(name, text, &made) : held.write(name, text, &made)).isEmpty();
    if (written && held.reaches(name, made)) {
        s.mark = held.filePath(name);
        return;
    }
    if (written)
        held.remove(name, made);
    qWarning().noquote() << "DatabaseStart: could not keep" << name << "until told";
}

// The steps an earlier start took and had not told, from their marks in
// Archives. A mark is written before its move: one whose file is not there
// tells of a move that was never made (or of a file since gone), and goes.
QVector<DatabaseStart::Step> readMarks(const QString& archives)
{
    QVector<DatabaseStart::Step> steps;
    if (!OwnFolder::isOwn(archives))
        return steps;
    const QStringList marks = QDir(archives).entryList({markName(QStringLiteral("*"))},
                                                       QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : marks) {
        const QString mark = QDir(archives).filePath(name);
        const QString to = QDir(archives).filePath(name.mid(1, name.size() - 1 - int(qstrlen(kMarkSuffix))));
        const int in = ::open(QFile::encodeName(mark).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (in < 0)
            continue;
        struct stat st;
        QByteArray text;
        const bool regular = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
        if (regular && st.st_size <= kMarkBytes) {
            text.resize(int(st.st_size));
            if (::read(in, text.data(), size_t(text.size())) != ssize_t(text.size()))
                text.clear();
        }
        ::close(in);
        // Cut off at its first write: it tells nothing.
        if (regular && st.st_size == 0) {
            HeldFolder(archives).remove(name, HeldFolder::Id{quint64(st.st_dev), quint64(st.st_ino)});
            continue;
        }
        QMap<QByteArray, QByteArray> values;
        for (const QByteArray& line : text.split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                values.insert(line.left(eq), QByteArray::fromPercentEncoding(line.mid(eq + 1)));
        }
        DatabaseStart::Step s;
        const QByteArray kind = values.value("kind");
        if (kind == kindKey(DatabaseStart::Kind::JournalSetAside))
            s.kind = DatabaseStart::Kind::JournalSetAside;
        else if (kind == kindKey(DatabaseStart::Kind::JournalKept))
            s.kind = DatabaseStart::Kind::JournalKept;
        else if (kind == kindKey(DatabaseStart::Kind::JournalPutBack))
            s.kind = DatabaseStart::Kind::JournalPutBack;
        else if (kind == kindKey(DatabaseStart::Kind::SetAside))
            s.kind = DatabaseStart::Kind::SetAside;
        else if (kind == kindKey(DatabaseStart::Kind::Archived))
            s.kind = DatabaseStart::Kind::Archived;
        else
            continue;
        if (lstatKind(to) == 0) {
            QFile::remove(mark);
            continue;
        }
        s.path = QString::fromUtf8(values.value("from"));
        s.to = to;
        s.why = whyOf(values.value("why"));
        s.with = QString::fromUtf8(values.value("with"));
        s.also = QString::fromUtf8(values.value("also"));
        s.played = QString::fromUtf8(values.value("played"));
        s.detail = QString::fromUtf8(values.value("detail"));
        s.pending = values.value("pending");
        s.fileId = values.value("file");
        bool number = false;
        s.keptSize = values.value("keptsize").toLongLong(&number);
        if (!number)
            s.keptSize = -1;
        s.keptHash = values.value("kepthash");
        s.playedSize = values.value("playedsize").toLongLong(&number);
        if (!number)
            s.playedSize = -1;
        s.playedHash = values.value("playedhash");
        s.notRedone = QString::fromUtf8(values.value("left"));
        s.version = Version::fromString(QString::fromUtf8(values.value("version")));
        s.empty = values.value("empty") == "1";
        s.sqliteHeader = values.value("header") == "1";
        s.plainCopy = values.value("plain") == "1";
        s.error = ErrorCodeString(values.value("code").toInt(), QString::fromUtf8(values.value("error")));
        s.tell = true;
        s.earlier = true;
        s.mark = mark;
        steps.append(s);
    }
    return steps;
}

// What an earlier version kept beside a copy under the names SQLite pairs
// with it (a look at the copy would play or checkpoint it) takes a name
// SQLite pairs with nothing; the marks of untold steps follow it. Each is
// logged and told once.
void renameOldPairs(const HeldFolder& held, QVector<DatabaseStart::Step>& steps)
{
    QStringList failed;
    const QVector<KeptNames::Renamed> renamed = KeptNames::renameOldPairs(held, &failed);
    for (const QString& name : qAsConst(failed))
        qWarning().noquote() << kSignature << "Could not rename" << held.filePath(name)
                             << "(kept by an earlier version under a name SQLite pairs with a copy)";
    if (renamed.isEmpty())
        return;
    QMap<QString, QString> to;
    for (const KeptNames::Renamed& one : renamed) {
        qInfo().noquote() << kSignature << "Renamed" << held.filePath(one.from) << "to" << held.filePath(one.to)
                          << "so that SQLite pairs it with no copy";
        to.insert(held.filePath(one.from), held.filePath(one.to));
    }
    for (DatabaseStart::Step& s : steps) {
        if (!s.earlier)
            continue;
        const QString oldMark = s.mark;
        const QString wasTo = s.to;
        bool changed = false;
        for (QString* path : {&s.to, &s.with, &s.also}) {
            const QString now = to.value(QDir::cleanPath(*path), *path);
            changed = changed || now != *path;
            *path = now;
        }
        if (!changed)
            continue;
        // A mark is named after what it tells of.
        writeMark(held, s, s.to == wasTo);
        if (s.to != wasTo && !s.mark.isEmpty() && s.mark != oldMark)
            held.remove(QFileInfo(oldMark).fileName());
    }
    for (const KeptNames::Renamed& one : renamed) {
        DatabaseStart::Step s = step(DatabaseStart::Kind::KeptRenamed, held.filePath(one.from));
        s.to = held.filePath(one.to);
        s.tell = true;
        steps.append(s);
    }
}

// Why the file an untied play left is no kelm.db of a schema this program
// reads; empty where it is one.
QString notReadable(const Version& version)
{
    if (version >= DatabaseHandle::OLDEST_UPGRADABLE_VERSION && version <= DatabaseHandle::CURRENT_SCHEMA_VERSION)
        return QString();
    if (version == Version())
        return QStringLiteral("it holds no schema version: it is no database of this program");
    return QStringLiteral("it is of schema %1, which this program does not read").arg(version.toString());
}

// A journal or log played into kelm.db (or the file put back) may leave
// its change counter as it was (a journal without page 1): kelm.db takes a
// new pair id, so that no search file is taken as paired with it until it
// is made again. Written once the file is known sound, before the mark of
// the play goes. Where that write fails, this process's connections replace
// the search file (set aside, not dropped: it was not looked at).
void unpairSearchFile(DatabaseHandle& db, const QString& dbPath)
{
    const QString pair = SearchTableNames::pairTable();
    KeyValueArray rows;
    ErrorCodeString result = db.querySqlite3(
        SqlStatement(QStringLiteral("SELECT 1 AS found FROM main.sqlite_master WHERE type = 'table' AND name = ?"), {pair}),
        &rows);
    if (result.isOk() && !rows.isEmpty())
        result = db.querySqlite3(SqlStatement(QStringLiteral("UPDATE main.\"%1\" SET \"id\" = lower(hex(randomblob(16)))")
                                                  .arg(pair)),
                                 nullptr);
    if (result.isOk())
        return;
    const QString search = LocalSearch::searchFileOf(dbPath);
    qWarning().noquote() << kSignature << "The search file could not be unpaired after a play, it is replaced:"
                         << result.toString();
    SearchFileCheck::doubt(FileLooks::idOf(search), false,
                           QStringLiteral("kelm.db was played into, and could not be unpaired from it"));
}

DatabaseStart::Step journalStep(const ForeignJournals::SetAside& moved)
{
    DatabaseStart::Step s =
        step(kept(moved.why) ? DatabaseStart::Kind::JournalKept : DatabaseStart::Kind::JournalSetAside, moved.from);
    s.to = moved.to;
    s.with = moved.with;
    s.also = moved.also;
    s.why = moved.why;
    s.tell = true;
    return s;
}

// "<device>:<inode>" as a mark keeps it, back.
FileLooks::Id idOf(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 2)
        return FileLooks::Id();
    return FileLooks::Id{parts.at(0).toULongLong(), parts.at(1).toULongLong()};
}

// What the put-back of `s` must find, as its mark recorded it.
ForeignJournals::Recorded recordedOf(const DatabaseStart::Step& s, bool cutOff)
{
    ForeignJournals::Recorded recorded;
    recorded.file = idOf(s.fileId);
    recorded.keptSize = s.keptSize;
    recorded.keptHash = s.keptHash;
    if (cutOff) {
        recorded.playedSize = s.playedSize;
        recorded.playedHash = s.playedHash;
        recorded.played = s.played;
    }
    return recorded;
}

// The journal (or log) beside `dbPath` is the one kept with `s`, byte for
// byte.
bool keptJournalBeside(const DatabaseStart::Step& s, const QString& dbPath)
{
    const bool log = s.why == ForeignJournals::Why::KeptBeforeCheckpoint;
    const QString beside = dbPath + (log ? QStringLiteral("-wal") : QStringLiteral("-journal"));
    qint64 size = 0;
    QByteArray hash;
    qint64 keptSize = 0;
    QByteArray keptHash;
    return !s.with.isEmpty() && lstatKind(beside) == S_IFREG && ForeignJournals::record(beside, &size, &hash)
           && size > 0 && ForeignJournals::record(s.with, &keptSize, &keptHash) && size == keptSize
           && hash == keptHash;
}

} // namespace

bool DatabaseStart::stops(Kind kind)
{
    switch (kind) {
    case Kind::NotAJournal:
    case Kind::JournalsFailed:
    case Kind::DataFolderMoved:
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
    for (const Step& s : steps) {
        if (!s.tell)
            continue;
        // Only files that stand are named.
        Step shown = s;
        for (QString* path : {&shown.with, &shown.also, &shown.played})
            if (!path->isEmpty() && lstatKind(*path) == 0)
                path->clear();
        told.append(shown);
    }
    return told;
}

void DatabaseStart::told(const QVector<Step>& steps)
{
    for (const Step& s : steps) {
        if (s.mark.isEmpty())
            continue;
        // Only a file of the program's own at the mark's name, never what
        // a link there leads to.
        const int dir = OwnFolder::open(QFileInfo(s.mark).path());
        if (dir < 0)
            continue;
        struct stat st;
        const QByteArray leaf = QFile::encodeName(QFileInfo(s.mark).fileName());
        if (::fstatat(dir, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dir, leaf.constData(), 0);
        ::close(dir);
    }
}

QString DatabaseStart::makeArchives(const QString& archives)
{
    return OwnFolder::make(archives);
}

QVector<DatabaseStart::Step> DatabaseStart::run(DatabaseHandle& db, const QString& archives)
{
    const QString dbPath = db.getDbPath();
    const QString made = makeArchives(archives);
    if (!made.isEmpty())
        qWarning().noquote() << kSignature << made;
    const QString temp = QFileInfo(dbPath).dir().filePath(QStringLiteral("Temp"));
    OwnFolder::SetAside tempAside;
    const QString tempMade = OwnFolder::make(temp, &tempAside);
    if (!tempMade.isEmpty())
        qWarning().noquote() << kSignature << tempMade;
    QVector<Step> steps;
    if (!tempAside.isNull()) {
        Step aside = step(Kind::FolderSetAside, temp);
        aside.to = tempAside.to;
        aside.detail = tempAside.why;
        aside.tell = true;
        steps.append(aside);
    }
    // One folder held for all the start keeps, moves and marks in Archives.
    const HeldFolder held(archives);
    // A keep cut off (killed) left no copy to go back to: its parts go.
    for (const QString& partial : KeptNames::removePartial(held))
        qInfo().noquote() << kSignature << "Removed what a keep cut off left in Archives:" << partial;
    // Told only once shown: what an earlier start moved is told again.
    steps += readMarks(archives);
    renameOldPairs(held, steps);
    // A start that stops leaves nothing of its own beside the file: a search
    // file it made goes.
    bool searchFound = true;
    const auto stop = [&db, &steps, &dbPath, &searchFound](Kind kind, const ErrorCodeString& error) {
        db.close();
        if (!searchFound)
            for (const QString& made :
                 {LocalSearch::searchFileOf(dbPath), LocalSearch::searchFileOf(dbPath) + QStringLiteral("-journal")})
                if (S_ISREG(lstatKind(made)))
                    QFile::remove(made);
        Step s = failed(kind, dbPath, error);
        // What stands at the -wal's name of a file in rollback mode, and
        // cannot be opened, is no log of its own.
        s.rollbackHeader = kind == Kind::ReadFailed
                           && DatabaseHandle::failedRead(error) == DatabaseHandle::FailedRead::CannotOpen
                           && ForeignJournals::headerSaysRollback(dbPath);
        steps.append(s);
        return steps;
    };
    // A read that could not be made stops the start: kelm.db and its journal
    // stay as they are, and another program's commits go to the user's file.
    const auto unread = [&stop](const ErrorCodeString& read) {
        qWarning().noquote() << kSignature << "The database could not be read:" << read.toString();
        return stop(Kind::ReadFailed, read);
    };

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
    // A check or put-back after an untied play that an earlier start began
    // and did not end (killed) is done first, where kelm.db is the file it
    // was begun on (as the descriptor under its lock says); a put-back cut
    // off is made whole before any read, where kelm.db and the copy are as
    // it left them.
    const FileLooks::Id locked = ForeignJournals::lockedId(dbPath);
    const QByteArray fileId = idText(locked.isNull() ? FileLooks::idOf(dbPath) : locked);
    int pendingAt = -1;
    const auto donePending = [&steps, &held](int at) {
        steps[at].pending.clear();
        writeMark(held, steps[at], true);
    };
    for (int i = 0; i < steps.size(); ++i) {
        if (steps.at(i).pending.isEmpty())
            continue;
        if (pendingAt >= 0)
            donePending(pendingAt);
        pendingAt = i;
    }
    if (pendingAt >= 0 && (fileId.isEmpty() || steps.at(pendingAt).fileId != fileId)) {
        donePending(pendingAt);
        pendingAt = -1;
    }
    // A keep cut off before its copy was whole: nothing was played.
    if (pendingAt >= 0 && steps.at(pendingAt).kind == Kind::JournalKept && steps.at(pendingAt).keptHash.isEmpty()) {
        donePending(pendingAt);
        pendingAt = -1;
    }
    if (pendingAt >= 0 && steps.at(pendingAt).pending == "put back") {
        const ForeignJournals::PutBack redone =
            ForeignJournals::putBack(dbPath, held, steps.at(pendingAt).to, false,
                                     recordedOf(steps.at(pendingAt), true));
        if (redone.notAsRecorded) {
            qWarning().noquote() << kSignature
                                 << "A put-back cut off was not made whole, the database kept as it stands:"
                                 << redone.error;
            steps[pendingAt].notRedone = redone.error;
            donePending(pendingAt);
            pendingAt = -1;
        } else if (!redone.error.isEmpty()) {
            Step s = step(Kind::JournalsFailed, dbPath);
            s.detail = redone.error;
            steps.append(s);
            return steps;
        } else {
            qWarning().noquote() << kSignature << "A put-back cut off was made whole from" << steps.at(pendingAt).to;
            steps[pendingAt].pending = "check";
            writeMark(held, steps[pendingAt], true);
        }
    }
    // A play begun and not checked, its journal or log still beside kelm.db
    // as it was kept: it goes on from that copy, and nothing is kept anew.
    const bool resumed = pendingAt >= 0 && steps.at(pendingAt).pending == "check"
                         && steps.at(pendingAt).kind == Kind::JournalKept
                         && keptJournalBeside(steps.at(pendingAt), dbPath);
    if (resumed)
        qWarning().noquote() << kSignature << "The play of an untied journal cut off goes on, kept as"
                             << steps.at(pendingAt).to;
    // A journal is played only into the file it was written for: one beside
    // a missing or empty kelm.db, or of another file, goes before any read;
    // one that nothing ties to it is played once kelm.db and it were kept.
    // Each mark is written before its move or copy, so that a start killed
    // between them still tells it; the mark of one not made goes.
    QVector<Step> marked;
    // What a copy kept before a play leaves to do until it is done.
    const auto pendingOf = [&fileId](Step& s, const QByteArray& pending) {
        s.pending = pending;
        s.fileId = fileId;
    };
    const ForeignJournals::Result journals =
        resumed ? ForeignJournals::Result()
                : ForeignJournals::setAside(dbPath, held, [&held, &marked, &pendingOf](const ForeignJournals::SetAside& move) {
                      Step s = journalStep(move);
                      if (s.kind == Kind::JournalKept)
                          pendingOf(s, "check");
                      writeMark(held, s);
                      marked.append(s);
                  });
    for (const ForeignJournals::SetAside& moved : journals.setAside) {
        qWarning().noquote() << kSignature
                             << (kept(moved.why)
                                     ? "A journal not tied to the database is played; the database was kept first:"
                                     : "A journal that is not the database's was set aside:")
                             << QFileInfo(moved.from).fileName() << "as" << moved.to;
        Step s = journalStep(moved);
        if (s.kind == Kind::JournalKept)
            pendingOf(s, "check");
        for (int i = 0; i < marked.size(); ++i) {
            if (marked.at(i).to != s.to)
                continue;
            // A -shm that stayed behind is not told as moved.
            if (marked.at(i).with == s.with) {
                s.mark = marked.at(i).mark;
            } else {
                told({marked.at(i)});
                writeMark(held, s);
            }
            marked.remove(i);
            break;
        }
        steps.append(s);
    }
    told(marked);
    // A play waits for its copy and its mark: the mark records the copy
    // whole (its size and hash), or nothing is played.
    for (int i = 0; journals.error.isEmpty() && i < steps.size(); ++i) {
        Step& s = steps[i];
        if (s.kind != Kind::JournalKept || s.earlier || !s.keptHash.isEmpty())
            continue;
        const bool recorded = ForeignJournals::record(s.to, &s.keptSize, &s.keptHash);
        const QString firstMark = s.mark;
        if (recorded) {
            s.mark.clear();
            writeMark(held, s, true);
        }
        if (!recorded || s.mark.isEmpty()) {
            // Nothing is played: the copies are told with the stop alone.
            Step unplayed = s;
            unplayed.mark = s.mark.isEmpty() ? firstMark : s.mark;
            told({unplayed});
            s.mark.clear();
            s.tell = false;
            Step failedKeep = step(Kind::JournalsFailed, dbPath);
            failedKeep.detail =
                QStringLiteral("Could not keep a record of the copy %1 in %2: the journal of %3 was not played, and "
                               "the copies stand as %1 and %4 (%5)")
                    .arg(QDir::toNativeSeparators(s.to), QDir::toNativeSeparators(archives),
                         QDir::toNativeSeparators(dbPath), QDir::toNativeSeparators(s.with),
                         recorded ? QStringLiteral("its mark cannot be written") : QStringLiteral("it cannot be read"));
            qWarning().noquote() << kSignature << failedKeep.detail;
            steps.append(failedKeep);
            return steps;
        }
    }
    // Kept anew: the journal of the earlier copy was not yet played.
    if (journals.untied && pendingAt >= 0) {
        donePending(pendingAt);
        pendingAt = -1;
    }
    if (!journals.error.isEmpty()) {
        Step s = step(Kind::JournalsFailed, dbPath);
        s.detail = journals.error;
        steps.append(s);
        return steps;
    }
    // A commit cut off before the data folder was moved: a read would drop
    // its journal unplayed, and keep the change half done.
    if (!journals.superJournalFolder.isEmpty()) {
        Step s = step(Kind::DataFolderMoved, dbPath);
        s.detail = journals.superJournalFolder;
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
        // An untied play is checked whole, and must leave a file of a
        // schema this program reads; where it does not (or its read meets
        // damage), kelm.db is put back from its copy, and runs on only
        // where that passes the check itself.
        int checkAt = pendingAt;
        for (int i = steps.size() - 1; journals.untied && i >= 0; --i)
            if (steps.at(i).kind == Kind::JournalKept && !steps.at(i).earlier) {
                checkAt = i;
                break;
            }
        const bool checkPlay = checkAt >= 0 && steps.at(checkAt).kind == Kind::JournalKept;
        // What a log makes is checked through it: the check's connection
        // leaves it beside the file when it closes, so that a failed check
        // finds the file as it was kept.
        if (checkAt >= 0)
            db.setKeepsLogOnClose(true);
        ErrorCodeString failedRead;
        found.version = db.getSchemaVersion(&failedRead);
        const bool damaged = DatabaseHandle::failedRead(failedRead) == DatabaseHandle::FailedRead::Damaged;
        if (!failedRead.isOk() && !(checkAt >= 0 && damaged))
            return unread(failedRead);
        if (checkPlay) {
            const ErrorCodeString checked = damaged ? failedRead : db.integrityCheck();
            if (DatabaseHandle::isFailedRead(checked)
                && DatabaseHandle::failedRead(checked) != DatabaseHandle::FailedRead::Damaged)
                return unread(checked);
            const QString wrong = checked.isOk() ? notReadable(found.version) : checked.errorString;
            if (wrong.isEmpty()) {
                // Sound: the search file is made again, and a log goes into
                // the file before the check is told done (a start killed
                // meanwhile checks it again).
                unpairSearchFile(db, dbPath);
                db.querySqlite3(QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE);"), nullptr);
                db.setKeepsLogOnClose(false);
                donePending(checkAt);
                checkAt = -1;
                steps.append(step(Kind::Checked, dbPath));
            } else {
                qWarning().noquote() << kSignature << "The file an untied journal made fails the check (" + wrong
                                                          + "): put back from"
                                     << steps.at(checkAt).to;
                db.close();
                Step back = steps.at(checkAt);
                back.kind = Kind::JournalPutBack;
                back.detail = wrong;
                // The check's own words stay in the log.
                back.error = checked;
                back.earlier = false;
                back.tell = true;
                back.pending = "put back";
                const Step keptStep = steps.at(checkAt);
                steps[checkAt].tell = false;
                steps[checkAt].mark.clear();
                steps[checkAt].pending.clear();
                // Marked before anything is written, with what kelm.db is
                // then: a put-back cut off is made whole by the next start
                // where it finds the files as it left them. The file a log
                // made is the copy read with the log kept beside it.
                bool marked = false;
                const bool log = back.why == ForeignJournals::Why::KeptBeforeCheckpoint;
                const ForeignJournals::PutBack put = ForeignJournals::putBack(
                    dbPath, held, back.to, !log, recordedOf(back, false),
                    [&held, &back, &marked](const ForeignJournals::PutBack& before) {
                        back.played = before.played;
                        back.playedSize = before.playedSize;
                        back.playedHash = before.playedHash;
                        writeMark(held, back, true);
                        marked = true;
                    });
                if (!put.error.isEmpty()) {
                    qWarning().noquote() << kSignature << put.error;
                    // Told as far as it went: the copies kept, and the
                    // put-back where its mark was written and the played
                    // file, where one is made, stands whole (nothing is
                    // written over kelm.db before); else the mark is the
                    // keep's again, and a played file not made whole is not
                    // named.
                    if (marked && (log || !put.played.isEmpty())) {
                        steps.append(back);
                    } else {
                        steps[checkAt] = keptStep;
                        if (marked)
                            writeMark(held, steps[checkAt], true);
                    }
                    Step s = step(Kind::JournalsFailed, dbPath);
                    s.detail = put.error;
                    steps.append(s);
                    return steps;
                }
                // Written whole: what is left is its check.
                back.pending = "check";
                writeMark(held, back, true);
                steps.append(back);
                checkAt = steps.size() - 1;
                found.version = db.getSchemaVersion(&failedRead);
            }
        }
        if (checkAt >= 0) {
            // The file put back runs on only where it passes the check
            // itself; damage it holds is told once, with the stop.
            const ErrorCodeString checked = failedRead.isOk() ? db.integrityCheck() : failedRead;
            if (checked.isOk())
                unpairSearchFile(db, dbPath);
            if (!DatabaseHandle::isFailedRead(checked)
                || DatabaseHandle::failedRead(checked) == DatabaseHandle::FailedRead::Damaged)
                donePending(checkAt);
            if (!checked.isOk())
                return unread(checked);
            db.setKeepsLogOnClose(false);
            steps.append(step(Kind::Checked, dbPath));
        } else if (journals.ownHotJournal) {
            // A roll-back may leave damage that the version's read does not
            // meet; the check's cost is paid only after a killed commit.
            const ErrorCodeString checked = db.quickCheck();
            if (DatabaseHandle::isFailedRead(checked))
                return unread(checked);
            unpairSearchFile(db, dbPath);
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
    // The file was read: its connections attach its search file from their
    // next transaction on, before anything is written to it. Nothing is
    // made beside a file the start refused.
    const QString search = LocalSearch::searchFileOf(dbPath);
    searchFound = lstatKind(search) != 0;
    LocalSearch::useSearchFile(dbPath);
    steps.append(step(Kind::SearchFile, search));
    // An empty file is given SQLite's header by the first transaction that
    // attaches its search file: a database of no schema from then on.
    if (found.empty)
        db.getSchemaVersion();
    if (exists) {
        if (found.version != DatabaseHandle::CURRENT_SCHEMA_VERSION) {
            qInfo().noquote() << kSignature << "Found old DB, creating archive";
            Step archived = step(Kind::Archived, dbPath);
            const ErrorCodeString result = db.archiveDatabase(archives, &archived.to, &archived.plainCopy);
            if (!result.isOk()) {
                qWarning().noquote() << "Failed to archive old db file: " + result.errorString;
                return stop(Kind::ArchiveFailed, result);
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
        aside.version = found.version;
        aside.empty = found.empty;
        aside.sqliteHeader = found.sqliteHeader;
        aside.tell = true;
        // Marked before the move, as the journals are.
        const ErrorCodeString moved = db.setAsideDatabase(archives, &aside.to, [&held, &aside](const QString& to) {
            aside.to = to;
            writeMark(held, aside);
        });
        if (!moved.isOk()) {
            told({aside});
            qWarning().noquote() << kSignature << moved.toString();
            return stop(Kind::SetAsideFailed, moved);
        }
        qWarning().noquote() << kSignature << "The database of an unknown schema was set aside as" << aside.to;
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
        writeMark(held, steps[archivedAt]);
    }
    steps.append(failed(Kind::Initialised, dbPath, init));
    if (!init.isOk())
        return steps;

    // Reads through a parent's key; a failure only costs speed. Damage it
    // meets stops the start before anything else is written.
    const ErrorCodeString indexed = db.createLocalIndexes();
    if (DatabaseHandle::failedRead(indexed) == DatabaseHandle::FailedRead::Damaged)
        return unread(indexed);
    if (!indexed.isOk()) {
        Step none = failed(Kind::NoIndexes, dbPath, indexed);
        none.tell = true;
        steps.append(none);
    }
    return steps;
}
