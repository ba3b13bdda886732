#include "database/DatabaseHandle.h"
#include "database/DatabaseStart.h"
#include "core/OwnFolder.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/BuildRoom.h"
#include "database/sqlite/SqliteTunables.h"
#include "support/DamagedFiles.h"
#include "support/IntegrityCheck.h"
#include "support/KilledWriter.h"
#include "support/SmallDisk.h"
#include "support/TestMain.h"
#include "support/WrittenFiles.h"
#include "support/sync/SyncFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/resource.h>

namespace {

using Kind = DatabaseStart::Kind;

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::FolderSetAside: return QStringLiteral("folder set aside");
    case Kind::NotAJournal: return QStringLiteral("not a journal");
    case Kind::JournalSetAside: return QStringLiteral("journal set aside");
    case Kind::JournalKept: return QStringLiteral("journal kept");
    case Kind::JournalPutBack: return QStringLiteral("journal put back");
    case Kind::JournalsFailed: return QStringLiteral("journals failed");
    case Kind::DataFolderMoved: return QStringLiteral("data folder moved");
    case Kind::SuperJournalRemoved: return QStringLiteral("super-journal removed");
    case Kind::SchemaFound: return QStringLiteral("schema");
    case Kind::Checked: return QStringLiteral("checked");
    case Kind::ReadFailed: return QStringLiteral("read failed");
    case Kind::SearchFile: return QStringLiteral("search file");
    case Kind::Archived: return QStringLiteral("archived");
    case Kind::ArchiveFailed: return QStringLiteral("archive failed");
    case Kind::SetAside: return QStringLiteral("set aside");
    case Kind::SetAsideFailed: return QStringLiteral("set aside failed");
    case Kind::Initialised: return QStringLiteral("initialised");
    case Kind::NoIndexes: return QStringLiteral("no indexes");
    case Kind::KeptRenamed: return QStringLiteral("kept renamed");
    }
    return QString();
}

// The kinds of the steps, "earlier " before those told from an earlier
// start's mark.
QStringList kindsOf(const QVector<DatabaseStart::Step>& steps)
{
    QStringList kinds;
    for (const DatabaseStart::Step& step : steps)
        kinds << (step.earlier ? QStringLiteral("earlier ") : QString()) + kindName(step.kind);
    return kinds;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

int count(const QString& path, const char* sql)
{
    QString error;
    const QStringList rows = DatabaseContent::rows(path, sql, &error);
    return error.isEmpty() && rows.size() == 1 ? rows.first().toInt() : -1;
}

// A data folder with kelm.db and Archives, its path `bytes` long when given.
struct DataFolder
{
    QTemporaryDir dir;
    QString home = dir.path();
    QString db;
    QString archives;
    explicit DataFolder(int bytes = 0)
    {
        while (home.toUtf8().size() < bytes)
            home += QLatin1Char('/') + QString(qMin(100, bytes - home.toUtf8().size() - 1), QLatin1Char('d'));
        QDir().mkpath(home);
        db = QDir(home).filePath(QStringLiteral("kelm.db"));
        archives = QDir(home).filePath(QStringLiteral("Archives"));
        OwnFolder::make(archives);
    }
    QStringList archived() const { return QDir(archives).entryList(QDir::Files | QDir::System | QDir::Hidden); }
    // Archives holds one file for each of `beginnings`, in the order of
    // their names.
    bool holds(const QStringList& beginnings) const
    {
        QStringList names = archived();
        names.sort();
        if (names.size() != beginnings.size())
            return false;
        for (int i = 0; i < names.size(); ++i)
            if (!names.at(i).startsWith(beginnings.at(i)))
                return false;
        return true;
    }
    QStringList temp() const
    {
        return QDir(QDir(home).filePath(QStringLiteral("Temp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                                           | QDir::System | QDir::Hidden);
    }
};

// kelm.db of an older schema, from its fixture script.
bool makeOlder(const QString& path, const QString& version)
{
    if (!writeFile(path, QByteArray()))
        return false;
    DatabaseHandle db(path);
    return db.querySqlite3(QString::fromUtf8(readFile(QDir(QStringLiteral(KELM_DATABASE_FIXTURES))
                                                          .filePath(QStringLiteral("Schema_%1.sql").arg(version)))),
                           nullptr)
        .isOk();
}

// Writes past `bytes` fail in this process while it lives (a full disk).
struct FileSizeLimit
{
    struct rlimit was;
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &was);
        struct rlimit limit = was;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &was); }
};

// kelm.db of the current schema with 20 meters and 3000 markers (pages
// enough that a killed writer spills into the file), a copy of it as
// `older`, then 10 meters more.
bool makeDatabase(const QString& path, const QString& older)
{
    DatabaseHandle db(path);
    bool made = db.initDatabase().isOk()
                && db.querySqlite3(QStringLiteral("CREATE TABLE Marker (x INTEGER); WITH RECURSIVE n(i) AS (SELECT 1 "
                                                  "UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO Marker "
                                                  "SELECT i FROM n;"),
                                   nullptr)
                       .isOk();
    for (int i = 0; made && i < 20; ++i)
        made = db.saveMeter(SyncFixtures::meter(QStringLiteral("KEPT-%1").arg(i), i)).isOk();
    db.close();
    made = made && QFile::copy(path, older);
    for (int i = 0; made && i < 10; ++i)
        made = db.saveMeter(SyncFixtures::meter(QStringLiteral("LATER-%1").arg(i), 30 + i)).isOk();
    return made;
}

// The statements of a killed writer that grow the file and change page 1.
const QString kGrowing = QStringLiteral("UPDATE Meter SET meterSerial = meterSerial || 'X';"
                                        "INSERT INTO Marker SELECT x + 100000 FROM Marker");

// kelm.db in rollback mode with the -wal and -shm of a copy of it beside
// it: the copy's commit, not yet copied into the copy.
bool walOfCopy(const QString& path)
{
    const QString copy = path + QStringLiteral(".copy");
    return QFile::copy(path, copy) && KilledWriter::run(copy, kGrowing, true)
           && KilledWriter::moveJournal(copy, path, true);
}

// Another program of the user's: exchanges `folder` with a link to
// `documents` (renameat2 RENAME_EXCHANGE) and back, over and over, until
// stopped or after a bound of its own. A folder that took the link's place
// (the start removes a link at its folder's name, and makes a folder) is
// renamed aside, and a new link made. Paused, it waits between pairs.
class FolderExchanger
{
public:
    FolderExchanger(const QString& folder, const QString& documents)
        : folder_(QFile::encodeName(folder))
        , swap_(QFile::encodeName(folder + QStringLiteral(".swap")))
        , documents_(QFile::encodeName(documents))
        , thread_([this] { run(); })
    {
    }
    ~FolderExchanger() { stop(); }
    // Returns once the exchanges wait, each pair made whole.
    void pause()
    {
        const int asked = ++pausesAsked_;
        while (pausesMade_ != asked && !finished_)
            std::this_thread::yield();
    }
    void resume() { resumed_ = pausesAsked_.load(); }
    void stop()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    // The folders at the folder's name, at the link's (where no link
    // stands) and set aside.
    QStringList places() const
    {
        QStringList all;
        for (const QByteArray& name : {folder_, swap_}) {
            struct stat st;
            if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                all << QFile::decodeName(name);
        }
        for (int i = 0; i < asides_; ++i)
            all << QFile::decodeName(swap_) + QStringLiteral("-%1").arg(i);
        return all;
    }

private:
    void run()
    {
        for (int i = 0; i < 400000 && !done_; ++i) {
            struct stat st;
            if (::lstat(swap_.constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
                const QByteArray aside = swap_ + '-' + QByteArray::number(asides_.load());
                if (::rename(swap_.constData(), aside.constData()) == 0)
                    ++asides_;
            }
            if (::lstat(swap_.constData(), &st) != 0)
                ::symlink(documents_.constData(), swap_.constData());
            for (int turn = 0; turn < 2; ++turn) {
                ::renameat2(AT_FDCWD, folder_.constData(), AT_FDCWD, swap_.constData(), RENAME_EXCHANGE);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            if (pausesAsked_ != pausesMade_) {
                pausesMade_ = pausesAsked_.load();
                while (resumed_ != pausesMade_ && !done_)
                    std::this_thread::yield();
            }
        }
        finished_ = true;
    }

    const QByteArray folder_;
    const QByteArray swap_;
    const QByteArray documents_;
    std::atomic<bool> done_{false};
    std::atomic<int> pausesAsked_{0};
    std::atomic<int> pausesMade_{0};
    std::atomic<int> resumed_{0};
    std::atomic<bool> finished_{false};
    std::atomic<int> asides_{0};
    std::thread thread_;
};



// A summary of the rows of kelm.db at `path` that the untied plays change.
QString summary(const QString& path)
{
    QString error;
    const QStringList rows = DatabaseContent::rows(
        path,
        "SELECT (SELECT count(*) FROM Meter) || ' meters, ' || (SELECT count(*) FROM Meter WHERE meterSerial LIKE "
        "'CHANGED-%' OR meterSerial LIKE 'FORK-%') || ' changed, ' || (SELECT count(*) FROM Marker) || ' markers, ' "
        "|| (SELECT count(*) FROM Marker WHERE x < 0) || ' negative'",
        &error);
    return error.isEmpty() ? rows.value(0) : error;
}

// The same of a copy in Archives, read alone (what is kept beside it is a
// journal or log of its name).
QString summaryAlone(const QString& kept)
{
    QTemporaryDir alone;
    const QString path = alone.filePath(QStringLiteral("alone.db"));
    return QFile::copy(kept, path) ? summary(path) : QStringLiteral("no copy");
}

// kelm.db at `path` (from makeDatabase, its older copy in `home`) with a
// journal or log beside it that nothing ties to it.
bool makeUntiedPlay(const QString& fixture, const QString& path, const QString& home)
{
    const QString copy = QDir(home).filePath(QStringLiteral("copy.db"));
    const QString other = QDir(home).filePath(QStringLiteral("other.db"));
    if (!makeDatabase(path, QDir(home).filePath(QStringLiteral("older.db"))))
        return false;
    if (fixture == QLatin1String("deleted since"))
        return KilledWriter::behindByOne(path, copy, "DELETE FROM Marker WHERE x > 1500", kGrowing);
    if (fixture == QLatin1String("serials changed since")) {
        // The serials' index, as the start makes it.
        DatabaseHandle db(path);
        if (!db.createLocalIndexes().isOk())
            return false;
    }
    if (fixture == QLatin1String("serials changed since"))
        return KilledWriter::behindByOne(path, copy,
                                         "UPDATE Meter SET meterSerial = 'CHANGED-' || recordKey WHERE recordKey IN "
                                         "(SELECT recordKey FROM Meter ORDER BY recordKey LIMIT 5)",
                                         QStringLiteral("UPDATE Meter SET meterNotes = 'X';"
                                                        "INSERT INTO Marker SELECT x + 100000 FROM Marker"));
    if (fixture == QLatin1String("changed since"))
        return KilledWriter::behindByOne(path, copy, "UPDATE Marker SET x = -x WHERE x <= 1000",
                                         QStringLiteral("UPDATE Marker SET x = -x WHERE x <= 1000;") + kGrowing);
    if (fixture == QLatin1String("other database"))
        return KilledWriter::otherDatabaseBehind(path, other);
    if (fixture == QLatin1String("own, page 1 written")) {
        // The page 1 its commit writes, from a copy that makes it.
        if (!QFile::copy(path, copy) || !KilledWriter::commitAll(copy, kGrowing) || !KilledWriter::run(path, kGrowing))
            return false;
        QFile written(path);
        return written.open(QIODevice::ReadWrite) && written.write(readFile(copy).left(4096)) == 4096;
    }
    if (fixture == QLatin1String("fork wal"))
        return KilledWriter::leftInWal(path) && QFile::copy(path, copy)
               && KilledWriter::run(copy, QStringLiteral("UPDATE Meter SET meterSerial = 'FORK-' || meterSerial"), true)
               && KilledWriter::moveJournal(copy, path, true);
    if (fixture == QLatin1String("other wal"))
        return KilledWriter::leftInWal(path) && KilledWriter::commitAll(other, QStringLiteral("CREATE TABLE t (v)"))
               && KilledWriter::run(other, QStringLiteral("INSERT INTO t SELECT randomblob(500)"), true)
               && KilledWriter::moveJournal(other, path, true);
    return false;
}

// The regular files of `folder` with the md5 of each.
QMap<QString, QByteArray> hashes(const QString& folder)
{
    QMap<QString, QByteArray> all;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden))
        all.insert(name, QCryptographicHash::hash(readFile(QDir(folder).filePath(name)), QCryptographicHash::Md5).toHex());
    return all;
}

// Opens `path` as a user would (SQLite's own VFS, read and write, made
// where missing) and reads a table; the first answer's text.
QString lookAt(const QString& path)
{
    sqlite3* db = nullptr;
    QString said;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix")
        == SQLITE_OK) {
        for (const char* sql : {"SELECT count(*) FROM sqlite_master", "SELECT count(*) FROM Meter"}) {
            char* error = nullptr;
            sqlite3_exec(db, sql, nullptr, nullptr, &error);
            said += QString::fromUtf8(error ? error : "ok") + QLatin1Char(';');
            sqlite3_free(error);
        }
    }
    sqlite3_close(db);
    return said;
}

// A look at every file of `folder`, and at the name of the copy each kept
// journal or log would have been paired with ("<base>.db", made by the
// look where missing, then removed): what it changed, in words (empty
// when nothing).
QString whatALookChanges(const QString& folder)
{
    const QMap<QString, QByteArray> before = hashes(folder);
    for (const QString& name : before.keys())
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            lookAt(QDir(folder).filePath(name));
    for (const QString& name : before.keys()) {
        const QRegularExpressionMatch kept =
            QRegularExpression(QStringLiteral("^([^.].*?)(\\.db-|\\.)(journal|wal|shm)$")).match(name);
        if (!kept.hasMatch() || before.contains(kept.captured(1) + QStringLiteral(".db")))
            continue;
        const QString copy = QDir(folder).filePath(kept.captured(1) + QStringLiteral(".db"));
        lookAt(copy);
        if (QFileInfo(copy).size() == 0)
            QFile::remove(copy);
    }
    const QMap<QString, QByteArray> after = hashes(folder);
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            changed << it.key() + (after.contains(it.key()) ? QStringLiteral(" changed") : QStringLiteral(" gone"));
    for (const QString& name : after.keys())
        if (!before.contains(name))
            changed << name + QStringLiteral(" made");
    return changed.join(QStringLiteral(", "));
}

// Names SQLite pairs with a copy of the name before them.
bool pairedNames(const QStringList& names)
{
    return !names.filter(QRegularExpression(QStringLiteral("-(journal|wal|shm)$"))).isEmpty();
}

// kelm.db at `path` (its copies in `home`) as a start finds it before it
// keeps something in Archives of each kind.
bool makeKept(const QString& fixture, const QString& path, const QString& home)
{
    const QString older = QDir(home).filePath(QStringLiteral("older.db"));
    if (fixture == QLatin1String("older schema"))
        return makeOlder(path, QStringLiteral("4.1.1r"));
    if (!fixture.startsWith(QLatin1String("orphan")) && !fixture.startsWith(QLatin1String("foreign")))
        return makeUntiedPlay(fixture, path, home);
    if (!makeDatabase(path, older))
        return false;
    const bool wal = fixture.endsWith(QLatin1String("log"));
    if (fixture == QLatin1String("foreign log"))
        return walOfCopy(path);
    if (!KilledWriter::run(path, kGrowing, wal))
        return false;
    if (fixture == QLatin1String("orphan journal, empty file"))
        return QFile::resize(path, 0);
    if (fixture == QLatin1String("foreign journal"))
        return QFile::remove(path) && QFile::rename(older, path);
    return QFile::remove(path);
}

// Archives as the last version kept it: what goes beside a copy under the
// name SQLite pairs with it ("<base>.db-journal"), and the marks naming it.
bool toOldNames(const QString& archives)
{
    const QRegularExpression kept(QStringLiteral("^([^.].*)\\.(journal|wal|shm)$"));
    for (const QString& name : QDir(archives).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString at = QDir(archives).filePath(name);
        if (name.endsWith(QLatin1String(".untold"))) {
            QByteArray text = readFile(at);
            for (const char* suffix : {"journal", "wal", "shm"})
                text.replace(QByteArray(".") + suffix + "\n", QByteArray(".db-") + suffix + "\n");
            QString renamed = name;
            renamed.replace(QRegularExpression(QStringLiteral("\\.(journal|wal|shm)\\.untold$")),
                            QStringLiteral(".db-\\1.untold"));
            if (!writeFile(at, text) || (renamed != name && !QFile::rename(at, QDir(archives).filePath(renamed))))
                return false;
            continue;
        }
        const QRegularExpressionMatch match = kept.match(name);
        if (match.hasMatch()
            && !QFile::rename(at, QDir(archives).filePath(match.captured(1) + QStringLiteral(".db-") + match.captured(2))))
            return false;
    }
    return true;
}
// A start run in a child of this program (preloaded with the killed
// writes' library), killed on entering its `killAt`th writing system call
// (0: never), in the data folder `home`; with `log` each call is logged
// there. False where it did not run; `writes` gets the calls it made when
// it ran whole.
bool startKilledAt(const QString& home, long killAt, const QString& log, long* writes = nullptr)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KELM_KILLED_WRITES));
    // A sanitized build's runtime then comes after the preloaded library.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    env.insert(QStringLiteral("KELM_KILLED_START"), home);
    env.insert(QStringLiteral("KELM_KILL_AT"), QString::number(killAt));
    env.insert(QStringLiteral("KELM_KILL_LOG"), log);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                             QString::fromLatin1(QTest::currentDataTag()))});
    if (!child.waitForFinished(30000))
        return false;
    const QByteArray out = child.readAllStandardOutput();
    if (killAt > 0)
        return child.exitStatus() == QProcess::CrashExit;
    const QRegularExpressionMatch made =
        QRegularExpression(QStringLiteral("writes (\\d+)")).match(QString::fromUtf8(out));
    if (writes && made.hasMatch())
        *writes = made.captured(1).toLong();
    return child.exitStatus() == QProcess::NormalExit && made.hasMatch();
}

// The start of the data folder `home`, in the child startKilledAt() runs.
void runKilledStart(const QString& home)
{
    using Arm = void (*)(long, const char*);
    using Disarm = long (*)();
    const auto arm = reinterpret_cast<Arm>(::dlsym(RTLD_DEFAULT, "killedWritesArm"));
    const auto disarm = reinterpret_cast<Disarm>(::dlsym(RTLD_DEFAULT, "killedWritesDisarm"));
    if (!arm || !disarm)
        return;
    const QString path = QDir(home).filePath(QStringLiteral("kelm.db"));
    const QString archives = QDir(home).filePath(QStringLiteral("Archives"));
    const QByteArray log = qgetenv("KELM_KILL_LOG");
    {
        DatabaseHandle db(path);
        arm(qEnvironmentVariable("KELM_KILL_AT").toLong(), log.constData());
        DatabaseStart::run(db, archives);
    }
    const long writes = disarm();
    std::printf("writes %ld\n", writes);
    std::fflush(stdout);
}

// The kill points of a start whose writing calls `log` lists: every call
// up to its last in Archives (the mark told done once the file put back
// was checked).
QVector<long> killPoints(const QString& log, const QString& archives)
{
    const QStringList lines = QString::fromUtf8(readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVector<long> points;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(archives))
            while (points.size() <= i)
                points << points.size() + 1;
    return points;
}

} // namespace

class TestDatabaseStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LocalSearch::registerSearch(); }

    // kelm.db as killed writers and damage leave it. Each row ends with the
    // steps the start took, what Archives holds (the names' beginnings; a
    // mark of what is told until it was shown beside it),
    // the meters kelm.db holds (-1: the start stopped, and the file and
    // its journal are as they were), and the killed transaction never in it.
    void start_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("archived");
        QTest::addColumn<int>("meters");
        QTest::newRow("its own hot journal")
            << "own" << QStringList{"checked", "schema", "search file", "initialised"} << QStringList() << 30;
        // Nothing but its size ties a journal without a record of page 1 to
        // the file: kelm.db and the journal are kept, then it is played.
        QTest::newRow("its own hot journal, page 1 unchanged")
            << "own, in place" << QStringList{"journal kept", "checked", "schema", "search file", "initialised"}
            << QStringList{".beforeJournal-", "beforeJournal-", "beforeJournal-"} << 30;
        QTest::newRow("a journal beside a missing kelm.db")
            << "missing" << QStringList{"journal set aside", "search file", "initialised"}
            << QStringList{".orphanJournal-", "orphanJournal-"} << 0;
        QTest::newRow("a journal beside an empty kelm.db")
            << "empty"
            << QStringList{"journal set aside", "schema", "search file", "archived", "initialised", "set aside",
                           "initialised"}
            << QStringList{".orphanJournal-", ".unknownDb-", "archiveDb-", "orphanJournal-", "unknownDb-"} << 0;
        QTest::newRow("a -wal beside a missing kelm.db")
            << "wal" << QStringList{"journal set aside", "search file", "initialised"} << QStringList{".orphanWal-", "orphanWal-"}
            << 0;
        QTest::newRow("a journal beside an older copy of kelm.db")
            << "older copy" << QStringList{"journal set aside", "schema", "search file", "initialised"}
            << QStringList{".foreignJournal-", "foreignJournal-"} << 20;
        // Both copies made one commit since they parted: one change
        // counter, another page 1. The copy's journal is set aside.
        QTest::newRow("a journal with page 1 of a copy with the same change counter")
            << "twin" << QStringList{"journal set aside", "schema", "search file", "initialised"}
            << QStringList{".foreignJournal-", "foreignJournal-"} << 30;
        // Nothing ties the newer file's journal to the older copy: played
        // once the copy and the journal are kept.
        QTest::newRow("the untied journal of a newer file beside an older copy")
            << "untied newer" << QStringList{"journal kept", "checked", "schema", "search file", "initialised"}
            << QStringList{".beforeJournal-", "beforeJournal-", "beforeJournal-"} << 30;
        // kelm.db's header says rollback: a -wal beside it is another
        // file's, and goes with its -shm.
        QTest::newRow("the -wal of a copy beside kelm.db in rollback mode")
            << "copy wal" << QStringList{"journal set aside", "schema", "search file", "initialised"}
            << QStringList{".foreignWal-", "foreignWal-", "foreignWal-"} << 30;
        // A commit of kelm.db and its search file cut off, then the data
        // folder moved: a read would drop the journal unplayed.
        QTest::newRow("a commit cut off, then the data folder moved")
            << "moved folder" << QStringList{"data folder moved"} << QStringList() << -1;
        // Damage: SQLite's header with a page size that is no power of two;
        // the Meter table's root page of a kind SQLite has none of, which
        // the lookup indexes read.
        QTest::newRow("a header page SQLite refuses")
            << "refused header" << QStringList{"read failed"} << QStringList() << -1;
        QTest::newRow("a damaged page")
            << "damaged page" << QStringList{"schema", "search file", "initialised", "read failed"} << QStringList()
            << -1;
        // Damage a disk leaves, in a file of the current schema with 300
        // meters and their results: the start writes nothing of it. Reads
        // of a Meter leaf holding its neighbour raise nothing; the check
        // finds it, and the start stops before the clean-up deletes rows.
        // A zeroed index leaf and a free list counting too many leaves are
        // not read by the start; the making and a save meet them.
        QTest::newRow("a Meter leaf holding its neighbour")
            << "neighbour leaf" << QStringList{"schema", "search file", "read failed"} << QStringList() << -1;
        // A lost write: the Meter table's last leaf as it was before ten
        // meters and their results were saved. Its pages pass the quick
        // check; the whole check finds the indexes counting the lost
        // meters, and the clean-up's delete of their results is undone.
        QTest::newRow("a lost write of the Meter table's last leaf")
            << "lost meter leaf" << QStringList{"schema", "search file", "read failed"} << QStringList() << -1;
        QTest::newRow("a zeroed leaf of the serials' index")
            << "zeroed index leaf" << QStringList{"schema", "search file", "initialised"} << QStringList() << 300;
        QTest::newRow("a free-list trunk counting too many leaves")
            << "free-list count" << QStringList{"schema", "search file", "initialised"} << QStringList() << 300;
        // An older schema is archived whole and upgraded, in a data folder
        // of any length that holds kelm.db; an archive the disk cannot hold
        // leaves nothing, in Archives or Temp, and stops.
        QTest::newRow("an older schema")
            << "4.1.1r" << QStringList{"schema", "search file", "archived", "initialised"}
            << QStringList{".archiveDb-", "archiveDb-"} << 0;
        QTest::newRow("an older schema, a data folder of 480 bytes")
            << "4.1.1r, 480" << QStringList{"schema", "search file", "archived", "initialised"}
            << QStringList{".archiveDb-", "archiveDb-"} << 0;
        QTest::newRow("an older schema, an archive the disk cannot hold")
            << "4.1.1r, full" << QStringList{"schema", "search file", "archive failed"} << QStringList() << -1;
        // What only costs speed is said, and the start goes on.
        QTest::newRow("a lookup index's name taken by a table")
            << "index name taken" << QStringList{"schema", "search file", "initialised", "no indexes"}
            << QStringList() << 30;
        QTest::newRow("no SQLite database")
            << "junk"
            << QStringList{"schema", "search file", "archived", "initialised", "set aside", "initialised"}
            << QStringList{".unknownDb-", "archiveDb-", "unknownDb-"} << 0;
    }

    void start()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, archived);
        QFETCH(int, meters);
        DataFolder folder(fixture.endsWith(QLatin1String(", 480")) ? 480 : 0);
        if (fixture.endsWith(QLatin1String(", 480"))) {
            QCOMPARE(folder.home.toUtf8().size(), 480);
            QCOMPARE(DatabaseHandle::folderPathProblem(folder.home), QString());
        }
        const QString path = folder.db;
        const QString older = QDir(folder.home).filePath(QStringLiteral("older.db"));
        const bool wal = fixture == QLatin1String("wal") || fixture == QLatin1String("copy wal");
        const QString journal = path + (wal ? QStringLiteral("-wal") : QStringLiteral("-journal"));
        const QMap<QString, DamagedFiles::Kind> damages{{QStringLiteral("neighbour leaf"), DamagedFiles::Kind::NeighbourLeaf},
                                                       {QStringLiteral("zeroed index leaf"), DamagedFiles::Kind::ZeroedIndexLeaf},
                                                       {QStringLiteral("free-list count"), DamagedFiles::Kind::FreeListCount},
                                                       {QStringLiteral("lost meter leaf"), DamagedFiles::Kind::LostMeterLeaf}};
        const bool damaged = damages.contains(fixture);
        if (damaged) {
            QVERIFY(DamagedFiles::makeSound(path, 300, fixture == QLatin1String("free-list count")));
            QVERIFY(DamagedFiles::damage(path, damages.value(fixture)));
        } else if (fixture == QLatin1String("junk")) {
            QVERIFY(writeFile(path, QByteArray(4096, 'j')));
        } else if (fixture.startsWith(QLatin1String("4.1.1r"))) {
            QVERIFY(makeOlder(path, QStringLiteral("4.1.1r")));
        } else {
            QVERIFY(makeDatabase(path, older));
        }
        if (fixture.startsWith(QLatin1String("own")) || fixture == QLatin1String("missing")
            || fixture == QLatin1String("wal") || fixture == QLatin1String("empty")
            || fixture == QLatin1String("older copy")) {
            QVERIFY(KilledWriter::run(path,
                                      fixture == QLatin1String("own, in place")
                                          ? QStringLiteral("UPDATE Marker SET x = -x")
                                          : kGrowing,
                                      wal));
            QVERIFY(wal ? QFileInfo(journal).size() > 0 : KilledWriter::hotLooking(journal));
        }
        if (fixture == QLatin1String("copy wal"))
            QVERIFY(walOfCopy(path));
        if (fixture == QLatin1String("twin"))
            QVERIFY(KilledWriter::twinJournal(path, QDir(folder.home).filePath(QStringLiteral("twin.db")), kGrowing));
        if (fixture == QLatin1String("untied newer")) {
            QVERIFY(QFile::remove(older));
            QVERIFY(KilledWriter::untiedNewer(path, older, "UPDATE Marker SET x = x * 2 WHERE x > 2000;",
                                              QStringLiteral("UPDATE Marker SET x = -x")));
            QVERIFY(KilledWriter::hotLooking(journal));
        }
        // Where the data folder was; nothing stands there now.
        const QString oldFolder = folder.home + QStringLiteral("-before");
        const QString superJournal = QDir(folder.home).filePath(QStringLiteral("kelm.db-mj1A2B3C9D4"));
        if (fixture == QLatin1String("moved folder")) {
            QVERIFY(KilledWriter::run(path, kGrowing));
            QVERIFY(KilledWriter::movedWithSuperJournal(path, oldFolder, QFileInfo(superJournal).fileName()));
            QVERIFY(KilledWriter::hotLooking(journal));
        }
        if (fixture == QLatin1String("missing") || fixture == QLatin1String("wal"))
            QVERIFY(QFile::remove(path));
        if (fixture == QLatin1String("empty"))
            QVERIFY(QFile::resize(path, 0));
        if (fixture == QLatin1String("older copy")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(older, path));
        }
        int damagedAt = -1;
        if (fixture == QLatin1String("refused header") || fixture == QLatin1String("damaged page")) {
            QByteArray bytes = readFile(path);
            if (fixture == QLatin1String("refused header")) {
                bytes[16] = 0x03;
                bytes[17] = 0x00;
            } else {
                const int root = count(path, "SELECT rootpage FROM sqlite_master WHERE name = 'Meter'");
                QVERIFY(root > 1);
                damagedAt = (root - 1) * ((uchar(bytes.at(16)) << 8) | uchar(bytes.at(17)));
                bytes[damagedAt] = 0x07;
            }
            QVERIFY(writeFile(path, bytes));
        }
        if (fixture == QLatin1String("index name taken")) {
            DatabaseHandle db(path);
            QVERIFY(db.createLocalIndexes().isOk());
            QString error;
            const QString name = DatabaseContent::rows(path,
                                                       "SELECT name FROM sqlite_master WHERE type = 'index' AND name "
                                                       "LIKE '" + DatabaseHandle::localIndexPrefix().toUtf8()
                                                           + "Meter%' ORDER BY name LIMIT 1",
                                                       &error)
                                     .value(0);
            QVERIFY2(!name.isEmpty(), qPrintable(error));
            QVERIFY(db.querySqlite3(QStringLiteral("DROP INDEX \"%1\"; CREATE TABLE \"%1\" (x INTEGER);").arg(name),
                                    nullptr)
                        .isOk());
        }
        const QByteArray before = readFile(path);
        const QByteArray journalBefore = readFile(journal);

        // Read only where an archive is to hold it: a read drops a journal
        // whose super-journal is not where it names it.
        const QString content =
            archived.contains(QStringLiteral("archiveDb-")) ? DatabaseContent::of(path) : QString();

        QVector<DatabaseStart::Step> found;
        {
            DatabaseHandle db(path);
            std::unique_ptr<FileSizeLimit> full;
            if (fixture.endsWith(QLatin1String(", full")))
                full = std::make_unique<FileSizeLimit>(QFileInfo(path).size() / 2);
            found = DatabaseStart::run(db, folder.archives);
        }
        // No copy is left in the making.
        QCOMPARE(folder.temp(), QStringList());
        QCOMPARE(kindsOf(found), steps);
        QVERIFY2(folder.holds(archived), qPrintable(folder.archived().join(QLatin1Char(' '))));
        for (const DatabaseStart::Step& step : qAsConst(found)) {
            QCOMPARE(step.mark.isEmpty(), !step.tell || step.kind == Kind::NoIndexes);
            if (!step.to.isEmpty())
                QVERIFY2(QFileInfo(step.to).isFile() && QFileInfo(step.to).path() == folder.archives,
                         qPrintable(step.to));
            // A journal set aside is the one found, byte for byte.
            if (step.kind == Kind::JournalSetAside) {
                QCOMPARE(step.path, journal);
                QCOMPARE(readFile(step.to), journalBefore);
                QCOMPARE(step.why, fixture == QLatin1String("older copy") || fixture == QLatin1String("twin")
                                       ? ForeignJournals::Why::OtherFile
                                   : fixture == QLatin1String("copy wal") ? ForeignJournals::Why::OtherWal
                                                                          : ForeignJournals::Why::NoDatabase);
                // The -shm goes with the -wal, under its name.
                QCOMPARE(step.with, fixture == QLatin1String("copy wal") ? step.to.chopped(4) + QStringLiteral(".shm")
                                                                         : QString());
                if (step.why == ForeignJournals::Why::OtherWal)
                    QVERIFY(QFileInfo(step.with).isFile() && !QFileInfo::exists(path + QStringLiteral("-shm")));
            }
            // Kept before the play: kelm.db and its journal as they were.
            if (step.kind == Kind::JournalKept) {
                QCOMPARE(step.path, path);
                QCOMPARE(readFile(step.to), before);
                QCOMPARE(readFile(step.with), journalBefore);
                QCOMPARE(QFileInfo(step.with).path(), folder.archives);
            }
            // The super-journal stays where the journal's list was found.
            if (step.kind == Kind::DataFolderMoved) {
                QCOMPARE(step.detail, oldFolder);
                QVERIFY(QFileInfo(superJournal).isFile());
            }
            if (step.kind == Kind::SetAside)
                QCOMPARE(step.sqliteHeader, fixture != QLatin1String("junk"));
            if (step.kind == Kind::Archived)
                QCOMPARE(step.plainCopy, fixture == QLatin1String("junk"));
            // What an archive holds is the file as it was found (read from a
            // copy at a path SQLite takes whatever the folder's length).
            if (step.kind == Kind::Archived && !step.plainCopy) {
                QTemporaryDir shortDir;
                const QString copy = shortDir.filePath(QStringLiteral("a.db"));
                QVERIFY(QFile::copy(step.to, copy));
                QCOMPARE(DatabaseContent::of(copy), content);
            }
        }
        if (fixture == QLatin1String("junk"))
            for (const DatabaseStart::Step& step : qAsConst(found))
                if (step.kind == Kind::SetAside || step.kind == Kind::Archived)
                    QCOMPARE(readFile(step.to), before);

        const QString search = LocalSearch::searchFileOf(path);
        if (damaged) {
            // Not a byte of the damaged file written, the found damage said.
            QCOMPARE(readFile(path), before);
            QVERIFY(!QFileInfo::exists(journal));
            if (meters < 0) {
                QVERIFY2(found.last().error.errorString.contains(QLatin1String("the check of the whole file found")),
                         qPrintable(found.last().error.toString()));
                QCOMPARE(DatabaseHandle::failedRead(found.last().error), DatabaseHandle::FailedRead::Damaged);
            }
        }
        if (damaged && meters >= 0) {
            QCOMPARE(count(path, "SELECT count(*) FROM Meter"), meters);
            QCOMPARE(count(path, "SELECT count(*) FROM MeterSequenceResult"), meters);
            // Met later: by the making of the search tables, which keeps
            // every row of the user's, or by a save of the watched file,
            // which writes nothing and says the damage the check found.
            ErrorCodeString met;
            if (fixture == QLatin1String("zeroed index leaf")) {
                const QStringList rows = DamagedFiles::userRows(path);
                int times = 0;
                met = DamagedFiles::metByMaking(path, &times);
                QCOMPARE(times, 1);
                QCOMPARE(DamagedFiles::userRows(path), rows);
            } else {
                int told = 0;
                FileDamage::watch(this, path, [&told](const ErrorCodeString&) { ++told; });
                const auto unwatch = qScopeGuard([this] { FileDamage::unwatch(this); });
                DatabaseHandle db(path);
                met = db.saveMeters(DamagedFiles::largeMeters(QStringLiteral("NEW"), 20));
                db.close();
                QVERIFY2(met.errorString.contains(QLatin1String("the check of its pages found")),
                         qPrintable(met.toString()));
                QCOMPARE(told, 1);
                QCOMPARE(readFile(path), before);
            }
            QCOMPARE(DatabaseHandle::failedRead(met), DatabaseHandle::FailedRead::Damaged);
            return;
        }
        if (meters < 0) {
            // Nothing is made beside a file the start refused.
            QVERIFY(!QFileInfo::exists(search) && !QFileInfo::exists(search + QStringLiteral("-journal")));
            // The built-in sequences are written before the meters are
            // read: the damage stays as it was found.
            if (damagedAt >= 0)
                QCOMPARE(readFile(path).at(damagedAt), '\x07');
            else
                QCOMPARE(readFile(path), before);
            QCOMPARE(readFile(journal), journalBefore);
            return;
        }
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
        QCOMPARE(count(path, "SELECT count(*) FROM Meter"), meters);
        QCOMPARE(count(path, "SELECT count(*) FROM Meter WHERE meterSerial LIKE '%X'"), 0);
        QCOMPARE(count(path, "SELECT count(*) FROM Marker WHERE x > 0"), meters > 0 ? 3000 : -1);
        QCOMPARE(count(path, "SELECT count(*) FROM Marker"), meters > 0 ? 3000 : -1);
        // The newer file's rows its journal had synced, played into the
        // older copy; none where the journal was kelm.db's own.
        const int newer = count(path, "SELECT count(*) FROM Marker WHERE x > 4000");
        if (fixture == QLatin1String("untied newer"))
            QVERIFY2(newer > 0 && newer <= 1000, qPrintable(QString::number(newer)));
        else
            QCOMPARE(newer, meters > 0 ? 0 : -1);
    }

    // Journals and logs nothing ties to kelm.db: a record of page 1 one
    // change counter below the file's, or a -wal beside a header another
    // tool left in WAL mode. Each is kept with kelm.db, played, and checked
    // whole; a play that fails the check, or leaves no database of this
    // program, is put back from the kept copy byte for byte. Each row ends
    // with the steps, what Archives holds, and the rows of kelm.db after
    // the start and of the kept copy.
    void untiedPlay_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("archived");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("keptRows");
        const QStringList checked{"journal kept", "checked", "schema", "search file", "initialised"};
        const QStringList putBack{"journal kept", "journal put back", "checked", "schema", "search file", "initialised"};
        const QStringList keptJournal{".beforeJournal-", "beforeJournal-", "beforeJournal-"};
        const QStringList playedJournal = keptJournal + QStringList{"playedJournal-"};
        const QStringList keptWal{".beforeWal-", "beforeWal-", "beforeWal-", "beforeWal-"};
        // A copy parted from kelm.db, whose commit is cut off; kelm.db has
        // made one commit since: the copy's pages played over it.
        QTest::newRow("a copy's journal, 1,500 rows deleted since")
            << "deleted since" << putBack << playedJournal << "30 meters, 0 changed, 1500 markers, 0 negative"
            << "30 meters, 0 changed, 1500 markers, 0 negative";
        QTest::newRow("a copy's journal, five serials changed since")
            << "serials changed since" << putBack << playedJournal << "30 meters, 5 changed, 3000 markers, 0 negative"
            << "30 meters, 5 changed, 3000 markers, 0 negative";
        // Sound after the play: its 1,000 changes undone in kelm.db, kept.
        QTest::newRow("a copy's journal, 1,000 rows changed since")
            << "changed since" << checked << keptJournal << "30 meters, 0 changed, 3000 markers, 0 negative"
            << "30 meters, 0 changed, 3000 markers, 1000 negative";
        QTest::newRow("another program's journal, its counter one below")
            << "other database" << putBack << playedJournal << "30 meters, 0 changed, 3000 markers, 0 negative"
            << "30 meters, 0 changed, 3000 markers, 0 negative";
        // Its own commit killed once it wrote page 1: nothing tells it from
        // the others, and it is sound once played (the copy kept is the
        // file as the cut-off commit left it).
        QTest::newRow("its own commit, cut off after it wrote page 1")
            << "own, page 1 written" << checked << keptJournal << "30 meters, 0 changed, 3000 markers, 0 negative"
            << "database disk image is malformed";
        QTest::newRow("a fork's -wal beside kelm.db left in WAL mode")
            << "fork wal" << checked << keptWal << "30 meters, 30 changed, 3000 markers, 0 negative"
            << "30 meters, 0 changed, 3000 markers, 0 negative";
        QTest::newRow("another program's -wal beside kelm.db left in WAL mode")
            << "other wal" << putBack << keptWal
            << "30 meters, 0 changed, 3000 markers, 0 negative" << "30 meters, 0 changed, 3000 markers, 0 negative";
    }

    void untiedPlay()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, archived);
        QFETCH(QString, rows);
        QFETCH(QString, keptRows);
        DataFolder folder;
        const QString path = folder.db;
        const QString copy = QDir(folder.home).filePath(QStringLiteral("copy.db"));
        QVERIFY(makeUntiedPlay(fixture, path, folder.home));
        const bool wal = fixture.endsWith(QLatin1String(" wal"));
        const QString journal = path + (wal ? QStringLiteral("-wal") : QStringLiteral("-journal"));
        const QByteArray before = readFile(path);
        const QByteArray journalBefore = readFile(journal);
        QVERIFY(!journalBefore.isEmpty());

        QVector<DatabaseStart::Step> found;
        {
            DatabaseHandle db(path);
            found = DatabaseStart::run(db, folder.archives);
        }
        QCOMPARE(kindsOf(found), steps);
        QVERIFY2(folder.holds(archived), qPrintable(folder.archived().join(QLatin1Char(' '))));
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
        QCOMPARE(summary(path), rows);
        QVERIFY(!QFileInfo::exists(journal));
        const QVector<DatabaseStart::Step> told = DatabaseStart::toTell(found);
        QCOMPARE(told.size(), 1);
        const DatabaseStart::Step& step = told.first();
        // Kept as they were: kelm.db, its journal or log (with its -shm).
        QCOMPARE(readFile(step.to), before);
        QCOMPARE(readFile(step.with), journalBefore);
        QCOMPARE(step.why, wal ? ForeignJournals::Why::KeptBeforeCheckpoint
                           : fixture.contains(QLatin1String("since")) || fixture.contains(QLatin1String("other"))
                                   || fixture.contains(QLatin1String("page 1"))
                               ? ForeignJournals::Why::KeptCounterAhead
                               : ForeignJournals::Why::KeptBeforePlay);
        QCOMPARE(step.also.isEmpty(), !wal);
        QCOMPARE(summaryAlone(step.to), keptRows);
        QVERIFY(QFileInfo(step.mark).isFile());
        QVERIFY(readFile(step.mark).contains("\npending=\n"));
        if (step.kind == Kind::JournalPutBack) {
            // Put back byte for byte (before the start went on with it).
            QVERIFY(!step.detail.isEmpty());
            // What a log made is the copy read with the log kept beside it.
            QCOMPARE(QFileInfo(step.played).isFile(), !wal);
            QCOMPARE(summary(path), summaryAlone(step.to));
        }
    }

    // A -wal beside a WAL header while another connection has the file
    // open: it cannot be kept, so it is not read; the start stops with the
    // files as they are.
    void untiedWalOfAConnectionThatHoldsIt()
    {
        DataFolder folder;
        const QString path = folder.db;
        QVERIFY(makeDatabase(path, QDir(folder.home).filePath(QStringLiteral("older.db"))));
        QVERIFY(KilledWriter::leftInWal(path));
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        const auto close = qScopeGuard([other] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, "PRAGMA wal_autocheckpoint = 0; UPDATE Marker SET x = -x WHERE x <= 10;", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
        const QByteArray before = readFile(path);
        const QByteArray log = readFile(path + QStringLiteral("-wal"));
        QVector<DatabaseStart::Step> found;
        {
            DatabaseHandle db(path);
            found = DatabaseStart::run(db, folder.archives);
        }
        QCOMPARE(kindsOf(found), QStringList{"journals failed"});
        QCOMPARE(found.last().detail, QStringLiteral("Could not keep a copy of %1 before its write-ahead log is played: "
                                                     "another connection holds the file")
                                          .arg(path));
        QCOMPARE(readFile(path), before);
        QCOMPARE(readFile(path + QStringLiteral("-wal")), log);
        QCOMPARE(folder.archived(), QStringList());
    }

    // kelm.db damaged before an untied journal was played: the file put
    // back fails the check too, and the start stops on it with the played
    // file, the copy and the journal in Archives.
    void untiedPlayOnADamagedFile()
    {
        DataFolder folder;
        const QString path = folder.db;
        QVERIFY(DamagedFiles::makeSound(path, 300, false));
        QVERIFY(DamagedFiles::damage(path, DamagedFiles::Kind::ZeroedIndexLeaf));
        QVERIFY(KilledWriter::behindByOne(path, QDir(folder.home).filePath(QStringLiteral("copy.db")),
                                          "UPDATE Meter SET meterNotes = 'later' WHERE recordKey IN (SELECT recordKey "
                                          "FROM Meter ORDER BY recordKey LIMIT 1)",
                                          QStringLiteral("UPDATE Meter SET meterNotes = 'copy';"
                                                         "CREATE TABLE Grown AS SELECT * FROM Meter")));
        const QByteArray before = readFile(path);
        QVector<DatabaseStart::Step> found;
        {
            DatabaseHandle db(path);
            found = DatabaseStart::run(db, folder.archives);
        }
        QCOMPARE(kindsOf(found), (QStringList{"journal kept", "journal put back", "read failed"}));
        QCOMPARE(DatabaseHandle::failedRead(found.last().error), DatabaseHandle::FailedRead::Damaged);
        QVERIFY2(found.last().error.errorString.contains(QLatin1String("the check of the whole file found")),
                 qPrintable(found.last().error.toString()));
        QVERIFY2(folder.holds({".beforeJournal-", "beforeJournal-", "beforeJournal-", "playedJournal-"}),
                 qPrintable(folder.archived().join(QLatin1Char(' '))));
        QCOMPARE(readFile(path), before);
        const DatabaseStart::Step& back = found.at(1);
        QVERIFY(back.tell);
        QCOMPARE(readFile(back.to), before);
        QVERIFY(QFileInfo(back.with).isFile() && QFileInfo(back.played).isFile());
        QVERIFY(readFile(back.mark).contains("\npending=\n"));
    }

    // A start killed after an untied play, before its check or in the
    // middle of its put-back: its mark says what is left, and the next
    // start does it on the same kelm.db (another file at its name is left
    // as it is). Each row ends with the next start's steps.
    void killedAfterAnUntiedPlay_data()
    {
        QTest::addColumn<QString>("killed");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("before its check")
            << "check" << QStringList{"earlier journal kept", "journal put back", "checked", "schema", "search file",
                                      "initialised"};
        QTest::newRow("in its put-back")
            << "put back" << QStringList{"earlier journal put back", "checked", "schema", "search file", "initialised"};
        QTest::newRow("after its put-back, before the check")
            << "put back, check"
            << QStringList{"earlier journal put back", "checked", "schema", "search file", "initialised"};
        QTest::newRow("in its put-back, kelm.db replaced since")
            << "replaced" << QStringList{"earlier journal put back", "schema", "search file", "initialised"};
    }

    void killedAfterAnUntiedPlay()
    {
        QFETCH(QString, killed);
        QFETCH(QStringList, steps);
        DataFolder folder;
        const QString path = folder.db;
        QVERIFY(makeUntiedPlay(QStringLiteral("deleted since"), path, folder.home));
        const QByteArray foundFirst = readFile(path);
        DatabaseStart::Step back;
        {
            DatabaseHandle db(path);
            const QVector<DatabaseStart::Step> found = DatabaseStart::toTell(DatabaseStart::run(db, folder.archives));
            QCOMPARE(found.size(), 1);
            back = found.first();
        }
        const QByteArray kept = readFile(back.to);
        QCOMPARE(kept, foundFirst);
        const QByteArray played = readFile(back.played);
        QVERIFY(played != kept);
        // kelm.db and the mark as the killed start left them.
        QByteArray mark = readFile(back.mark);
        QVERIFY(mark.contains("\npending=\n"));
        mark.replace("\npending=\n", killed.endsWith(QLatin1String("check")) ? "\npending=check\n" : "\npending=put%20back\n");
        if (killed == QLatin1String("check")) {
            mark.replace("kind=journal%20put%20back\n", "kind=journal%20kept\n");
            QVERIFY(QFile::remove(back.played));
        }
        QVERIFY(writeFile(back.mark, mark));
        QByteArray left = killed == QLatin1String("check")             ? played
                          : killed == QLatin1String("put back, check") ? kept
                                                                       : kept.left(kept.size() / 2) + played.mid(kept.size() / 2);
        if (killed == QLatin1String("replaced")) {
            const QString other = QDir(folder.home).filePath(QStringLiteral("other.db"));
            QVERIFY(writeFile(other, kept));
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(other, path));
            left = kept;
        } else {
            QVERIFY(writeFile(path, left));
        }

        QVector<DatabaseStart::Step> found;
        {
            DatabaseHandle db(path);
            found = DatabaseStart::run(db, folder.archives);
        }
        QCOMPARE(kindsOf(found), steps);
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
        QCOMPARE(summary(path), QStringLiteral("30 meters, 0 changed, 1500 markers, 0 negative"));
        const QVector<DatabaseStart::Step> told = DatabaseStart::toTell(found);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().kind, Kind::JournalPutBack);
        QCOMPARE(told.first().to, back.to);
        QCOMPARE(readFile(told.first().to), kept);
        QVERIFY(readFile(told.first().mark).contains("\npending=\n"));
        // Told once more, then done with.
        DatabaseStart::told(told);
        DatabaseHandle db(path);
        QVERIFY(DatabaseStart::toTell(DatabaseStart::run(db, folder.archives)).isEmpty());
    }

    // A put-back cut off is made whole only over what it left, from the
    // copy as it was kept: kelm.db restored in place from a backup since
    // (the same inode), or a mark planted beside a made-up copy, leaves
    // kelm.db as it stands, and the step says why. Each row ends with what
    // the why says.
    void putBackCutOffOverAnotherFile_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("why");
        QTest::newRow("a backup restored in place")
            << "restored" << "it is not as the put-back that was cut off left it";
        QTest::newRow("a planted mark and copy") << "planted" << "the copy is not as it was kept";
    }

    void putBackCutOffOverAnotherFile()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, why);
        DataFolder folder;
        const QString path = folder.db;
        const QString older = QDir(folder.home).filePath(QStringLiteral("older.db"));
        QString mark;
        if (fixture == QLatin1String("restored")) {
            QVERIFY(makeUntiedPlay(QStringLiteral("deleted since"), path, folder.home));
            DatabaseStart::Step back;
            {
                DatabaseHandle db(path);
                const QVector<DatabaseStart::Step> found =
                    DatabaseStart::toTell(DatabaseStart::run(db, folder.archives));
                QCOMPARE(found.size(), 1);
                back = found.first();
            }
            mark = back.mark;
            // Killed once the put-back wrote kelm.db: its mark as it was.
            QByteArray text = readFile(mark);
            QVERIFY(text.contains("\npending=\n") && text.contains("\nplayedhash=") && text.contains("\nkepthash="));
            QVERIFY(writeFile(mark, text.replace("\npending=\n", "\npending=put%20back\n")));
            // `cp backup.db kelm.db`.
            const struct stat was = [&path] {
                struct stat st;
                ::stat(QFile::encodeName(path).constData(), &st);
                return st;
            }();
            QVERIFY(writeFile(path, readFile(older)));
            struct stat now;
            QVERIFY(::stat(QFile::encodeName(path).constData(), &now) == 0 && now.st_ino == was.st_ino);
        } else {
            QVERIFY(makeDatabase(path, older));
            // A made-up copy of 20 meters beside a mark no start wrote.
            const QString copy = QDir(folder.archives).filePath(QStringLiteral("beforeJournal-1000.db"));
            QVERIFY(QFile::copy(older, copy));
            struct stat st;
            QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
            mark = QDir(folder.archives).filePath(QStringLiteral(".beforeJournal-1000.db.untold"));
            QVERIFY(writeFile(mark, "kind=journal%20put%20back\nfrom=" + path.toUtf8().toPercentEncoding()
                                        + "\nwhy=kept%20counter\npending=put%20back\nfile="
                                        + QByteArray::number(quint64(st.st_dev)) + "%3A"
                                        + QByteArray::number(quint64(st.st_ino)) + "\n"));
        }
        const QString before = summary(path);
        QVERIFY(before.startsWith(fixture == QLatin1String("restored") ? QLatin1String("20 meters")
                                                                        : QLatin1String("30 meters")));

        QVector<DatabaseStart::Step> found;
        {
            DatabaseHandle db(path);
            found = DatabaseStart::run(db, folder.archives);
        }
        QCOMPARE(kindsOf(found), (QStringList{"earlier journal put back", "schema", "search file", "initialised"}));
        QCOMPARE(summary(path), before);
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
        const DatabaseStart::Step& told = found.first();
        QVERIFY2(told.notRedone.endsWith(why), qPrintable(told.notRedone));
        QVERIFY(told.tell);
        // Said once more by the next start, and done with.
        QVERIFY(readFile(mark).contains("\npending=\n"));
        DatabaseHandle db(path);
        const QVector<DatabaseStart::Step> again = DatabaseStart::toTell(DatabaseStart::run(db, folder.archives));
        QCOMPARE(again.size(), 1);
        QCOMPARE(again.first().notRedone, told.notRedone);
        QCOMPARE(summary(path), before);
    }

    // A mark cut off at its first write tells nothing: it goes, and what
    // stands beside it stays.
    void emptyMarkGoes()
    {
        DataFolder folder;
        QVERIFY(makeDatabase(folder.db, QDir(folder.home).filePath(QStringLiteral("older.db"))));
        const QString kept = QDir(folder.archives).filePath(QStringLiteral("beforeJournal-1000.db"));
        QVERIFY(writeFile(kept, "kept"));
        const QString mark = QDir(folder.archives).filePath(QStringLiteral(".beforeJournal-1000.db.untold"));
        QVERIFY(writeFile(mark, QByteArray()));
        QVector<DatabaseStart::Step> found;
        {
            DatabaseHandle db(folder.db);
            found = DatabaseStart::run(db, folder.archives);
        }
        QCOMPARE(kindsOf(found), (QStringList{"schema", "search file", "initialised"}));
        QCOMPARE(folder.archived(), QStringList{QStringLiteral("beforeJournal-1000.db")});
        QCOMPARE(readFile(kept), QByteArray("kept"));
    }

    // What a copy kept before an untied play cannot be made for (a disk
    // without room) stops the start before the play: the files as they
    // were, and the room the copy needs said. A disk with room for the
    // copies but not for the played file's stops before the put-back, the
    // copies told, and the next start with room puts it back.
    void untiedPlayOnAFullDisk_data()
    {
        QTest::addColumn<bool>("roomForCopies");
        QTest::newRow("no room for the copies") << false;
        QTest::newRow("no room for the played file") << true;
    }

    void untiedPlayOnAFullDisk()
    {
        QFETCH(bool, roomForCopies);
        const QString disk = qEnvironmentVariable(SmallDisk::kVariable);
        if (disk.isEmpty())
            return SmallDisk::runChild(QTest::currentTestFunction(), QTest::currentDataTag(), "TestDatabaseStart");
        if (!SmallDisk::mount(disk, "6m"))
            QSKIP("No tmpfs can be mounted here");
        const QString path = QDir(disk).filePath(QStringLiteral("kelm.db"));
        const QString archives = QDir(disk).filePath(QStringLiteral("Archives"));
        QCOMPARE(OwnFolder::make(archives), QString());
        QVERIFY(makeUntiedPlay(QStringLiteral("deleted since"), path, disk));
        QVERIFY(QFile::remove(QDir(disk).filePath(QStringLiteral("older.db"))));
        QVERIFY(QFile::remove(QDir(disk).filePath(QStringLiteral("copy.db"))));
        // Less room than the copies take, or than a third copy.
        const qint64 needed = QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-journal")).size();
        const QString filler = QDir(disk).filePath(QStringLiteral("filler"));
        const qint64 fill = BuildRoom::freeBytes(disk) - (roomForCopies ? needed + QFileInfo(path).size() / 2 : needed / 2);
        QVERIFY(fill > 0);
        QVERIFY(writeFile(filler, QByteArray(int(fill), 'f')));
        const QByteArray before = readFile(path);
        const QByteArray journalBefore = readFile(path + QStringLiteral("-journal"));
        const qint64 free = BuildRoom::freeBytes(disk);
        const auto start = [&path, &archives] {
            DatabaseHandle db(path);
            return DatabaseStart::run(db, archives);
        };

        const QVector<DatabaseStart::Step> found = start();
        const QString room = QStringLiteral("the disk is full: the copy needs");
        if (!roomForCopies) {
            QCOMPARE(kindsOf(found), QStringList{"journals failed"});
            const QLocale locale;
            QCOMPARE(found.last().detail,
                     QStringLiteral("Could not keep a copy of %1 in %2 before its journal is played: %3 %4 of room, "
                                    "and %5 is free")
                         .arg(path, archives, room, locale.formattedDataSize(needed), locale.formattedDataSize(free)));
            QCOMPARE(readFile(path), before);
            QCOMPARE(readFile(path + QStringLiteral("-journal")), journalBefore);
            QCOMPARE(QDir(archives).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                     QStringList());
            return;
        }
        QCOMPARE(kindsOf(found), (QStringList{"journal kept", "journals failed"}));
        QVERIFY2(found.last().detail.startsWith(
                     QStringLiteral("Could not keep a copy of %1 in %2 before it is put back: %3").arg(path, archives, room)),
                 qPrintable(found.last().detail));
        QVERIFY(found.first().tell);
        QCOMPARE(readFile(found.first().to), before);
        QCOMPARE(readFile(found.first().with), journalBefore);
        // With room, the next start puts it back.
        QVERIFY(QFile::remove(filler));
        QCOMPARE(kindsOf(start()), (QStringList{"earlier journal kept", "journal put back", "checked", "schema",
                                                "search file", "initialised"}));
        QCOMPARE(summary(path), QStringLiteral("30 meters, 0 changed, 1500 markers, 0 negative"));
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
    }

    // What a start moved or archived is told until told() says it was
    // shown: a start that ends before (killed) leaves its marks, and the
    // next start gives the same steps again, first.
    void toldUntilShown_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("a journal beside a missing kelm.db") << "missing" << QStringList{"journal set aside"};
        QTest::newRow("a journal beside an empty kelm.db")
            << "empty" << QStringList{"journal set aside", "set aside"};
        QTest::newRow("an older schema") << "4.1.1r" << QStringList{"archived"};
        QTest::newRow("kelm.db kept before an untied journal") << "own, in place" << QStringList{"journal kept"};
        QTest::newRow("kelm.db kept before an untied -wal") << "fork wal" << QStringList{"journal kept"};
        QTest::newRow("kelm.db put back after an untied journal") << "deleted since" << QStringList{"journal put back"};
        QTest::newRow("the -wal of a copy beside kelm.db in rollback mode")
            << "copy wal" << QStringList{"journal set aside"};
    }

    void toldUntilShown()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, told);
        DataFolder folder;
        const QString path = folder.db;
        if (fixture.startsWith(QLatin1String("4."))) {
            QVERIFY(makeOlder(path, fixture));
        } else if (fixture == QLatin1String("copy wal")) {
            QVERIFY(makeDatabase(path, QDir(folder.home).filePath(QStringLiteral("older.db"))));
            QVERIFY(walOfCopy(path));
        } else if (fixture == QLatin1String("fork wal") || fixture == QLatin1String("deleted since")) {
            QVERIFY(makeUntiedPlay(fixture, path, folder.home));
        } else if (fixture == QLatin1String("own, in place")) {
            QVERIFY(makeDatabase(path, QDir(folder.home).filePath(QStringLiteral("older.db"))));
            QVERIFY(KilledWriter::run(path, QStringLiteral("UPDATE Marker SET x = -x")));
        } else {
            QVERIFY(makeDatabase(path, QDir(folder.home).filePath(QStringLiteral("older.db"))));
            QVERIFY(KilledWriter::run(path, kGrowing));
            if (fixture == QLatin1String("missing"))
                QVERIFY(QFile::remove(path));
            else
                QVERIFY(QFile::resize(path, 0));
        }
        const auto start = [&path, &folder] {
            DatabaseHandle db(path);
            return DatabaseStart::run(db, folder.archives);
        };

        WrittenFiles made(folder.archives, IN_CREATE | IN_MODIFY | IN_MOVED_TO);
        QVERIFY(made.isValid());
        const QVector<DatabaseStart::Step> first = DatabaseStart::toTell(start());
        const QStringList order = made.take();
        QCOMPARE(kindsOf(first), told);
        for (const DatabaseStart::Step& step : first) {
            QVERIFY(!step.earlier);
            QCOMPARE(step.mark, QDir(folder.archives).filePath(QLatin1Char('.') + QFileInfo(step.to).fileName()
                                                               + QStringLiteral(".untold")));
            QVERIFY(QFileInfo(step.mark).isFile());
            // What is moved or copied is marked first: a start killed in
            // between still tells it. An archive is told once the upgrade
            // it keeps the file from was made.
            if (step.kind == Kind::Archived)
                continue;
            const int marked = order.indexOf(QFileInfo(step.mark).fileName());
            QVERIFY2(marked >= 0, qPrintable(order.join(QLatin1Char(' '))));
            for (const QString& moved : {step.to, step.with, step.also, step.played})
                if (!moved.isEmpty())
                    QVERIFY2(order.indexOf(QFileInfo(moved).fileName()) > marked,
                             qPrintable(order.join(QLatin1Char(' '))));
        }

        // Not shown: the next start tells them again, as they were.
        const QVector<DatabaseStart::Step> second = start();
        QVERIFY(second.size() > first.size());
        for (int i = 0; i < first.size(); ++i) {
            const DatabaseStart::Step& again = second.at(i);
            QVERIFY(again.earlier && again.tell);
            QCOMPARE(kindName(again.kind), kindName(first.at(i).kind));
            QCOMPARE(again.path, first.at(i).path);
            QCOMPARE(again.to, first.at(i).to);
            QCOMPARE(again.why, first.at(i).why);
            QCOMPARE(again.with, first.at(i).with);
            QCOMPARE(again.also, first.at(i).also);
            QCOMPARE(again.played, first.at(i).played);
            QCOMPARE(again.detail, first.at(i).detail);
            QCOMPARE(again.version, first.at(i).version);
            QCOMPARE(again.empty, first.at(i).empty);
            QCOMPARE(again.sqliteHeader, first.at(i).sqliteHeader);
            QCOMPARE(again.error.errorCode, first.at(i).error.errorCode);
            QCOMPARE(again.error.errorString, first.at(i).error.errorString);
        }
        QCOMPARE(DatabaseStart::toTell(second).size(), first.size());

        // Shown: the marks go, what they told of stays.
        DatabaseStart::told(DatabaseStart::toTell(second));
        for (const DatabaseStart::Step& step : first) {
            QVERIFY(!QFileInfo::exists(step.mark));
            QVERIFY(QFileInfo(step.to).isFile());
        }
        QVERIFY(DatabaseStart::toTell(start()).isEmpty());
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
    }

    // A start killed between writing a mark and the move it names: a mark
    // whose file is not in Archives (its source still in place) goes
    // without a word and the next start moves the file anew; one whose
    // file was moved is told. Each row ends with the next start's steps
    // ("earlier": told from the mark) and what Archives holds then.
    void killedBetweenMarkAndMove_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("archived");
        QTest::newRow("a journal beside a missing kelm.db, killed before its move")
            << "missing" << false << QStringList{"journal set aside", "search file", "initialised"}
            << QStringList{".orphanJournal-", "orphanJournal-"};
        QTest::newRow("a journal beside a missing kelm.db, killed after its move")
            << "missing" << true << QStringList{"earlier journal set aside", "search file", "initialised"}
            << QStringList{".orphanJournal-1000.journal.untold", "orphanJournal-1000.journal"};
        QTest::newRow("no SQLite database, killed before its move")
            << "junk" << false
            << QStringList{"schema", "search file", "archived", "initialised", "set aside", "initialised"}
            << QStringList{".unknownDb-", "archiveDb-", "unknownDb-"};
        QTest::newRow("no SQLite database, killed after its move")
            << "junk" << true << QStringList{"earlier set aside", "search file", "initialised"}
            << QStringList{".unknownDb-1000.db.untold", "unknownDb-1000.db"};
    }

    void killedBetweenMarkAndMove()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, moved);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, archived);
        DataFolder folder;
        const QString path = folder.db;
        const bool journal = fixture == QLatin1String("missing");
        if (journal) {
            QVERIFY(makeDatabase(path, QDir(folder.home).filePath(QStringLiteral("older.db"))));
            QVERIFY(KilledWriter::run(path, kGrowing));
            QVERIFY(QFile::remove(path));
        } else {
            QVERIFY(writeFile(path, QByteArray(4096, 'j')));
        }
        // The mark as the start writes it before the move.
        const QString source = journal ? path + QStringLiteral("-journal") : path;
        const QString to = QDir(folder.archives)
                               .filePath(journal ? QStringLiteral("orphanJournal-1000.journal")
                                                 : QStringLiteral("unknownDb-1000.db"));
        const QString mark =
            QDir(folder.archives).filePath(QLatin1Char('.') + QFileInfo(to).fileName() + QStringLiteral(".untold"));
        const QByteArray bytes = readFile(source);
        QVERIFY(writeFile(mark, "kind=" + QByteArray(journal ? "journal" : "set aside").toPercentEncoding()
                                    + "\nfrom=" + source.toUtf8().toPercentEncoding()
                                    + (journal ? "\nwhy=no%20database\n" : "\ncode=1113\n")));
        if (moved)
            QVERIFY(QFile::rename(source, to));

        QVector<DatabaseStart::Step> found;
        {
            DatabaseHandle db(path);
            found = DatabaseStart::run(db, folder.archives);
        }
        QCOMPARE(kindsOf(found), steps);
        QVERIFY2(folder.holds(archived), qPrintable(folder.archived().join(QLatin1Char(' '))));

        // Told once, the file as it was found at its place in Archives.
        const QVector<DatabaseStart::Step> told = DatabaseStart::toTell(found);
        QCOMPARE(told.size(), 1);
        const DatabaseStart::Step& step = told.first();
        QCOMPARE(step.path, source);
        QCOMPARE(readFile(step.to), bytes);
        QCOMPARE(step.to == to, moved);
        QCOMPARE(step.mark == mark, moved);
        QCOMPARE(QFileInfo::exists(mark), moved);
        QVERIFY(!QFileInfo::exists(source) || !journal);
        if (!journal && moved)
            QCOMPARE(step.error.errorCode, 1113);
        DatabaseStart::told(told);
        QVERIFY(!QFileInfo::exists(step.mark));
        QCOMPARE(readFile(step.to), bytes);
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
    }

    // Another program of the user's exchanges Archives or Temp with a link
    // to Documents over and over while the start archives kelm.db or keeps
    // it before an untied journal: nothing, whole or in the making, lands
    // in Documents, and what a call says it made is whole, private to the
    // user, in the folder it held (found wherever the exchanges left it).
    void neverThroughALinkPutMidway_data()
    {
        QTest::addColumn<QString>("exchanged");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("tries");
        QTest::newRow("Archives, an archive") << "Archives" << false << 40;
        QTest::newRow("Temp, an archive") << "Temp" << false << 40;
        QTest::newRow("Archives, kept before an untied journal") << "Archives" << true << 20;
    }

    void neverThroughALinkPutMidway()
    {
        QFETCH(QString, exchanged);
        QFETCH(bool, kept);
        QFETCH(int, tries);
        DataFolder folder;
        const QString journal = folder.db + QStringLiteral("-journal");
        if (kept) {
            QVERIFY(makeDatabase(folder.db, QDir(folder.home).filePath(QStringLiteral("older.db"))));
            QVERIFY(KilledWriter::run(folder.db, QStringLiteral("UPDATE Marker SET x = -x")));
            QVERIFY(KilledWriter::hotLooking(journal));
        } else {
            QVERIFY(makeOlder(folder.db, QStringLiteral("4.1.1r")));
        }
        const QByteArray before = readFile(folder.db);
        const QByteArray journalBefore = kept ? readFile(journal) : QByteArray();
        const int tables = kept ? 0 : count(folder.db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
        QVERIFY(kept || tables > 0);
        QVERIFY(OwnFolder::make(QDir(folder.home).filePath(QStringLiteral("Temp"))).isEmpty());
        QTemporaryDir documents;
        FolderExchanger exchanger(QDir(folder.home).filePath(exchanged), documents.path());

        // Where a file told as `path` stands once the exchanges pause: the
        // folders that took the exchanged one's place hold what the start
        // made in them.
        const auto located = [&](const QString& path) {
            const QString name = QFileInfo(path).fileName();
            const QStringList places = QFileInfo(path).path() == QDir(folder.home).filePath(exchanged)
                                           ? exchanger.places()
                                           : QStringList{QFileInfo(path).path()};
            for (const QString& place : places) {
                const QString at = QDir(place).filePath(name);
                if (QFileInfo(at).isFile() && !QFileInfo(at).isSymLink())
                    return at;
            }
            return QString();
        };
        const auto privateFile = [](const QString& path) {
            struct stat st;
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0777) == 0600;
        };
        int leftInDocuments = 0;
        int toldNotThere = 0;
        int unmarked = 0;
        int done = 0;
        // Until one was done, where the exchanges had every try fail.
        int tried = 0;
        for (; tried < tries || (done == 0 && tried < 10 * tries); ++tried) {
            QString to;
            QString with;
            // On a busy machine the exchanges can make every try fail:
            // then every other try runs between them, so that what a done
            // step tells is checked too.
            const bool calm = tried >= tries && done == 0 && tried % 2 == 1;
            if (calm)
                exchanger.pause();
            if (kept) {
                QVERIFY(writeFile(folder.db, before));
                QVERIFY(writeFile(journal, journalBefore));
                for (const QString& made : {LocalSearch::searchFileOf(folder.db),
                                            LocalSearch::searchFileOf(folder.db) + QStringLiteral("-journal")})
                    QFile::remove(made);
                QVector<DatabaseStart::Step> steps;
                {
                    DatabaseHandle db(folder.db);
                    steps = DatabaseStart::run(db, folder.archives);
                }
                for (const DatabaseStart::Step& step : qAsConst(steps))
                    if (step.kind == Kind::JournalKept && !step.earlier) {
                        to = step.to;
                        with = step.with;
                        // Played only once its mark was kept.
                        if (kindsOf(steps).last() != QLatin1String("journals failed"))
                            unmarked += step.mark.isEmpty() ? 1 : 0;
                    }
                // An earlier try's mark that the exchanges kept from its
                // removal: its copy of the same file is gone on from.
                bool resumed = false;
                for (const DatabaseStart::Step& step : qAsConst(steps))
                    resumed = resumed || (step.kind == Kind::JournalKept && step.earlier);
                DatabaseStart::told(steps);
                // Played only once kept; else kelm.db and its journal as
                // they were.
                if (to.isEmpty() && !resumed) {
                    QCOMPARE(kindsOf(steps).value(kindsOf(steps).size() - 1), QStringLiteral("journals failed"));
                    QCOMPARE(readFile(folder.db), before);
                    QCOMPARE(readFile(journal), journalBefore);
                }
            } else {
                DatabaseHandle db(folder.db);
                if (!db.archiveDatabase(folder.archives, &to).isOk())
                    to.clear();
            }
            if (calm)
                exchanger.resume();
            exchanger.pause();
            const QStringList strays =
                QDir(documents.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            if (!strays.isEmpty()) {
                ++leftInDocuments;
                for (const QString& stray : strays)
                    QFile::remove(QDir(documents.path()).filePath(stray));
            }
            if (!to.isEmpty()) {
                ++done;
                const QString copy = located(to);
                const QString journalCopy = kept ? located(with) : QString();
                const bool whole = !copy.isEmpty() && privateFile(copy)
                                   && (kept ? readFile(copy) == before && !journalCopy.isEmpty()
                                                  && privateFile(journalCopy) && readFile(journalCopy) == journalBefore
                                            : count(copy, "SELECT count(*) FROM sqlite_master WHERE type = 'table'")
                                                  == tables);
                toldNotThere += whole ? 0 : 1;
            }
            exchanger.resume();
        }
        exchanger.stop();
        QCOMPARE(unmarked, 0);
        QVERIFY2(leftInDocuments == 0 && toldNotThere == 0,
                 qPrintable(QStringLiteral("%1 of %2 tries left files in Documents; %3 of %4 done told a file that "
                                           "is not whole, or not in the folder it held")
                                .arg(leftInDocuments)
                                .arg(tried)
                                .arg(toldNotThere)
                                .arg(done)));
        QVERIFY(done > 0);
        // No copy is left in the making, in Temp or where it went.
        const QString temp = QDir(folder.home).filePath(QStringLiteral("Temp"));
        for (const QString& place : exchanged == QLatin1String("Temp") ? exchanger.places() : QStringList{temp})
            QCOMPARE(QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                     QStringList());
    }

    // Everything the start keeps (journals and logs set aside, copies
    // before a play, played files, archives) is stored so that a user's
    // look at any of it (SQLite's own open, a table read) changes nothing:
    // no kept journal or log is played, checkpointed or deleted, whatever
    // file is opened. Each row ends with what Archives holds.
    void aLookChangesNothingKept_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("archived");
        QTest::newRow("a journal beside a missing kelm.db")
            << "orphan journal" << QStringList{".orphanJournal-", "orphanJournal-"};
        QTest::newRow("a journal beside an empty kelm.db")
            << "orphan journal, empty file"
            << QStringList{".orphanJournal-", ".unknownDb-", "archiveDb-", "orphanJournal-", "unknownDb-"};
        QTest::newRow("a -wal beside a missing kelm.db") << "orphan log" << QStringList{".orphanWal-", "orphanWal-"};
        QTest::newRow("a journal beside an older copy of kelm.db")
            << "foreign journal" << QStringList{".foreignJournal-", "foreignJournal-"};
        QTest::newRow("the -wal of a copy beside kelm.db in rollback mode")
            << "foreign log" << QStringList{".foreignWal-", "foreignWal-", "foreignWal-"};
        QTest::newRow("a copy's journal, played and checked")
            << "changed since" << QStringList{".beforeJournal-", "beforeJournal-", "beforeJournal-"};
        QTest::newRow("a copy's journal, put back")
            << "deleted since" << QStringList{".beforeJournal-", "beforeJournal-", "beforeJournal-", "playedJournal-"};
        QTest::newRow("a fork's -wal, checkpointed and checked")
            << "fork wal" << QStringList{".beforeWal-", "beforeWal-", "beforeWal-", "beforeWal-"};
        QTest::newRow("another program's -wal, put back")
            << "other wal" << QStringList{".beforeWal-", "beforeWal-", "beforeWal-", "beforeWal-"};
        QTest::newRow("an older schema, archived") << "older schema" << QStringList{".archiveDb-", "archiveDb-"};
    }

    void aLookChangesNothingKept()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, archived);
        DataFolder folder;
        QVERIFY(makeKept(fixture, folder.db, folder.home));
        {
            DatabaseHandle db(folder.db);
            DatabaseStart::run(db, folder.archives);
        }
        QVERIFY2(folder.holds(archived), qPrintable(folder.archived().join(QLatin1Char(' '))));
        QVERIFY2(!pairedNames(folder.archived()), qPrintable(folder.archived().join(QLatin1Char(' '))));
        QCOMPARE(whatALookChanges(folder.archives), QString());
    }

    // Archives as the last version left it (a journal, log or -shm beside a
    // copy under the name SQLite pairs with it; a mark naming it): the next
    // start renames each, and tells it once; the marks of untold steps
    // follow, and a look changes nothing from then on.
    void oldPairsRenamed_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("told");
        QTest::addColumn<int>("renamed");
        QTest::newRow("a copy and its journal, untold") << "changed since" << false << 1;
        QTest::newRow("a copy, its log and -shm, told") << "fork wal" << true << 2;
        QTest::newRow("a journal beside a missing kelm.db, untold") << "orphan journal" << false << 1;
        QTest::newRow("a log and its -shm of another file, untold") << "foreign log" << false << 2;
    }

    void oldPairsRenamed()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, told);
        QFETCH(int, renamed);
        DataFolder folder;
        QVERIFY(makeKept(fixture, folder.db, folder.home));
        const auto start = [&folder] {
            DatabaseHandle db(folder.db);
            return DatabaseStart::run(db, folder.archives);
        };
        const QVector<DatabaseStart::Step> first = DatabaseStart::toTell(start());
        QCOMPARE(first.size(), 1);
        if (told)
            DatabaseStart::told(first);
        QVERIFY(toOldNames(folder.archives));
        const QMap<QString, QByteArray> old = hashes(folder.archives);
        QCOMPARE(QStringList(old.keys()).filter(QRegularExpression(QStringLiteral("^[^.].*\\.db-(journal|wal|shm)$"))).size(), renamed);

        const QVector<DatabaseStart::Step> found = start();
        QVector<DatabaseStart::Step> renames;
        for (const DatabaseStart::Step& step : found)
            if (step.kind == Kind::KeptRenamed)
                renames.append(step);
        QCOMPARE(renames.size(), renamed);
        for (const DatabaseStart::Step& step : qAsConst(renames)) {
            QVERIFY(step.tell);
            QVERIFY2(!QFileInfo::exists(step.path) && QFileInfo(step.to).path() == folder.archives, qPrintable(step.to));
            QCOMPARE(hashes(folder.archives).value(QFileInfo(step.to).fileName()),
                     old.value(QFileInfo(step.path).fileName()));
        }
        QVERIFY2(!pairedNames(folder.archived()), qPrintable(folder.archived().join(QLatin1Char(' '))));
        const QVector<DatabaseStart::Step> shown = DatabaseStart::toTell(found);
        QCOMPARE(shown.size(), renamed + (told ? 0 : 1));
        if (!told) {
            // The earlier step names the files as they stand now, and so
            // does its mark, named after what it tells of.
            const DatabaseStart::Step& earlier = shown.first();
            QVERIFY(earlier.earlier);
            QCOMPARE(earlier.to, first.first().to);
            QCOMPARE(earlier.with, first.first().with);
            QCOMPARE(earlier.also, first.first().also);
            for (const QString& path : {earlier.to, earlier.with, earlier.also})
                QVERIFY2(path.isEmpty() || QFileInfo(path).isFile(), qPrintable(path));
            QCOMPARE(QFileInfo(earlier.mark).fileName(),
                     QStringLiteral(".%1.untold").arg(QFileInfo(earlier.to).fileName()));
            for (const DatabaseStart::Step& step : qAsConst(renames))
                QVERIFY(!readFile(earlier.mark).contains(QFileInfo(step.path).fileName().toUtf8()));
        }
        QCOMPARE(whatALookChanges(folder.archives), QString());
        // Told once.
        DatabaseStart::told(shown);
        QVERIFY(DatabaseStart::toTell(start()).isEmpty());
    }

    // A keep killed before its copies were whole left them under their
    // passing names (the copy of kelm.db stays so until what goes beside it
    // is whole): the next start removes them, with what was kept beside a
    // copy never made whole, and keeps anew before it plays.
    void killedKeepLeavesNoPartialCopy_data()
    {
        QTest::addColumn<QStringList>("left");
        QTest::newRow("killed in the copy of kelm.db")
            << QStringList{".beforeJournal-1000.db.untold", ".beforeJournal-1000.db.partial"};
        QTest::newRow("killed in the copy of its journal")
            << QStringList{".beforeJournal-1000.db.untold", ".beforeJournal-1000.db.partial",
                           ".beforeJournal-1000.journal.partial"};
        QTest::newRow("killed before the copy of kelm.db had its name")
            << QStringList{".beforeJournal-1000.db.untold", ".beforeJournal-1000.db.partial",
                           "beforeJournal-1000.journal"};
        QTest::newRow("killed in the copy of the played file") << QStringList{".playedJournal-1000.db.partial"};
    }

    void killedKeepLeavesNoPartialCopy()
    {
        QFETCH(QStringList, left);
        DataFolder folder;
        QVERIFY(makeUntiedPlay(QStringLiteral("changed since"), folder.db, folder.home));
        const QByteArray before = readFile(folder.db);
        const QByteArray journal = readFile(folder.db + QStringLiteral("-journal"));
        for (const QString& name : qAsConst(left)) {
            const QString at = QDir(folder.archives).filePath(name);
            QByteArray bytes = name.contains(QLatin1String("journal.")) ? journal : before;
            if (name.endsWith(QLatin1String(".untold")))
                bytes = "kind=journal%20kept\nfrom=" + folder.db.toUtf8().toPercentEncoding() + "\nwhy=kept%20counter\n"
                        "with=" + QDir(folder.archives).filePath(QStringLiteral("beforeJournal-1000.journal")).toUtf8().toPercentEncoding()
                        + "\npending=check\n";
            else if (name.endsWith(QLatin1String(".partial")) && left.size() == 2)
                bytes = bytes.left(bytes.size() / 2);
            QVERIFY(writeFile(at, bytes));
        }
        QVector<DatabaseStart::Step> found;
        {
            DatabaseHandle db(folder.db);
            found = DatabaseStart::run(db, folder.archives);
        }
        QCOMPARE(kindsOf(found), (QStringList{"journal kept", "checked", "schema", "search file", "initialised"}));
        QVERIFY2(folder.holds({".beforeJournal-", "beforeJournal-", "beforeJournal-"}),
                 qPrintable(folder.archived().join(QLatin1Char(' '))));
        QVERIFY2(folder.archived().filter(QStringLiteral("-1000.")).isEmpty(),
                 qPrintable(folder.archived().join(QLatin1Char(' '))));
        const QVector<DatabaseStart::Step> told = DatabaseStart::toTell(found);
        QCOMPARE(told.size(), 1);
        QCOMPARE(readFile(told.first().to), before);
        QCOMPARE(readFile(told.first().with), journal);
        QCOMPARE(summary(folder.db), QStringLiteral("30 meters, 0 changed, 3000 markers, 0 negative"));
    }

    // The played file's copy cut short at the put-back (a write the disk
    // refuses once its room was counted): nothing is written over kelm.db,
    // what is told names only files that stand (the kept copies, never
    // the played file), and the next start puts it back.
    void playedCopyCutShortAtThePutBack()
    {
        DataFolder folder;
        QVERIFY(makeUntiedPlay(QStringLiteral("deleted since"), folder.db, folder.home));
        const QByteArray before = readFile(folder.db);
        std::unique_ptr<FileSizeLimit> full;
        const qint64 limit = QFileInfo(folder.db).size() / 2;
        SqliteTunables::setStatementHook([&full, limit](SqliteConnection&, const QString& sql) {
            if (!full && sql.contains(QLatin1String("integrity_check")))
                full = std::make_unique<FileSizeLimit>(rlim_t(limit));
        });
        QVector<DatabaseStart::Step> found;
        QByteArray played;
        {
            DatabaseHandle db(folder.db);
            found = DatabaseStart::run(db, folder.archives);
            SqliteTunables::setStatementHook(nullptr);
            full.reset();
            played = readFile(folder.db);
        }
        QCOMPARE(kindsOf(found), (QStringList{"journal kept", "journals failed"}));
        QVERIFY2(found.last().detail.startsWith(QStringLiteral("Could not keep a copy of %1 in %2 before it is put back:")
                                                    .arg(folder.db, folder.archives)),
                 qPrintable(found.last().detail));
        QVERIFY(played != before);
        QVERIFY2(folder.holds({".beforeJournal-", "beforeJournal-", "beforeJournal-"}),
                 qPrintable(folder.archived().join(QLatin1Char(' '))));
        const QVector<DatabaseStart::Step> told = DatabaseStart::toTell(found);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().kind, Kind::JournalKept);
        QCOMPARE(told.first().played, QString());
        for (const QString& path : {told.first().to, told.first().with})
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QVERIFY(readFile(told.first().mark).contains("kind=journal%20kept\n"));

        QVector<DatabaseStart::Step> again;
        {
            DatabaseHandle db(folder.db);
            again = DatabaseStart::run(db, folder.archives);
        }
        QCOMPARE(kindsOf(again), (QStringList{"earlier journal kept", "journal put back", "checked", "schema",
                                              "search file", "initialised"}));
        QCOMPARE(summary(folder.db), QStringLiteral("30 meters, 0 changed, 1500 markers, 0 negative"));
        for (const DatabaseStart::Step& step : DatabaseStart::toTell(again))
            for (const QString& path : {step.to, step.with, step.also, step.played})
                QVERIFY2(path.isEmpty() || QFileInfo(path).isFile(), qPrintable(path));
    }

    // A start killed on entering each writing call of its keep, play,
    // check and put-back of an untied journal or log, then the next start:
    // kelm.db is whole, with every meter, and is the file as it was kept
    // (a play that fails the check) or the checked play.
    void killedStart_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("putBack");
        QTest::newRow("a journal") << "deleted since" << true;
        QTest::newRow("a log") << "other wal" << true;
        QTest::newRow("a journal checked sound") << "changed since" << false;
        QTest::newRow("a log checked sound") << "fork wal" << false;
    }

    void killedStart()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, putBack);
        const QString child = qEnvironmentVariable("KELM_KILLED_START");
        if (!child.isEmpty())
            return runKilledStart(child);
        QTemporaryDir base;
        const QString made = base.filePath(QStringLiteral("made"));
        const QString fixtureHome = base.filePath(QStringLiteral("fixture"));
        QVERIFY(QDir().mkpath(made) && QDir().mkpath(QDir(fixtureHome).filePath(QStringLiteral("Archives"))));
        QVERIFY(makeUntiedPlay(fixture, QDir(made).filePath(QStringLiteral("kelm.db")), made));
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            const QString name = QStringLiteral("kelm.db") + QLatin1String(suffix);
            const QString from = QDir(made).filePath(name);
            if (QFileInfo::exists(from))
                QVERIFY(QFile::copy(from, QDir(fixtureHome).filePath(name)));
        }
        const QString kept = summaryAlone(QDir(fixtureHome).filePath(QStringLiteral("kelm.db")));
        QVERIFY2(kept.startsWith(QLatin1String("30 meters")), qPrintable(kept));
        int run = 0;
        // A fresh data folder as the fixture is.
        const auto fresh = [&] {
            const QString home = base.filePath(QStringLiteral("run-%1").arg(++run));
            QDir().mkpath(QDir(home).filePath(QStringLiteral("Archives")));
            for (const QString& name : QDir(fixtureHome).entryList(QDir::Files | QDir::Hidden))
                QFile::copy(QDir(fixtureHome).filePath(name), QDir(home).filePath(name));
            return home;
        };

        // The whole start once, its writing calls logged.
        const QString whole = fresh();
        const QString log = base.filePath(QStringLiteral("writes.log"));
        long writes = 0;
        QVERIFY(startKilledAt(whole, 0, log, &writes));
        const QString played = summary(QDir(whole).filePath(QStringLiteral("kelm.db")));
        QCOMPARE(played == kept, putBack);
        const QVector<long> points = killPoints(log, QDir(whole).filePath(QStringLiteral("Archives")));
        QVERIFY2(points.size() > 20, qPrintable(QString::number(points.size())));

        QStringList lost;
        for (const long at : points) {
            const QString home = fresh();
            const QString path = QDir(home).filePath(QStringLiteral("kelm.db"));
            QVERIFY(startKilledAt(home, at, QString()));
            QVector<DatabaseStart::Step> found;
            {
                DatabaseHandle db(path);
                found = DatabaseStart::run(db, QDir(home).filePath(QStringLiteral("Archives")));
            }
            const QString stopped = !found.isEmpty() && DatabaseStart::stops(found.last().kind)
                                        ? kindName(found.last().kind) + QLatin1Char(' ') + found.last().detail
                                              + found.last().error.toString()
                                        : QString();
            const QString check = IntegrityCheck::of(path);
            const QString rows = summary(path);
            if (!stopped.isEmpty() || check != QLatin1String("ok") || (rows != kept && rows != played))
                lost << QStringLiteral("%1 (%2): %3, %4 %5")
                            .arg(at)
                            .arg(readFile(log).split('\n').value(int(at) - 1).constData(), check, rows, stopped);
        }
        qInfo().noquote() << fixture << ":" << points.size() << "kill points of" << writes << "writing calls,"
                          << points.size() - lost.size() << "recovered whole";
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(QLatin1Char('\n'))));
    }
};

KELM_TEST_GUILESS_MAIN(TestDatabaseStart)
#include "tst_databasestart.moc"
