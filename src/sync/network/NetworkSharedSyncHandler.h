#pragma once

#include "core/ThreadedWorker.h"
#include "database/DatabaseHandle.h"
#include "database/sqlite/SqliteFileGuard.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class SharedDatabaseFile;
class SharedDbLock;

// One job that merges a shared database file into the local kelm.db and
// then writes kelm.db back over the shared file, under a lock file beside
// it. The merge takes, table by table, the shared records that kelm.db lacks
// or holds in an older (or invalid) form; everything else keeps its kelm.db
// version. The same job imports a copy of an older application's database.
//
// The shared file is untrusted: the job only copies it, checks the copy
// (UntrustedDatabaseCheck), archives only a copy that passed, and reads it
// through a defensive connection. Another process may hold the shared file
// without the lock file: it is read and written through SQLite, under its
// locks (SharedDatabaseFile), and a commit that lands during the job makes
// the job start again from the new content.
class NetworkSharedSyncHandler : public ThreadedWorker
{
    Q_OBJECT

public:
    NetworkSharedSyncHandler(const QString& sharedDbFile, const QString& localDbPath);
    ~NetworkSharedSyncHandler() override;

    QString tempDbPath() const { return tmpDb.getDbPath(); }

    // The file the user chose, named in the failures; the shared file itself
    // when not set (a job given a copy of the chosen file sets it).
    void setChosenFile(const QString& path) { chosenFile = path; }

    // Waits of the lock; the defaults are 16 hours of trying and a lock that
    // counts as abandoned after 30 minutes without a refresh.
    void setLockTimes(int tryLockMs, int staleMs);
    // How long a read or the write-back waits for another process's
    // transaction on the shared file; 5 minutes by default.
    void setSharedBusyMs(int ms) { sharedBusyMs = ms; }

signals:
    // Below 100: progress with the current step's text. Exactly 100: the end
    // of the job, an empty text for success and the failure otherwise.
    void syncProgressUpdate(QString msg, double processPercent);

protected:
    void _initialize() override;

private:
    friend struct NetworkSharedSyncHandlerTestAccess;

    // The steps of the job: nothing on success, else the failure's text.
    std::optional<QString> runJob();
    // From the read of the shared file to its write-back; `changed` is set
    // when the shared file took another commit since it was read, and
    // nothing was written.
    std::optional<QString> syncPass(bool* changed);
    std::optional<QString> mergeIntoLocal();
    std::optional<QString> writeBack(bool* changed);
    QString notValid(const QString& reason = QString()) const;
    // The text of a failed read or write of the shared file when the guard
    // of SQLite's opens refused a file meanwhile: the shared file itself or
    // its journal, named in the shared folder, or a file of the job's own
    // in Temp, named there. The system's refusals of the shared file's own
    // files since the guard's count was `since` (a journal of another
    // user's that this user can only read) count as well.
    std::optional<QString> refused(const SqliteFileGuard::Watch& watch, quint64 since) const;

    // Reports through the 3 ms throttle; the lock's time is kept fresh here.
    void emitProgress(const QString& msg, double percent);
    void emitDirect(const QString& msg, double percent);

    // The one-way merge rule of every table: the shared records of
    // `serverKeys` that kelm.db is to take, in the order of the keys.
    enum class PickRule { Plain, NameCheck, ProtectedLowKeys };
    template <typename Record>
    QVector<Record> pick(const QVector<qint64>& serverKeys, const QVector<qint64>& localKeys,
                         const std::function<Record(DatabaseHandle&, qint64)>& read, const QString& fetchText,
                         const char* signature, PickRule rule);
    bool takeNewerSequence(const Sequence& local, const Sequence& shared);

    // Writes the picked records, each in one transaction with the delete of
    // kelm.db's row of the same key; false after a failed save.
    template <typename Record>
    bool saveAll(const QVector<Record>& records, const QString& table, const QString& text,
                 const std::function<ErrorCodeString(DatabaseHandle&, qint64)>& remove,
                 const std::function<ErrorCodeString(DatabaseHandle&, const Record&)>& save);

    QVector<Sequence> getSequencesToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);
    QVector<MeterStation> getMeterSitesToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);
    QVector<Meter> getMeterToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);
    QVector<Ct> getCtsToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);
    QVector<Vt> getVtsToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);
    QVector<EvseCharger> getEvseChargersToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);
    QVector<MeterStationSequenceResult> getMeterSiteSequenceResultsToSyncFromTmpDb(QVector<qint64> serverKeys,
                                                                                    QVector<qint64> localKeys);
    QVector<MeterSequenceResult> getMeterSequenceResultsToSyncFromTmpDb(QVector<qint64> serverKeys,
                                                                        QVector<qint64> localKeys);
    QVector<CtSequenceResult> getCtSequenceResultsToSyncFromTmpDb(QVector<qint64> serverKeys,
                                                                  QVector<qint64> localKeys);
    QVector<VtSequenceResult> getVtSequenceResultsToSyncFromTmpDb(QVector<qint64> serverKeys,
                                                                  QVector<qint64> localKeys);
    QVector<EvseSequenceResult> getEvseSequenceResultsToSyncFromTmpDb(QVector<qint64> serverKeys,
                                                                      QVector<qint64> localKeys);
    QVector<LocationCodeLibrary> getLocationCodeLibrarysToSyncFromTmpDb(QVector<qint64> serverKeys,
                                                                        QVector<qint64> localKeys);
    QVector<MeterLibrary> getMeterLibrarysToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);
    QVector<CtLibrary> getCtLibrarysToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);
    QVector<VtLibrary> getVtLibrarysToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);
    QVector<SynthWaveform> getSynthWaveformsToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);
    QVector<EvseChargerLibrary> getEvseChargerLibrariesToSyncFromTmpDb(QVector<qint64> serverKeys,
                                                                       QVector<qint64> localKeys);
    QVector<CompanyVehicleLibrary> getCompanyVehicleLibrariesToSyncFromTmpDb(QVector<qint64> serverKeys,
                                                                             QVector<qint64> localKeys);
    QVector<Tag> getTagsToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);
    QVector<ItemTag> getItemTagsToSyncFromTmpDb(QVector<qint64> serverKeys, QVector<qint64> localKeys);

    QString sharedDbFile;
    QString chosenFile;
    DatabaseHandle localDb;
    DatabaseHandle tmpDb;
    QElapsedTimer progressClock;
    bool throttleStarted = false;
    double fetchedCount = 0.0;
    double serverKeyTotal = 0.0;
    double saveTotal = 0.0;
    double savedCount = 0.0;

    int tryLockMs = 57600000;
    int staleLockMs = 1800000;
    int sharedBusyMs = 300000;
    std::unique_ptr<SharedDbLock> lock;
    // The shared file from a pass's read to its write-back.
    std::unique_ptr<SharedDatabaseFile> sharedFile;
    // kelm.db's keys of each merged table, read before the first pick.
    QHash<QString, QSet<qint64>> localKeySets;
};
