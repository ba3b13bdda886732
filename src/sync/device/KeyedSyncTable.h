#pragma once

#include "sync/device/DeviceSyncWorker.h"
#include "sync/device/SyncTable.h"

#include <QDebug>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

// A table whose rows are identified by recordKey alone (sequences,
// libraries, waveforms, the Ombrel3 CTs, results). The device-side
// examination walks the copy's keys, the kelm.db-side one (where the table
// has it) kelm.db's keys; they only append copies of records to the lists,
// which the writes then save. Neither side wins a tie of insertedDateTime
// with differing contents: it is only logged.
template <class T>
class KeyedSyncTable : public SyncTable
{
public:
    enum class DeviceForm { TwoWay, OneWay };
    enum class LocalSide { None, KeyAndText, KeyOnly };

    struct Spec
    {
        QString table;
        QString plural;                          // names the examinations in the log
        std::function<QVector<qint64>(DatabaseHandle&)> keys;
        std::function<T(DatabaseHandle&, qint64)> read;
        std::function<ErrorCodeString(DatabaseHandle&, const T&)> save;
        DeviceForm form = DeviceForm::TwoWay;
        LocalSide localSide = LocalSide::None;
        const char* deviceText = "";
        const char* localText = "";
        const char* toLocalText = "";
        const char* toDeviceText = "";
        bool localCounted = true;
        // A record whose key the target already holds is left as it is there
        // (results and replacing saves write again).
        bool insertOnly = true;
        // An empty key list is read once more.
        bool rereadEmptyKeys = false;
        // When set, a whole list is written with it in one transaction
        // (results: one commit instead of one per record).
        std::function<ErrorCodeString(DatabaseHandle&, const QVector<T>&)> saveAll;
    };

    KeyedSyncTable(DeviceSyncWorker& worker, Spec spec)
        : worker(worker)
        , spec(std::move(spec))
    {
    }

    QVector<T> toLocal;
    QVector<T> toDevice;

    void readKeys() override
    {
        deviceKeys = readFrom(worker.copy());
        localKeys = readFrom(worker.local());
        deviceSet = QSet<qint64>(deviceKeys.cbegin(), deviceKeys.cend());
        localSet = QSet<qint64>(localKeys.cbegin(), localKeys.cend());
    }
    int deviceKeyCount() const override { return deviceKeys.size(); }

    void examineDevice() override
    {
        const QString signature = worker.signatureOf(QStringLiteral("get%1ToSyncFromTmpDb").arg(spec.plural), kArgs);
        for (qint64 key : qAsConst(deviceKeys)) {
            examineDeviceKey(signature, key);
            worker.countExamined(spec.deviceText);
        }
    }

    void examineLocal() override
    {
        if (spec.localSide == LocalSide::None)
            return;
        const QString signature = worker.signatureOf(QStringLiteral("get%1ToSyncFromLocalDb").arg(spec.plural), kArgs);
        for (qint64 key : qAsConst(localKeys)) {
            examineLocalKey(signature, key);
            worker.countExamined(spec.localText);
        }
    }

    int countedWrites() const override { return toDevice.size() + (spec.localCounted ? toLocal.size() : 0); }
    bool writeToLocal() override { return write(worker.local(), toLocal, spec.toLocalText); }
    bool writeToDevice() override { return write(worker.copy(), toDevice, spec.toDeviceText); }

private:
    static inline const QString kArgs = QStringLiteral("const QVector<long long int>&, const QVector<long long int>&");

    QVector<qint64> readFrom(DatabaseHandle& db) const
    {
        QVector<qint64> keys = spec.keys ? spec.keys(db) : db.getAllKeys(spec.table);
        if (keys.isEmpty() && spec.rereadEmptyKeys)
            keys = spec.keys ? spec.keys(db) : db.getAllKeys(spec.table);
        return keys;
    }

    void examineDeviceKey(const QString& signature, qint64 key)
    {
        const T device = spec.read(worker.copy(), key);
        const ErrorCodeString valid = device.validate(true);
        if (valid.errorCode != 0) {
            qInfo().noquote() << signature << "Found invalid record in tmpDb" << key << " err [" << valid.errorCode
                              << "]: " << valid.errorString;
            return;
        }
        if (!localSet.contains(key)) {
            toLocal.append(device);
            return;
        }
        const T local = spec.read(worker.local(), key);
        if (local.validate(true).errorCode != 0) {
            toLocal.append(device);
            return;
        }
        if (local == device)
            return;
        const qint64 localTime = local.insertedDateTime.toMSecsSinceEpoch();
        const qint64 deviceTime = device.insertedDateTime.toMSecsSinceEpoch();
        if (localTime < deviceTime) {
            toLocal.append(device);
        } else if (deviceTime < localTime) {
            if (spec.form == DeviceForm::TwoWay && !local.dirty)
                toDevice.append(local);
        } else {
            qWarning().noquote() << signature << worker.conflictWarning() << key;
        }
    }

    void examineLocalKey(const QString& signature, qint64 key)
    {
        const T local = spec.read(worker.local(), key);
        const ErrorCodeString valid = local.validate(true);
        if (valid.errorCode != 0) {
            if (spec.localSide == LocalSide::KeyAndText)
                qInfo().noquote() << signature << "Found invalid record in localDb" << key << " "
                                  << valid.errorString;
            else
                qInfo().noquote() << signature << "Found invalid record in localDb" << key;
            return;
        }
        if (!deviceSet.contains(key)) {
            toDevice.append(local);
            return;
        }
        const T device = spec.read(worker.copy(), key);
        if (device.validate(true).errorCode != 0) {
            toDevice.append(local);
            return;
        }
        if (local == device)
            return;
        const qint64 localTime = local.insertedDateTime.toMSecsSinceEpoch();
        const qint64 deviceTime = device.insertedDateTime.toMSecsSinceEpoch();
        if (deviceTime < localTime) {
            toDevice.append(local);
        } else if (localTime < deviceTime) {
            if (!device.dirty)
                toLocal.append(device);
        } else {
            qWarning().noquote() << signature << worker.conflictWarning() << key;
        }
    }

    bool write(DatabaseHandle& db, const QVector<T>& list, const char* progressText)
    {
        if (spec.saveAll && !list.isEmpty()) {
            const ErrorCodeString saved = spec.saveAll(db, list);
            if (saved.errorCode != 0) {
                worker.reportPassFailure(saved);
                return false;
            }
            for (int i = 0; i < list.size(); ++i)
                worker.countWritten(progressText);
            return true;
        }
        for (const T& record : list) {
            if (!spec.insertOnly || !DeviceSyncWorker::holdsKey(db, spec.table, record.recordKey)) {
                const ErrorCodeString saved = spec.save(db, record);
                if (saved.errorCode != 0) {
                    worker.reportPassFailure(saved);
                    return false;
                }
            }
            worker.countWritten(progressText);
        }
        return true;
    }

    DeviceSyncWorker& worker;
    Spec spec;
    QVector<qint64> deviceKeys;
    QVector<qint64> localKeys;
    QSet<qint64> deviceSet;
    QSet<qint64> localSet;
};
