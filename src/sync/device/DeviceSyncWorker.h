#pragma once

#include "core/ErrorCodeString.h"
#include "core/ThreadedWorker.h"
#include "database/DatabaseHandle.h"
#include "records/Sequence.h"
#include "sync/device/InstrumentIdentityCheck.h"
#include "sync/device/SyncCounts.h"
#include "sync/device/SyncTable.h"

#include <QElapsedTimer>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class JsonUnit;

// The shape shared by the device sync workers of the five families that
// keep a database. A worker serves one job, run in its own thread from
// _initialize: connect, prove the instrument's identity, download its
// database into a temporary copy (full sync) or take the kept copy
// (selection sync), check and upgrade the copy, run the family's pass,
// and upload the copy when the pass planned a write. Every report goes out
// as syncProgressUpdate; the one at 100 is the last and ends the job (an
// empty text is success, and then carries the counts of what was moved).
//
// Faults this worker keeps away: the instrument's database is written only
// by the upload, after its identity has been proved again and its database
// found unchanged since it was read; every failure carries a text. While
// another program holds kelm.db the job waits before it reaches the
// instrument (for SqliteTunables::heldFileWaitMs() at most); a hold met
// after that ends the job before anything was written to either side.
class DeviceSyncWorker : public ThreadedWorker
{
    Q_OBJECT
    friend class SelectionPass;

public:
    ~DeviceSyncWorker() override;

    // base + done / total * (top - base), capped at top; top when total <= 0.
    static double bandPercent(double base, double top, double done, double total);
    // The file beside a copy that holds the fingerprint of the instrument's
    // database as it was when the copy was made or last uploaded.
    static QString fingerprintPath(const QString& tmpDbPath);

    // The instrument that must answer at the address; the job refuses any other.
    void setInstrumentIdentity(const InstrumentIdentityCheck& identity) { expectedInstrument = identity; }
    // Waits of the job (tests shorten them).
    void setConnectTimeoutMs(int ms) { connectTimeoutMs = ms; }

    bool isSelectionMode() const { return selectionMode; }
    QString getTmpDbPath() const { return tmpDbPath; }
    bool deletesTmpDbAfter() const { return deleteTmpDbAfter; }
    Sequence::SEQUENCE_DEVICE_TYPE sequenceDeviceType() const { return sequenceType; }
    QVector<int64_t> getSequenceKeys() const { return sequenceKeys; }
    QVector<int64_t> getItemKeys() const { return itemKeys; }
    // Read by the core after the success report.
    QVector<qint64> getItemKeysOnDevice() const { return itemKeysOnDevice; }
    QVector<qint64> getSequenceKeysOnDevice() const { return sequenceKeysOnDevice; }
    double getWriteTotal() const { return writeTotal; }
    SyncCounts getCounts() const { return counts; }
    QVector<int64_t> getSequenceKeysToRemove() const { return sequenceKeysToRemove; }
    QVector<int64_t> getItemKeysToRemove() const { return itemKeysToRemove; }

    // --- used by the tables and passes, in the worker's thread -----------
    DatabaseHandle& local() { return localDb; }
    DatabaseHandle& copy() { return tmpDb; }
    const char* className() const;
    // The class's text, offered for translation.
    QString text(const char* source) const;
    // Throttled report: dropped when less than 3 ms passed since the last
    // one that went out (the first always goes out).
    void emitProgress(const QString& msg, double percent);
    // Milliseconds of a steady clock, for the throttle.
    using Clock = std::function<qint64()>;
    void setClock(Clock msClock) { clock = std::move(msClock); }
    // One examined key: fetchCount + 1, reported in the examination band
    // (20-40 in the update pass).
    void countExamined(const char* progressText);
    // One write: writeCount + 1, reported in the write band (40-80 in the
    // update pass).
    void countWritten(const char* progressText);
    void setBands(double fetchBase, double fetchTop, double writeBase, double writeTop);
    // Adds what the table saved to the counts of the end report.
    void addSaved(const SyncTable& table);
    // The final failure report of a pass; always with a text (another
    // program's hold of kelm.db says that nothing was written).
    void reportPassFailure(const ErrorCodeString& error);
    // Text of the conflict warning of the family.
    virtual QString conflictWarning() const;
    // True when `table` of `db` has a row with the key.
    static bool holdsKey(DatabaseHandle& db, const QString& table, qint64 key);
    // The log signature of one of the class's merge operations.
    QString signatureOf(const QString& operation, const QString& arguments) const;

signals:
    void syncProgressUpdate(QString msg, double processPercent, SyncCounts counts);
    // The job begins (true) or ends (false) to wait for another program
    // that holds kelm.db, before it reaches the instrument.
    void databaseWaitChanged(bool waits);

protected:
    DeviceSyncWorker(const char* objectNamePrefix, const QString& localDbPath, const QString& deviceHost,
                     bool deleteTmpDbAfter, int sequenceDeviceType, const QVector<int64_t>& sequenceKeys,
                     const QVector<int64_t>& itemKeys, const QString& tmpDbPath);

    void _initialize() override;
    void executeSyncProcess();

    // The update pass over the family's tables (full sync).
    bool updatePass();
    virtual bool selectionPass() = 0;
    // The item keys that the copy holds after the pass.
    virtual QVector<qint64> readItemKeysOnDevice() = 0;
    // The family's text announcing the write phase of the update pass.
    virtual QString preparingText() const;

    void addTable(std::unique_ptr<SyncTable> table);
    // The examinations in the family's order; by default each table's
    // device side then its kelm.db side.
    virtual void runExaminations();

public:
    // The tables of the update pass, in the family's order.
    int tableCount() const { return int(tables.size()); }
    SyncTable& table(int index) { return *tables.at(size_t(index)); }

protected:

    // Counters of the passes.
    double fetchCount = 0.0;
    double fetchTotal = 0.0;
    double writeCount = 0.0;
    double writeTotal = 0.0;
    // Selection mode.
    QVector<int64_t> sequenceKeys;
    QVector<int64_t> itemKeys;
    QVector<int64_t> sequenceKeysToRemove;
    QVector<int64_t> itemKeysToRemove;
    // What the passes saved so far.
    SyncCounts counts;

private:
    // The final report; after it the job does nothing more.
    void finish(const QString& failure);
    void reportDirect(const QString& msg, double percent);
    void transferProgress(double base, double factor, double cap, double p);
    ErrorCodeString checkInstrumentUnchanged(const QByteArray& fingerprint);
    // A statement of kelm.db met another program's hold since the job
    // reached the instrument: what it read stands for nothing.
    bool localHeldSinceStart() const;

    JsonUnit* jsonUnit;
    bool selectionMode;
    QString localDbPath;
    QString tmpDbPath;
    bool deleteTmpDbAfter;
    Sequence::SEQUENCE_DEVICE_TYPE sequenceType;
    QVector<qint64> itemKeysOnDevice;
    QVector<qint64> sequenceKeysOnDevice;
    DatabaseHandle localDb;
    DatabaseHandle tmpDb;
    Clock clock = [] {
        QElapsedTimer now;
        now.start();
        return now.msecsSinceReference();
    };
    qint64 lastThrottledReport = 0;
    bool anyThrottledReport = false;
    InstrumentIdentityCheck expectedInstrument;
    double fetchBandBase = 20, fetchBandTop = 40, writeBandBase = 40, writeBandTop = 80;
    int connectTimeoutMs = 3000;
    int localHeldAtStart = 0;
    std::vector<std::unique_ptr<SyncTable>> tables;
};
