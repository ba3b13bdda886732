#include "app/KelmCore.h"

#include "app/KelmPreferencesFile.h"
#include "core/OwnFolder.h"
#include "core/SigActionListener.h"
#include "database/LocalSearch.h"
#include "database/StaleSuperJournals.h"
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

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString appDataFile(const QString& name)
{
    return QDir(KelmCore::appDataPath()).filePath(name);
}

// What the program puts in Temp: the sync jobs' copies with their journals
// and the copies' files beside them, the lock of an import, the firmware
// updater's staged files and the schema picture. Nothing else there is
// removed.
bool isTempName(const QString& name)
{
    static const QRegularExpression names(QStringLiteral(
        "^(tmpDb-[0-9]+\\.db(\\.[A-Za-z0-9]{6})?(-journal|-wal|-shm|-mj[0-9A-Fa-f]+)?|kelmLockFile\\.lck"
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

// Whether the file at `path` opens for reading and writing as it stands
// (without blocking, following no link); the error text otherwise.
QString cannotOpen(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return QString();
    }
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The start's refusal of a kelm.db it could not read: the cause, as far as
// it shows, and what to do. Nothing of the files was changed.
ErrorCodeString unreadableDatabase(const QString& dbPath, const ErrorCodeString& read)
{
    const QString db = QDir::toNativeSeparators(dbPath);
    const QString journal = dbPath + QStringLiteral("-journal");
    using Failure = DatabaseHandle::FailedRead;
    const Failure failure = DatabaseHandle::failedRead(read);
    QString text;
    if (failure == Failure::Held) {
        text = QCoreApplication::translate("KelmCore",
                                           "Cannot read the database %1: another program holds it (%2). Close that "
                                           "program (a database tool or a backup, say), then start again.")
                   .arg(db, read.toString());
    } else if (failure == Failure::CannotOpen && QFileInfo::exists(journal) && !cannotOpen(journal).isEmpty()) {
        text = QCoreApplication::translate("KelmCore",
                                           "Cannot read the database %1: its journal %2 holds a change that was not "
                                           "finished, and it cannot be opened (%3). It may belong to another user "
                                           "(after a run with sudo, say): give it back to your user, then start "
                                           "again. Do not delete it: the database needs it.")
                   .arg(db, QDir::toNativeSeparators(journal), cannotOpen(journal));
    } else if (failure == Failure::CannotOpen && !cannotOpen(dbPath).isEmpty()) {
        text = QCoreApplication::translate("KelmCore",
                                           "Cannot read the database %1: it cannot be opened (%2). It may belong to "
                                           "another user: give it back to your user, then start again.")
                   .arg(db, cannotOpen(dbPath));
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
    else if (!(archivesMade = OwnFolder::make(archives)).isEmpty())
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
    if (!initError.isOk())
        showErrorPopup(initError);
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
    // folder is set aside (a link loses its name alone).
    const QString temp = appDataFile(QStringLiteral("Temp"));
    OwnFolder::removeNames(temp, isTempName);
    const QString made = OwnFolder::make(temp);
    if (!made.isEmpty())
        qWarning().noquote() << Q_FUNC_INFO << made;

    const QString dbPath = db.getDbPath();
    // The user's kelm.db: its connections attach its search file.
    LocalSearch::registerSearch();
    LocalSearch::useSearchFile(dbPath);
    // kelm.db's journal is the user's data's: what stands in its name and
    // is no journal (a FIFO would hang every connection) stops the start,
    // and is never removed.
    const QString notAJournal = StaleSuperJournals::notAJournal(dbPath);
    if (!notAJournal.isEmpty()) {
        initError = ErrorCodeString(
            103, QCoreApplication::translate("KelmCore", "Cannot open the database: ") + notAJournal);
        qWarning().noquote() << Q_FUNC_INFO << initError.toString();
        return;
    }
    // Left by a commit that was killed, before any connection opens.
    for (const QString& removed : StaleSuperJournals::remove({dbPath, LocalSearch::searchFileOf(dbPath)}))
        qInfo().noquote() << Q_FUNC_INFO << "Removed a stale super-journal:" << QFileInfo(removed).fileName();
    const QString archives = appDataFile(QStringLiteral("Archives"));
    // A read that could not be made stops the start: kelm.db and its journal
    // stay as they are, and another program's commits go to the user's file.
    const char* const signature = Q_FUNC_INFO;
    const auto stopUnread = [this, &dbPath, signature](const ErrorCodeString& read) {
        db.close();
        qWarning().noquote() << signature << "The database could not be read:" << read.toString();
        initError = unreadableDatabase(dbPath, read);
        qWarning().noquote() << signature << initError.toString();
    };
    if (QFile::exists(dbPath)) {
        ErrorCodeString failedRead;
        const Version found = db.getSchemaVersion(&failedRead);
        if (!failedRead.isOk())
            return stopUnread(failedRead);
        if (found != DatabaseHandle::CURRENT_SCHEMA_VERSION) {
            qInfo().noquote() << Q_FUNC_INFO << "Found old DB, creating archive";
            bool plain = false;
            QString archived;
            const ErrorCodeString result = db.archiveDatabase(archives, &archived, &plain);
            if (!result.isOk()) {
                qWarning().noquote() << "Failed to archive old db file: " + result.errorString;
                initError = ErrorCodeString(103, result.errorString);
            } else if (plain) {
                qInfo().noquote() << Q_FUNC_INFO << "SQLite cannot open the file as a database: archived as a plain "
                                                    "copy of its bytes,"
                                  << QFileInfo(archived).fileName();
            }
        } else if (!db.checkSchema().isOk()) {
            qInfo().noquote() << Q_FUNC_INFO << "Found DB with bad schema, creating archive";
            db.archiveDatabase(archives);
        }
    }

    if (initError.isOk())
        initError = db.initDatabase();
    if (initError.errorCode == 1113 || initError.errorCode == 1114) {
        qInfo().noquote() << Q_FUNC_INFO << "Failed to update old DB with err:" << initError.toString();
        // A file of a schema this program does not know is the user's data
        // all the same: set aside beside the archive, never deleted.
        QString setAside;
        const ErrorCodeString moved = db.setAsideDatabase(archives, &setAside);
        if (!moved.isOk()) {
            qWarning().noquote() << Q_FUNC_INFO << moved.toString();
            initError = ErrorCodeString(103, moved.errorString);
            return;
        }
        qWarning().noquote() << Q_FUNC_INFO << "The database of an unknown schema was set aside as" << setAside;
        initError = db.initDatabase();
        if (!initError.isOk())
            qInfo().noquote() << Q_FUNC_INFO << "Failed to update old DB again with err:" << initError.toString();
    } else if (DatabaseHandle::isFailedRead(initError)) {
        return stopUnread(initError);
    } else if (!initError.isOk()) {
        qInfo().noquote() << Q_FUNC_INFO << "Failed to update old DB with err:" << initError.toString();
    }

    // Reads through a parent's key; a failure only costs speed.
    if (initError.isOk()) {
        db.createLocalIndexes();
        // The listing searches' tables, made (or refilled) in the background;
        // until they are whole the searches run their templates.
        searchBuilder = std::make_unique<BackgroundBuilder>(dbPath, LocalSearch::build());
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
        setUserPreferences(prefs, eLambda());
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
