/*
 * Runs one sync job from the wait for kelm.db to the upload, with executeSyncProcess as the single
 * path through it. A step that fails there returns through finish, while a failed pass has to
 * report for itself. The passes work on two handles, localDb and tmpDb, and share counters that
 * are turned into percentages within the bands of setBands. Two values link the pass to the
 * upload: writeTotal decides whether there is one, and the fingerprint shows whether the
 * instrument's database is still the one that was read.
 */
#include "sync/device/DeviceSyncWorker.h"

#include "core/OwnFolder.h"
#include "core/UtcDateTimeScope.h"
#include "database/HeldFileWait.h"
#include "database/sharedfile/UntrustedDatabaseCheck.h"
#include "database/sqlite/SqliteTunables.h"
#include "protocol/JsonUnit.h"
#include "sync/TempDatabaseName.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QByteArray fingerprintOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Hashes the file as a stream, in the same hex form as fingerprintOf, so the two can be compared.
// An empty answer means the file could not be read; even an empty file has a digest of 64
// characters.
QByteArray fingerprintOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result().toHex();
}

QByteArray readFingerprint(const QString& tmpDbPath)
{
    QFile file(DeviceSyncWorker::fingerprintPath(tmpDbPath));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // A SHA-256 in hex takes 64 characters, so 128 bytes hold it with room for stray whitespace,
    // which is trimmed before the comparison.
    return file.read(128).trimmed();
}

bool writeFingerprint(const QString& tmpDbPath, const QByteArray& fingerprint)
{
    // QSaveFile replaces the target only in commit, so a failed write leaves the former
    // fingerprint in place. commit also returns false after a failed write, which is why the
    // result of write is not looked at.
    QSaveFile file(DeviceSyncWorker::fingerprintPath(tmpDbPath));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(fingerprint);
    return file.commit();
}

// Failures with an empty text would read as success.
QString failureText(const ErrorCodeString& error, const QString& step)
{
    if (!error.errorString.isEmpty())
        return error.errorString;
    // With step "Checking the device" and code 7 this gives "Checking the device failed with code
    // 7".
    return QStringLiteral("%1 failed with code %2").arg(step).arg(error.errorCode);
}

} // namespace

// Members are initialised in the order the header declares them: selectionMode must come before
// tmpDbPath, and tmpDbPath before tmpDb. The handle is given this->tmpDbPath because the parameter
// of the same name is empty in a full sync, where the path is generated.
DeviceSyncWorker::DeviceSyncWorker(const char* objectNamePrefix, const QString& localDbPath,
                                   const QString& deviceHost, bool deleteTmpDbAfter, int sequenceDeviceType,
                                   const QVector<int64_t>& sequenceKeys, const QVector<int64_t>& itemKeys,
                                   const QString& tmpDbPath)
    : ThreadedWorker(QString::fromLatin1(objectNamePrefix) + deviceHost)
    , sequenceKeys(sequenceKeys)
    , itemKeys(itemKeys)
    , jsonUnit(new JsonUnit(deviceHost, this))
    , selectionMode(!sequenceKeys.isEmpty() || !itemKeys.isEmpty() || !tmpDbPath.isEmpty())
    , localDbPath(localDbPath)
    , tmpDbPath(selectionMode ? tmpDbPath : TempDatabaseName::next())
    , deleteTmpDbAfter(deleteTmpDbAfter)
    , sequenceType(static_cast<Sequence::SEQUENCE_DEVICE_TYPE>(sequenceDeviceType))
    , localDb(localDbPath)
    , tmpDb(this->tmpDbPath)
{
    // Lets SyncCounts travel in a queued signal, from the worker's thread to a receiver in another
    // one.
    qRegisterMetaType<SyncCounts>();
    // The copy came from outside: opened defensively and integrity-checked.
    tmpDb.setDefensive(true);
}

DeviceSyncWorker::~DeviceSyncWorker() = default;

double DeviceSyncWorker::bandPercent(double base, double top, double done, double total)
{
    if (total <= 0.0)
        return top;
    // With base 20, top 40 and total 10, done 5 gives 30; done 12 would give 44 and is cut to 40.
    const double value = base + done / total * (top - base);
    return value >= top ? top : value;
}

QString DeviceSyncWorker::fingerprintPath(const QString& tmpDbPath)
{
    return tmpDbPath + QStringLiteral(".sha256");
}

const char* DeviceSyncWorker::className() const
{
    // metaObject() is virtual, so this names the derived family class. Translations are therefore
    // looked up in that class's context, and log signatures carry its name.
    return metaObject()->className();
}

QString DeviceSyncWorker::text(const char* source) const
{
    return QCoreApplication::translate(className(), source);
}

QString DeviceSyncWorker::conflictWarning() const
{
    return QStringLiteral("2 records with the same key and same inserted date time do not match! recordKey: ");
}

bool DeviceSyncWorker::holdsKey(DatabaseHandle& db, const QString& table, qint64 key)
{
    KeyValueArray rows;
    // A table name cannot be bound like the key, so it is quoted as an identifier with inner
    // quotes doubled: a"b becomes "a""b".
    const QString quoted = QString(table).replace(QLatin1Char('"'), QLatin1String("\"\""));
    const SqlStatement statement(QStringLiteral("SELECT recordKey FROM \"%1\" WHERE recordKey = ?").arg(quoted), {key});
    // A failed query gives false as well, so false does not prove that the row is absent.
    return db.querySqlite3(statement, &rows).errorCode == 0 && !rows.isEmpty();
}

QString DeviceSyncWorker::signatureOf(const QString& operation, const QString& arguments) const
{
    // The three-argument form of arg fills all places in one go, so a percent sign inside the
    // arguments is not taken for a place marker.
    return QStringLiteral("void %1::%2(%3)").arg(QLatin1String(className()), operation, arguments);
}

QString DeviceSyncWorker::preparingText() const
{
    return text("Preparing to update records in the Device database...");
}

void DeviceSyncWorker::emitProgress(const QString& msg, double percent)
{
    const qint64 now = clock();
    // After a report at 100 ms, one at 102 is dropped and one at 103 goes out. Since dropped texts
    // are not sent later, a report that must arrive goes through reportDirect or finish, which
    // neither check nor move this time.
    if (anyThrottledReport && now - lastThrottledReport < 3)
        return;
    anyThrottledReport = true;
    lastThrottledReport = now;
    emit syncProgressUpdate(msg, percent, SyncCounts());
}

void DeviceSyncWorker::reportDirect(const QString& msg, double percent)
{
    emit syncProgressUpdate(msg, percent, SyncCounts());
}

void DeviceSyncWorker::countExamined(const char* progressText)
{
    fetchCount += 1;
    emitProgress(text(progressText), bandPercent(fetchBandBase, fetchBandTop, fetchCount, fetchTotal));
}

void DeviceSyncWorker::countWritten(const char* progressText)
{
    writeCount += 1;
    emitProgress(text(progressText), bandPercent(writeBandBase, writeBandTop, writeCount, writeTotal));
}

void DeviceSyncWorker::setBands(double fetchBase, double fetchTop, double writeBase, double writeTop)
{
    fetchBandBase = fetchBase;
    fetchBandTop = fetchTop;
    writeBandBase = writeBase;
    writeBandTop = writeTop;
}

void DeviceSyncWorker::addSaved(const SyncTable& table)
{
    const int received = table.savedToLocal();
    switch (table.kind()) {
    case SyncTable::Kind::Item: counts.itemsReceived += received; break;
    case SyncTable::Kind::Result: counts.resultsReceived += received; break;
    case SyncTable::Kind::Other: counts.othersReceived += received; break;
    }
    // Received records are split by kind, sent ones are pooled: a Result table with 3 saved to
    // kelm.db and 2 to the copy adds 3 to resultsReceived and 2 to sent.
    counts.sent += table.savedToDevice();
}

void DeviceSyncWorker::reportPassFailure(const ErrorCodeString& error)
{
    // The 100 makes this the job's last report, so the pass has to return false after it and
    // report nothing more.
    reportDirect(HeldFileWait::isHeld(error) ? HeldFileWait::nothingWrittenText()
                                             : failureText(error, QStringLiteral("Saving a record")),
                 100);
}

void DeviceSyncWorker::transferProgress(double base, double factor, double cap, double p)
{
    // The download uses base 0, factor 20 and cap 19: p = 50 gives 10, p = 100 gives 19 instead of
    // 20. The upload runs from 80 to 99. The caps must stay below 100, because an empty text at
    // 100 would read as success.
    emitProgress(QString(), qMin(base + p / 100.0 * factor, cap));
}

void DeviceSyncWorker::finish(const QString& failure)
{
    // Counts gathered before a failure are not reported; the receiver then gets empty ones.
    emit syncProgressUpdate(failure, 100, failure.isEmpty() ? counts : SyncCounts());
}

void DeviceSyncWorker::addTable(std::unique_ptr<SyncTable> table)
{
    tables.push_back(std::move(table));
}

void DeviceSyncWorker::runExaminations()
{
    for (auto& t : tables) {
        t->examineDevice();
        t->examineLocal();
    }
}

void DeviceSyncWorker::_initialize()
{
    executeSyncProcess();
}

bool DeviceSyncWorker::updatePass()
{
    const UtcDateTimeScope utcReads;
    setBands(20, 40, 40, 80);
    // All keys are read before the first examination, because fetchTotal must be complete when
    // countExamined starts to divide by it.
    for (auto& t : tables)
        t->readKeys();
    fetchCount = 0;
    fetchTotal = 0;
    for (auto& t : tables)
        fetchTotal += t->deviceKeyCount();
    runExaminations();

    // The writes are known only once the examinations have compared both sides. The sum also
    // outlives the pass: executeSyncProcess uploads nothing when it is zero.
    writeCount = 0;
    writeTotal = 0;
    for (auto& t : tables)
        writeTotal += t->countedWrites();
    reportDirect(preparingText(), 40);
    // A read that met a hold may have looked like missing records, so plans built on it are
    // dropped before the first write.
    if (localHeldSinceStart()) {
        reportDirect(HeldFileWait::nothingWrittenText(), 100);
        return false;
    }
    // The writes into kelm.db land together or not at all.
    bool reported = false;
    // A table that fails in writeToLocal is taken to have sent its own report; reported then
    // prevents a second one. The error returned from the lambda makes the transaction fail. If the
    // transaction fails for another reason, such as a hold, reportPassFailure tells it.
    const ErrorCodeString landed = localDb.runInTransaction([this, &reported] {
        for (auto& t : tables) {
            if (!t->writeToLocal()) {
                reported = true;
                return ErrorCodeString(3, QStringLiteral("A write into kelm.db failed"));
            }
        }
        return ErrorCodeString();
    });
    if (landed.errorCode != 0) {
        if (!reported)
            reportPassFailure(landed);
        return false;
    }
    // kelm.db is committed at this point, and these writes go into the copy. A failure here ends
    // the job before the upload, so the instrument keeps its database.
    for (auto& t : tables) {
        if (!t->writeToDevice())
            return false;
    }
    for (const auto& t : tables)
        addSaved(*t);
    return true;
}

ErrorCodeString DeviceSyncWorker::checkInstrumentUnchanged(const QByteArray& fingerprint)
{
    const ErrorCodeString who = expectedInstrument.verify(*jsonUnit);
    if (who.errorCode != 0)
        return who;
    QByteArray now;
    const ErrorCodeString read = jsonUnit->getDatabase(now, nullptr);
    if (read.errorCode != 0)
        return ErrorCodeString(read.errorCode, failureText(read, QStringLiteral("Reading the device database")));
    // An empty fingerprint, as from a kept copy without its file, leaves nothing to compare with
    // and counts as changed.
    if (fingerprint.isEmpty() || fingerprintOf(now) != fingerprint)
        return ErrorCodeString(10001, text("The device database changed since it was read. Nothing was written "
                                           "to the device; please sync again."));
    return ErrorCodeString();
}

bool DeviceSyncWorker::localHeldSinceStart() const
{
    return localDb.heldAnswers() != localHeldAtStart;
}

void DeviceSyncWorker::executeSyncProcess()
{
    const QString signature = QStringLiteral("void %1::executeSyncProcess()").arg(QLatin1String(className()));
    reportDirect(text("Setting up Sync..."), 0);

    // Nothing of the instrument is held open while another program holds
    // kelm.db: the job waits first. A file that answers otherwise is left
    // to the steps below to tell. A first look, whose statements wait no
    // longer than a window's, says the wait at once, before the job's own
    // handle waits out the lock (longer while the program's pages read
    // the file).
    bool lookSaidWait = false;
    {
        DatabaseHandle look(localDb.getDbPath());
        look.setWindowWaits(true);
        if (HeldFileWait::isHeld(look.runInTransaction([] { return ErrorCodeString(); }))) {
            lookSaidWait = true;
            emit databaseWaitChanged(true);
        }
    }
    const HeldFileWait::End free = HeldFileWait::untilWritable(
        localDb, nullptr, [this](bool waits) { emit databaseWaitChanged(waits); }, SqliteTunables::heldFileWaitMs());
    // Takes back the true sent after the first look, and does so before the timeout check so that
    // both outcomes end the announced wait.
    if (lookSaidWait)
        emit databaseWaitChanged(false);
    if (free == HeldFileWait::End::TimedOut)
        return finish(HeldFileWait::nothingWrittenText());
    // Taken after the wait, so that holds met while waiting do not count in localHeldSinceStart.
    localHeldAtStart = localDb.heldAnswers();

    if (!jsonUnit->connectToUnit(connectTimeoutMs))
        return finish(text("Could not connect to device"));
    const ErrorCodeString who = expectedInstrument.verify(*jsonUnit);
    if (who.errorCode != 0)
        return finish(failureText(who, QStringLiteral("Checking the device")));

    QByteArray fingerprint;
    if (!selectionMode) {
        QByteArray bytes;
        const ErrorCodeString download = jsonUnit->getDatabase(
            bytes, [this](double p) { transferProgress(0, 20, 19, p); });
        if (download.errorCode != 0)
            return finish(failureText(download, QStringLiteral("Reading the device database")));
        // A folder problem is only logged; if the copy cannot be created because of it, the open
        // below ends the job.
        const QString folder = OwnFolder::make(QFileInfo(tmpDbPath).absolutePath());
        if (!folder.isEmpty())
            qWarning().noquote() << Q_FUNC_INFO << folder;
        QFile file(tmpDbPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return finish(text("Failed to create temp/local db"));
        if (file.write(bytes) != bytes.size())
            return finish(text("Failed to write tempDB file ") + tmpDbPath);
        file.close();
        // Hashes the downloaded bytes, not the file: the upgrade and the pass change the file,
        // while the comparison before the upload needs the instrument's own state.
        fingerprint = fingerprintOf(bytes);
    } else {
        fingerprint = readFingerprint(tmpDbPath);
    }

    if (!QFileInfo::exists(tmpDbPath))
        return finish(text("Device database is not valid"));
    // Runs before the schema is read through tmpDb, so a refused file gets no further into the
    // job.
    const ErrorCodeString safe = UntrustedDatabaseCheck::check(tmpDbPath);
    if (safe.errorCode != 0)
        return finish(text("Device database is not valid") + QStringLiteral(": ") + safe.errorString);

    ErrorCodeString failedRead;
    const Version deviceVersion = tmpDb.getSchemaVersion(&failedRead);
    if (!failedRead.isOk())
        return finish(failureText(failedRead, QStringLiteral("Reading the device database's schema")));
    if (deviceVersion == Version())
        return finish(text("Device database is not valid"));
    const Version localVersion = localDb.getSchemaVersion(&failedRead);
    if (HeldFileWait::isHeld(failedRead))
        return finish(HeldFileWait::nothingWrittenText());
    if (!failedRead.isOk())
        return finish(failureText(failedRead, QStringLiteral("Reading the local database's schema")));
    if (deviceVersion > localVersion)
        return finish(text("Device database seems to be of a newer version of this Kelmworks version. Try update "
                           "your version of Kelmworks"));
    // An older copy is brought to the local schema, and the comparison below requires both
    // versions to be equal before records are moved. This changes the copy alone; the instrument
    // gets the new schema only with an upload.
    const ErrorCodeString upgraded = tmpDb.initDatabase();
    if (upgraded.errorCode != 0)
        return finish(failureText(upgraded, QStringLiteral("Upgrading the device database")));
    if (!(tmpDb.getSchemaVersion() == localVersion))
        return finish(text("Something went wrong with trying to update device db to latest revision"));

    bool passed = false;
    {
        // The passes only compare and copy records: their date-times stay in UTC.
        const UtcDateTimeScope utcReads;
        passed = selectionMode ? selectionPass() : updatePass();
    }
    // The pass has already sent its report at 100; finish would send a second one.
    if (!passed)
        return;
    if (localHeldSinceStart())
        return finish(HeldFileWait::nothingWrittenText());

    // The keys must be read before the copy is closed. Both handles are closed before the upload
    // and the hash, which read the copy by its path.
    sequenceKeysOnDevice = tmpDb.getRecordKeysOfLatestSequences(sequenceType);
    itemKeysOnDevice = readItemKeysOnDevice();
    tmpDb.close();
    localDb.close();

    if (writeTotal != 0.0) {
        const ErrorCodeString unchanged = checkInstrumentUnchanged(fingerprint);
        if (unchanged.errorCode != 0)
            return finish(failureText(unchanged, QStringLiteral("Checking the device")));
        const ErrorCodeString upload = jsonUnit->setDatabase(
            tmpDbPath, [this](double p) { transferProgress(80, 19, 99, p); });
        if (upload.errorCode != 0)
            return finish(failureText(upload, QStringLiteral("Writing the device database")));
        // The instrument now holds the content of the copy, so the fingerprint of the earlier
        // download no longer applies.
        fingerprint = fingerprintOfFile(tmpDbPath);
    }
    // A missing fingerprint does not undo a finished sync, so it is only logged.
    if (!deleteTmpDbAfter && !writeFingerprint(tmpDbPath, fingerprint))
        qWarning().noquote() << signature << "Cannot write the fingerprint of" << tmpDbPath;

    if (deleteTmpDbAfter) {
        QFile::remove(fingerprintPath(tmpDbPath));
        if (QFileInfo::exists(tmpDbPath) && !QFile::remove(tmpDbPath))
            qWarning().noquote() << signature << "Cannot remove temp db file: " + tmpDbPath;
    }
    finish(QString());
}
