#pragma once

#include "sync/device/DeviceSyncWorker.h"
#include "sync/device/SyncTable.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The revisioned inventory item of a family (meters, EVSE chargers, meter
// sites), identified by a serial or site id that all its revisions share.
// For each identity current on the instrument it compares the current
// revisions of both sides and lists the revisions that the other side
// lacks, whole and as read; it never lists a revision whose key the target
// holds (except the instrument's current one over an invalid local one).
template <class T>
class RevisionedSyncTable : public SyncTable
{
public:
    struct Layout
    {
        QString table;
        QString operation;                                           // for the log
        std::function<QStringList(DatabaseHandle&)> identities;       // current on the copy
        std::function<T(DatabaseHandle&, const QString&)> current;
        std::function<QVector<T>(DatabaseHandle&, const QString&)> revisions;
        std::function<ErrorCodeString(DatabaseHandle&, const T&)> save;
        const char* progressText = "";
        const char* toLocalText = "";
        const char* toDeviceText = "";
        // When both are set, `current` and `revisions` of many identities
        // are read at once, by identity.
        std::function<QHash<QString, T>(DatabaseHandle&, const QStringList&)> currentMany;
        std::function<QHash<QString, QVector<T>>(DatabaseHandle&, const QStringList&)> revisionsMany;
    };

    RevisionedSyncTable(DeviceSyncWorker& worker, Layout layout)
        : worker(worker)
        , layout(std::move(layout))
    {
    }

    QVector<T> toLocal;
    QVector<T> toDevice;

    void readKeys() override { ids = layout.identities(worker.copy()); }
    int deviceKeyCount() const override { return ids.size(); }

    void examineDevice() override
    {
        if (ids.isEmpty())
            return;
        const QString signature = worker.signatureOf(layout.operation, QStringLiteral("const QStringList&"));
        const QVector<qint64> tk = worker.copy().getAllKeys(layout.table);
        const QVector<qint64> lk = worker.local().getAllKeys(layout.table);
        const QSet<qint64> tempKeys(tk.cbegin(), tk.cend());
        const QSet<qint64> localKeys(lk.cbegin(), lk.cend());
        if (!layout.currentMany || !layout.revisionsMany) {
            for (const QString& id : qAsConst(ids)) {
                examine(signature, id, tempKeys, localKeys, nullptr);
                worker.countExamined(layout.progressText);
            }
            return;
        }
        for (int from = 0; from < ids.size(); from += kIdsPerRead) {
            const QStringList chunk = ids.mid(from, kIdsPerRead);
            const Reads reads{layout.currentMany(worker.copy(), chunk), layout.currentMany(worker.local(), chunk),
                              layout.revisionsMany(worker.copy(), chunk), layout.revisionsMany(worker.local(), chunk)};
            for (const QString& id : chunk) {
                examine(signature, id, tempKeys, localKeys, &reads);
                worker.countExamined(layout.progressText);
            }
        }
    }

    Kind kind() const override { return Kind::Item; }
    int countedWrites() const override { return toLocal.size() + toDevice.size(); }
    bool writeToLocal() override { return write(worker.local(), toLocal, layout.toLocalText, localSaves); }
    bool writeToDevice() override { return write(worker.copy(), toDevice, layout.toDeviceText, deviceSaves); }

private:
    static constexpr int kIdsPerRead = 2000;

    // The reads of a chunk of identities on both sides.
    struct Reads
    {
        QHash<QString, T> copyCurrent;
        QHash<QString, T> localCurrent;
        QHash<QString, QVector<T>> copyRevisions;
        QHash<QString, QVector<T>> localRevisions;
    };

    void examine(const QString& signature, const QString& id, const QSet<qint64>& tempKeys,
                 const QSet<qint64>& localKeys, const Reads* reads)
    {
        const T t = reads ? reads->copyCurrent.value(id) : layout.current(worker.copy(), id);
        const T l = reads ? reads->localCurrent.value(id) : layout.current(worker.local(), id);
        auto copyRevisions = [&]() {
            return reads ? reads->copyRevisions.value(id) : layout.revisions(worker.copy(), id);
        };
        auto localRevisions = [&]() {
            return reads ? reads->localRevisions.value(id) : layout.revisions(worker.local(), id);
        };
        const ErrorCodeString tValid = t.validate(true);
        if (tValid.errorCode != 0) {
            qInfo().noquote() << signature << "Found invalid record in tmpDb" << t.recordKey << " err ["
                              << tValid.errorCode << "]: " << tValid.errorString;
            return;
        }
        if (l.recordKey == 0)
            return appendMissing(copyRevisions(), localKeys, toLocal);
        const ErrorCodeString lValid = l.validate(true);
        if (lValid.errorCode != 0) {
            toLocal.append(t);
            qInfo().noquote() << signature << "Found invalid record in localDb" << l.recordKey << " error: "
                              << lValid.errorString;
            return;
        }
        const qint64 lTime = l.insertedDateTime.toMSecsSinceEpoch();
        const qint64 tTime = t.insertedDateTime.toMSecsSinceEpoch();
        if (l == t || tTime < lTime)
            return appendMissing(localRevisions(), tempKeys, toDevice);
        if (lTime < tTime)
            return appendMissing(copyRevisions(), localKeys, toLocal);
        qWarning().noquote() << signature << worker.conflictWarning() << l.recordKey;
    }

    void appendMissing(const QVector<T>& revisions, const QSet<qint64>& targetKeys, QVector<T>& list)
    {
        for (const T& revision : revisions) {
            if (!targetKeys.contains(revision.recordKey))
                list.append(revision);
        }
    }

    // The whole list in one transaction: one commit instead of one per record.
    bool write(DatabaseHandle& db, const QVector<T>& list, const char* progressText, int& saves)
    {
        if (list.isEmpty())
            return true;
        int done = 0;
        const ErrorCodeString saved = db.runInTransaction([&]() {
            for (const T& record : list) {
                if (!DeviceSyncWorker::holdsKey(db, layout.table, record.recordKey)) {
                    const ErrorCodeString one = layout.save(db, record);
                    if (one.errorCode != 0)
                        return one;
                    ++done;
                }
                worker.countWritten(progressText);
            }
            return ErrorCodeString();
        });
        if (saved.errorCode != 0) {
            worker.reportPassFailure(saved);
            return false;
        }
        saves += done;
        return true;
    }

    DeviceSyncWorker& worker;
    Layout layout;
    QStringList ids;
};
