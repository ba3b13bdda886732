#include "database/DatabaseHandle.h"

#include "core/AtomicFileWrite.h"
#include "core/HeldFolder.h"
#include "core/OwnFolder.h"
#include "database/SqlTemplate.h"
#include "database/sqlite/KeptNames.h"
#include "database/sqlite/FileLooks.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteLibrary.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTime>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ReadUser | QFileDevice::WriteUser;

// The names every run opens through SQLite in the data folder: kelm.db and
// its search file (their journals' "-journal" is within
// SqliteLibrary::databasePathBytes()), and the super-journal of a commit to
// both, "kelm.db-mj" + 9 hex digits, which SQLite reads back out of a
// journal only when it fits its file layer's limit (8 bytes above the
// database's).
struct SqliteName
{
    const char* name;
    int beyond; // bytes past databasePathBytes() the name may take
};
constexpr SqliteName kSqliteNames[] = {
    {"kelm.db", 0},
    {"kelm-search.db", 0},
    {"kelm.db-mj012345678", 8},
};
// The longest name made there by plain calls, bound by the system's path
// limit (PATH_MAX, 4096 with its NUL): the search file's journal set aside,
// "kelm-search.db.foreign-<yyyyMMdd-HHmmss>-<n>-journal". The others are
// shorter: "Archives/unknownDb-<ms>.db-journal", "Archives/networkSync-<ms>.db",
// "Temp/tmpDb-<ms>.db.XXXXXX-journal", "Logs/Log_<yyyy-MM-dd_HH-mm-ss_zzz>.log",
// "userPrefs.json" and "CustomHlnCodes.csv" with a temporary suffix of 7.
// The copies made through SQLite below Archives check their own path when
// they are made; an archive's copy in Temp is reached through the folder's
// descriptor.
constexpr const char* kLongestPlainName = "kelm-search.db.foreign-20270101-000000-99-journal";
constexpr int kPathMax = 4096;

QString unknownSchema(const QString& reason)
{
    return QStringLiteral("Unknown schema. Can't update: ") + reason;
}

// The clean-up every initialisation runs, its known loads bound from the
// load-point codes.
SqlStatement cleanUpStatement()
{
    QVector<QVariant> codes;
    for (const QString& code : TestSetup::loadPointCodes())
        codes.append(code);
    return SqlTemplate(SqlScripts::read(DatabaseHandle::helperScriptPath() + QStringLiteral("CleanDB.sql")))
        .values(QStringLiteral("${LOAD_POINT_CODES}"), codes)
        .build();
}

} // namespace

const Version DatabaseHandle::CURRENT_SCHEMA_VERSION(4, 1, 12, 'r');
const Version DatabaseHandle::OLDEST_UPGRADABLE_VERSION(4, 1, 1, 'r');

// --- Schema --------------------------------------------------------------

Version DatabaseHandle::getSchemaVersion(ErrorCodeString* failedRead)
{
    if (failedRead)
        *failedRead = ErrorCodeString();
    // A file without the table answers with SQLite's plain error; a read
    // that could not be made is no answer.
    const auto failed = [failedRead](const ErrorCodeString& result) {
        if (!isFailedRead(result))
            return false;
        if (failedRead)
            *failedRead = result;
        return true;
    };
    KeyValueArray rows;
    ErrorCodeString result = querySqlite3(QStringLiteral("SELECT * FROM Version"), &rows);
    if (result.errorCode == 0) {
        if (rows.isEmpty())
            return Version();
        return Version::fromString(rows.first().value(QStringLiteral("schemaVersion")));
    }
    if (failed(result))
        return Version();
    rows.clear();
    result = querySqlite3(QStringLiteral("SELECT * FROM Versions"), &rows);
    if (failed(result) || result.errorCode != 0 || rows.isEmpty())
        return Version();
    return Version::fromString(rows.first().value(QStringLiteral("schemaVersion")) + QLatin1Char('r'));
}

DatabaseHandle::FailedRead DatabaseHandle::failedRead(const ErrorCodeString& error)
{
    // 101: the file is gone.
    if (error.errorCode == 101)
        return FailedRead::CannotOpen;
    if (error.errorCode <= 1000 || error.errorCode >= 1000 + 256)
        return FailedRead::None;
    switch (error.errorCode - 1000) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FailedRead::Held;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return FailedRead::CannotOpen;
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_NOLFS:
        return FailedRead::Disk;
    case SQLITE_CORRUPT:
        return FailedRead::Damaged;
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
        return FailedRead::Other;
    default:
        return FailedRead::None;
    }
}

bool DatabaseHandle::hasSqliteHeader(const QString& path)
{
    const int fd = FileLooks::openRegular(path);
    if (fd < 0)
        return false;
    char first[16];
    const bool same = ::pread(fd, first, sizeof first, 0) == ssize_t(sizeof first) && FileLooks::isSqliteHeader(first);
    ::close(fd);
    return same;
}

ErrorCodeString DatabaseHandle::refusedHeader()
{
    const ErrorCodeString read = querySqlite3(QStringLiteral("PRAGMA main.schema_version"), nullptr);
    if ((read.errorCode != 1000 + SQLITE_NOTADB && read.errorCode != 1000 + SQLITE_FORMAT) || !hasSqliteHeader(dbPath_))
        return ErrorCodeString();
    return ErrorCodeString(1000 + SQLITE_CORRUPT,
                           QStringLiteral("it begins with SQLite's header, but SQLite refuses its header page: ")
                               + read.errorString);
}

ErrorCodeString DatabaseHandle::quickCheck()
{
    return runUnchecked([](SqliteConnection& c) { return c.quickCheck(); });
}

ErrorCodeString DatabaseHandle::integrityCheck()
{
    return runUnchecked([](SqliteConnection& c) { return c.integrityCheck(); });
}

QString DatabaseHandle::folderPathProblem(const QString& folder)
{
    const int bytes = QFile::encodeName(QDir(folder).absolutePath()).size();
    const int longest = SqliteLibrary::databasePathBytes();
    bool fits = bytes + 1 + int(qstrlen(kLongestPlainName)) < kPathMax;
    for (const SqliteName& name : kSqliteNames)
        fits = fits && bytes + 1 + int(qstrlen(name.name)) <= longest + name.beyond;
    if (fits)
        return QString();
    return QCoreApplication::translate("DatabaseHandle",
                                       "The data folder %1 cannot hold the database: its path is %2 bytes long, and "
                                       "with the names of the files kept there it would pass the %3 bytes that "
                                       "SQLite takes for a path. Set XDG_DATA_HOME to a shorter path, then start "
                                       "again.")
        .arg(QDir::toNativeSeparators(folder))
        .arg(bytes)
        .arg(longest);
}

QString DatabaseHandle::getDbName()
{
    KeyValueArray rows;
    if (querySqlite3(QStringLiteral("SELECT * FROM Version"), &rows).errorCode != 0 || rows.isEmpty())
        return QString();
    return rows.first().value(QStringLiteral("dbName"));
}

ErrorCodeString DatabaseHandle::checkSchema()
{
    return ErrorCodeString();
}

ErrorCodeString DatabaseHandle::runScript(const QString& path)
{
    return querySqlite3(SqlScripts::read(path), nullptr);
}

ErrorCodeString DatabaseHandle::initDatabase()
{
    const QFileInfo info(dbPath_);
    if (!info.exists() || info.size() == 0) {
        close();
        QFile::remove(dbPath_);
        QFile source(templateDatabasePath());
        if (source.open(QIODevice::ReadOnly) && writeFileAtomically(dbPath_, source.readAll()))
            QFile::setPermissions(dbPath_, kPrivateFile);
    }

    // A read that could not be made is returned as it is: it says nothing
    // of the schema.
    ErrorCodeString failedRead;
    Version v = getSchemaVersion(&failedRead);
    if (!failedRead.isOk())
        return failedRead;
    if (v == Version())
        return ErrorCodeString(1114, unknownSchema(QStringLiteral("the file holds no schema version")));
    if (v > CURRENT_SCHEMA_VERSION)
        return ErrorCodeString(1114, unknownSchema(QStringLiteral("schema %1 is newer than %2")
                                                       .arg(v.toString(), CURRENT_SCHEMA_VERSION.toString())));

    ErrorCodeString result;
    if (v == Version(4, 1, 3, 'A'))
        result = runScript(migrateScriptPath() + QStringLiteral("UpdateFrom_4.1.3A_to_4.1.3r.sql"));
    else if (v == Version(4, 1, 3, 'B'))
        result = runScript(migrateScriptPath() + QStringLiteral("UpdateFrom_4.1.3B_to_4.1.3r.sql"));
    if (result.errorCode != 0)
        return result;
    v = getSchemaVersion(&failedRead);
    if (!failedRead.isOk())
        return failedRead;

    if (v < OLDEST_UPGRADABLE_VERSION)
        return ErrorCodeString(1114, unknownSchema(QStringLiteral("schema %1 is older than %2, the oldest one this "
                                                                  "program upgrades")
                                                       .arg(v.toString(), OLDEST_UPGRADABLE_VERSION.toString())));

    // The chain, by the from-version of each script's name.
    QMap<quint32, QString> chainByVersion;
    QDirIterator it(buildScriptPath(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (!name.startsWith(QLatin1String("UpdateFrom_")))
            continue;
        const QString from = name.mid(11).section(QStringLiteral("_to_"), 0, 0);
        chainByVersion.insert(Version::fromString(from + QLatin1Char('r')).toUInt32(), name);
    }
    const QStringList chain = chainByVersion.values();

    while (v < CURRENT_SCHEMA_VERSION) {
        const QString prefix = QStringLiteral("UpdateFrom_") + v.toShortString() + QStringLiteral("_to_");
        QString script;
        for (const QString& name : chain) {
            if (name.startsWith(prefix)) {
                script = name;
                break;
            }
        }
        if (script.isEmpty())
            return ErrorCodeString(1114, unknownSchema(QStringLiteral("no upgrade from schema %1").arg(v.toString())));
        result = runScript(buildScriptPath() + script);
        if (result.errorCode != 0)
            return result;
        const Version next = getSchemaVersion(&failedRead);
        if (!failedRead.isOk())
            return failedRead;
        if (next <= v)
            return ErrorCodeString(1114, unknownSchema(QStringLiteral("%1 did not advance the schema").arg(script)));
        v = next;
    }

    result = checkSchema();
    if (result.errorCode != 0)
        return result;
    // The built-in sequences and the clean-up delete rows by what the file
    // holds: on a damaged file they would delete the user's. One
    // transaction, checked whole before it commits where it changed rows
    // (a lost write leaves pages that pass the quick check, and a table
    // whose indexes disagree with it); on damage it is rolled back and the
    // damage returned.
    return runInTransaction([this]() -> ErrorCodeString {
        const qint64 before = connection_->totalChanges();
        createDefaultSequences();
        const ErrorCodeString cleaned = querySqlite3(cleanUpStatement(), nullptr);
        if (cleaned.errorCode != 0)
            return cleaned;
        return connection_->totalChanges() == before ? ErrorCodeString() : integrityCheck();
    });
}

ErrorCodeString DatabaseHandle::verifySetDatabase(const QByteArray& bytes)
{
    QTemporaryFile temp(QDir(QDir::tempPath()).filePath(QStringLiteral("tempVerifySetDb-XXXXXX.db")));
    if (!temp.open())
        return ErrorCodeString(3, QStringLiteral("Could not create temporary database"));
    temp.write(bytes);
    temp.flush();
    ErrorCodeString result;
    {
        DatabaseHandle check(temp.fileName(), true);
        check.setDefensive(true);
        result = check.querySqlite3(QStringLiteral("SELECT count(*) FROM sqlite_master"), nullptr);
        if (result.errorCode == 0)
            result = check.checkSchema();
    }
    if (result.errorCode != 0)
        return result;
    close();
    QMutexLocker lock(&dbMutex());
    if (!writeFileAtomically(dbPath_, bytes))
        return ErrorCodeString(3, QStringLiteral("Could not overwrite database"));
    QFile::setPermissions(dbPath_, kPrivateFile);
    return ErrorCodeString();
}

ErrorCodeString DatabaseHandle::archiveDatabase(const QString& folder, QString* archivedPath, bool* plainCopy)
{
    if (plainCopy)
        *plainCopy = false;
    // Never through a link at the folder's name: one there loses its name
    // alone, and a real folder is made. The folder is held open from its
    // check to the copy's rename into it, so the copy lands there whatever
    // is put at its name meanwhile.
    const QString own = OwnFolder::make(folder);
    if (!own.isEmpty())
        return ErrorCodeString(100, QStringLiteral("Could not archive database: ") + own);
    const HeldFolder archives(folder);
    if (!archives.isOpen())
        return ErrorCodeString(100, QStringLiteral("Could not archive database: ") + archives.problem());
    const QString name = QStringLiteral("archiveDb-%1.db").arg(QDateTime::currentMSecsSinceEpoch());
    const QString target = archives.filePath(name);
    const auto failed = [&target](int code, const QString& why) {
        return ErrorCodeString(code, QStringLiteral("Could not archive database to %1: %2").arg(target, why));
    };
    if (archives.holds(name) || errno != ENOENT)
        return failed(3, QStringLiteral("File already exists: ") + target);
    // Told only where the path it names reaches the copy.
    const auto told = [&](const HeldFolder::Id& copy) {
        if (!archives.reaches(name, copy)) {
            archives.remove(name, copy);
            return failed(3, QStringLiteral("%1 was moved while the copy was made").arg(archives.path()));
        }
        if (archivedPath)
            *archivedPath = target;
        return ErrorCodeString();
    };

    // SQLite makes the copy in the data folder's Temp, held open as
    // Archives is: the file is made there, and SQLite reaches it and its
    // journal through the folder's descriptor.
    const QString tempPath = QFileInfo(dbPath_).dir().filePath(QStringLiteral("Temp"));
    const QString tempMade = OwnFolder::make(tempPath);
    if (!tempMade.isEmpty())
        return failed(100, tempMade);
    const HeldFolder temp(tempPath);
    if (!temp.isOpen())
        return failed(100, temp.problem());
    QString work;
    HeldFolder::Id workId;
    for (int tries = 0; tries < 100 && workId.isNull(); ++tries) {
        static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        work = QStringLiteral("ar-");
        for (int i = 0; i < 6; ++i)
            work += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        const int fd = temp.create(work, &workId);
        if (fd >= 0)
            ::close(fd);
        else if (errno != EEXIST)
            break;
    }
    if (workId.isNull())
        return failed(3, QStringLiteral("Could not create a file in ") + tempPath);
    // A copy that failed goes with its journal.
    bool renamed = false;
    const auto dropWork = qScopeGuard([&temp, &work, &workId, &renamed] {
        temp.remove(work + QStringLiteral("-journal"));
        if (!renamed)
            temp.remove(work, workId);
    });
    const QString workName = temp.heldName(work);
    ErrorCodeString result;
    if (!connection_)
        result = openDatabase();
    if (result.errorCode == 0) {
        QMutexLocker lock(&dbMutex());
        result = connection_->backupTo(workName);
    }
    // The search tables are local: a copy goes without them.
    if (result.errorCode == 0)
        result = stripLocalSearch(workName);
    close();
    if (result.errorCode == 1000 + SQLITE_NOTADB) {
        // No database SQLite can read: nobody commits to it through SQLite.
        // Its bytes go straight into the folder held, opened by its own name.
        QMutexLocker lock(&dbMutex());
        HeldFolder::Id copy;
        const QString copied = archives.copyIn(dbPath_, name, &copy);
        if (!copied.isEmpty())
            return failed(100, copied);
        const ErrorCodeString kept = told(copy);
        if (plainCopy)
            *plainCopy = kept.isOk();
        return kept;
    }
    if (result.errorCode != 0)
        return failed(result.errorCode, result.errorString);
    if (temp.idOf(work) != workId)
        return failed(3, QStringLiteral("the copy in %1 was replaced while it was made").arg(tempPath));
    if (!temp.moveTo(work, archives, name))
        return failed(3, QStringLiteral("Could not rename the copy to %1: %2")
                             .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    renamed = true;
    archives.sync();
    return told(workId);
}

ErrorCodeString DatabaseHandle::setAsideDatabase(const QString& folder, QString* setAsidePath,
                                                 const std::function<void(const QString&)>& before)
{
    close();
    const QString own = OwnFolder::make(folder);
    if (!own.isEmpty())
        return ErrorCodeString(100, QStringLiteral("Could not move %1: %2").arg(dbPath_, own));
    const HeldFolder held(folder);
    if (!held.isOpen())
        return ErrorCodeString(100, QStringLiteral("Could not move %1: %2").arg(dbPath_, held.problem()));
    const QString name = QStringLiteral("unknownDb-%1.db").arg(QDateTime::currentMSecsSinceEpoch());
    const QString target = held.filePath(name);
    QMutexLocker lock(&dbMutex());
    if (held.holds(name) || errno != ENOENT)
        return ErrorCodeString(100, QStringLiteral("Could not move %1 to %2").arg(dbPath_, target));
    if (before)
        before(target);
    // What SQLite would take for this file's journal goes with it, never to
    // the file that takes its place: all of them move, or none. Each goes
    // into the folder held, never through a link put at its name, and
    // stays only where the path told of reaches it. Beside the file set
    // aside it takes a name SQLite pairs with nothing: a look at the file
    // plays nothing into it.
    const QString base = name.chopped(3);
    const auto asideName = [&name, &base](const QString& suffix) {
        return suffix.isEmpty() ? name : KeptNames::beside(base, suffix);
    };
    QStringList moved;
    const auto back = [&]() {
        for (const QString& suffix : qAsConst(moved))
            held.moveOut(asideName(suffix), dbPath_ + suffix);
    };
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QString()}) {
        if (!suffix.isEmpty() && !QFileInfo::exists(dbPath_ + suffix) && !QFileInfo(dbPath_ + suffix).isSymLink())
            continue;
        const QString failed = held.moveIn(dbPath_ + suffix, asideName(suffix));
        if (!failed.isEmpty()) {
            back();
            return ErrorCodeString(100, QStringLiteral("Could not move %1 to %2: %3")
                                            .arg(dbPath_ + suffix, held.filePath(asideName(suffix)), failed));
        }
        moved.append(suffix);
    }
    held.sync();
    if (!held.reaches(name, held.idOf(name))) {
        back();
        return ErrorCodeString(100, QStringLiteral("Could not move %1 to %2: %3 was moved meanwhile")
                                        .arg(dbPath_, target, held.path()));
    }
    if (setAsidePath)
        *setAsidePath = target;
    return ErrorCodeString();
}

// --- Built-in sequences ------------------------------------------------------

namespace {

struct BuiltInTest
{
    TestSetup::TestType type;
    QString load;     // meter load, or the EVSE simulation test name
    double value;     // pulses (accuracy), seconds (drive) or EVSE current
    double seconds;   // EVSE duration
};

struct BuiltInSequence
{
    qint64 key;
    const char* name; // null: the key is only deleted
    Sequence::SEQUENCE_DEVICE_TYPE type;
    const char* service;
    double tolerance;
    const char* label;
    QVector<BuiltInTest> tests;
};

// Set A: the series-parallel sequences and the Trennic one; set B the
// three-phase and Quibex ones.
QVector<BuiltInTest> accuracy(const QStringList& loads, bool setA)
{
    QVector<BuiltInTest> tests;
    for (const QString& load : loads) {
        int pulses = 1;
        if (load == QLatin1String("CL") || (load == QLatin1String("PF") && setA))
            pulses = 3;
        else if (load == QLatin1String("FL") || load == QLatin1String("RFL"))
            pulses = 5;
        tests.append(BuiltInTest{TestSetup::MeterAccuracy, load, double(pulses), 0});
    }
    return tests;
}

QVector<BuiltInTest> drive(const QStringList& loads)
{
    QVector<BuiltInTest> tests;
    for (const QString& load : loads)
        tests.append(BuiltInTest{TestSetup::MeterDrive, load, 120.0, 0});
    return tests;
}

const QVector<BuiltInSequence>& builtInSequences()
{
    using S = Sequence;
    const QStringList three{"FL", "LL", "PF"};
    const QStringList five{"FL", "LL", "PF", "RFL", "RLL"};
    const BuiltInTest fl{TestSetup::EvseSimulation, QStringLiteral("FL"), -100.0, 120.0};
    const BuiltInTest ll10{TestSetup::EvseSimulation, QStringLiteral("LL"), -10.0, 900.0};
    const BuiltInTest ll60{TestSetup::EvseSimulation, QStringLiteral("LL"), -60.0, 900.0};
    const BuiltInTest adv{TestSetup::EvseSimulation, QStringLiteral("ADV"), 10.0, 900.0};
    QVector<BuiltInTest> siteScan{{TestSetup::SiteScanSimple, QString(), 0, 0},
                                  {TestSetup::CtRatioAndBurden, QString(), 0, 0}};
    siteScan += accuracy({"CL", "FL", "LL", "PF"}, true);
    static const QVector<BuiltInSequence> list{
        {-1, "DEFAULT SEQ FL, LL, PF ACCURACY - SP", S::VorelSeriesParallel, "Universal", 0.5,
         "Vorel Series Parallel - Accuracy", accuracy(three, true)},
        {-10, "DEFAULT SEQ FL, LL, PF, RFL, RLL ACCURACY - SP", S::VorelSeriesParallel, "SP 3-Wire, Residential", 0.5,
         "Vorel Series Parallel - Accuracy", accuracy(five, true)},
        {-2, "DEFAULT SEQ FL, LL, PF DRIVE - SP", S::VorelSeriesParallel, "Universal", 0.5,
         "Vorel Series Parallel - Drive", drive(three)},
        {-11, "DEFAULT SEQ FL, LL, PF, RFL, RLL DRIVE - SP", S::VorelSeriesParallel, "SP 3-Wire, Residential", 0.5,
         "Vorel Series Parallel - Drive", drive(five)},
        {-3, "DEFAULT SEQ FL, LL, PF ACCURACY - 3P", S::VorelThreePhase, "Universal", 0.5,
         "Vorel Three Phase - Accuracy", accuracy(three, false)},
        {-12, "DEFAULT SEQ FL, LL, PF, RFL, RLL ACCURACY - 3P", S::VorelThreePhase, "3-Wire, 1 Ph", 0.5,
         "Vorel Three Phase - Accuracy", accuracy(five, false)},
        {-4, "DEFAULT SEQ FL, LL, PF DRIVE - 3P", S::VorelThreePhase, "Universal", 0.5, "Vorel Three Phase - Drive",
         drive(three)},
        {-13, "DEFAULT SEQ FL, LL, PF, RFL, RLL DRIVE - 3P", S::VorelThreePhase, "3-Wire, 1 Ph", 0.5,
         "Vorel Three Phase - Drive", drive(five)},
        {-5, "DEFAULT SEQ SS, CL, RwB, FL, LL, PF", S::Cat7281, "Universal", 0.5, "CAT7281", siteScan},
        {-14, nullptr, S::Cat7281, "", 0, "", {}},
        {-19, "DEFAULT SEQ FL, LL, PF, RFL, RLL ACCURACY", S::Quibex, "3-Wire, 1 Ph", 0.5, "Quibex - Accuracy",
         accuracy(five, false)},
        {-6, "DEFAULT SEQ FL, LL - AC ACCEPTANCE", S::W7180, "AC", 1.0, "EVSE AC ACCEPTANCE", {fl, ll10}},
        {-7, "DEFAULT SEQ FL, LL - AC MAINTENANCE", S::W7180, "AC", 2.0, "EVSE AC MAINTENANCE", {fl, ll10}},
        {-8, "DEFAULT SEQ FL, LL - DC ACCEPTANCE", S::W7180, "DC", 1.0, "EVSE DC ACCEPTANCE", {fl, ll10}},
        {-9, "DEFAULT SEQ FL, LL - DC MAINTENANCE", S::W7180, "DC", 2.0, "EVSE DC MAINTENANCE", {fl, ll10}},
        {-15, "2024 NIST HB 44 AC ACCEPTANCE", S::W7180, "AC", 1.0, "2024 NIST HB 44 AC ACCEPTANCE", {ll10, fl}},
        {-16, "2024 NIST HB 44 AC MAINTENANCE", S::W7180, "AC", 2.0, "2024 NIST HB 44 AC MAINTENANCE", {ll10, fl}},
        {-17, "2025 NIST HB 44 AC ACCEPTANCE", S::W7180, "AC", 1.0, "2025 NIST HB 44 AC ACCEPTANCE", {adv, ll60, fl}},
        {-18, "2025 NIST HB 44 AC MAINTENANCE", S::W7180, "AC", 2.0, "2025 NIST HB 44 AC MAINTENANCE", {adv, ll60, fl}},
    };
    return list;
}

Sequence buildBuiltIn(const BuiltInSequence& b, const QDateTime& inserted)
{
    Sequence s;
    s.recordKey = b.key;
    s.sequenceName = QString::fromLatin1(b.name);
    s.deviceType = b.type;
    s.service = QString::fromLatin1(b.service);
    s.tolerance = b.tolerance;
    s.insertedDateTime = inserted;
    for (int i = 0; i < b.tests.size(); ++i) {
        const BuiltInTest& t = b.tests.at(i);
        TestSetup test;
        test.recordKey = b.key * 10 - i;
        test.sequenceKey = b.key;
        test.testIndex = i;
        test.testIterations = 1;
        test.testType = t.type;
        switch (t.type) {
        case TestSetup::MeterAccuracy:
            test.wfgSetupName = t.load;
            test.mtWeight = t.load == QLatin1String("FL") || t.load == QLatin1String("RFL") ? 3.0 : 1.0;
            test.mtTolerance = 0.5;
            test.mtMeasureType = TestSetup::Wh;
            test.mtTargetPulses = static_cast<int>(t.value);
            test.mtTag = test.getDefaultTag();
            break;
        case TestSetup::MeterDrive:
            test.wfgSetupName = t.load;
            test.mtTargetSeconds = t.value;
            test.mtTag = test.getDefaultTag();
            break;
        case TestSetup::EvseSimulation:
            test.evseTolerance = b.tolerance;
            test.evseSimTestName = t.load;
            test.evseSimTargetCurrent = t.value;
            test.evseSimTargetSeconds = t.seconds;
            test.evseSimTargetEnergy = 100.0;
            break;
        default:
            break;
        }
        test.insertedDateTime = inserted;
        s.setups.append(test);
    }
    return s;
}

// The stored rows are those `built` writes: the user who wrote them aside.
bool sameBuiltIn(const Sequence& stored, Sequence built)
{
    if (stored.recordKey != built.recordKey || stored.setups.size() != built.setups.size())
        return false;
    built.insertedBy = stored.insertedBy;
    for (int i = 0; i < built.setups.size(); ++i)
        built.setups[i].insertedBy = stored.setups.at(i).insertedBy;
    return stored == built;
}

} // namespace

void DatabaseHandle::createDefaultSequences()
{
    static const char* signature = "void DatabaseHandle::createDefaultSequences()";
    // Midnight of 1 January 1970 at UTC-5, older than every revision a user
    // saves: one instant in every time zone, the one the template holds, so
    // that a change of zone rewrites nothing and every file holds the same
    // rows (a sync finds nothing to send of them).
    static const QDateTime inserted(QDate(1970, 1, 1), QTime(5, 0), Qt::UTC);
    for (const BuiltInSequence& b : builtInSequences()) {
        const Sequence built = b.name ? buildBuiltIn(b, inserted) : Sequence();
        // One that stands as built is left as it is: a start on a sound file
        // changes no row.
        if (b.name && sameBuiltIn(getSequence(b.key), built))
            continue;
        if (deleteSequence(b.key).errorCode != 0 || !b.name)
            continue;
        if (getSequence(b.key).recordKey != 0)
            continue;
        const ErrorCodeString r = saveSequence(built);
        if (r.errorCode != 0)
            qWarning().noquote() << signature
                                 << QStringLiteral("Failed to save default sequence for %1: %2")
                                        .arg(QString::fromLatin1(b.label), r.errorString);
    }
}
