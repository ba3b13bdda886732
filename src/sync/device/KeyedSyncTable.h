#pragma once

#include "sync/device/DeviceSyncWorker.h"
#include "sync/device/SyncTable.h"

#include <QDebug>
#include <QHash>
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

    struct Layout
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
        SyncTable::Kind kind = SyncTable::Kind::Other;
    };
    using ReadMany = std::function<QHash<qint64, T>(DatabaseHandle&, const QVector<qint64>&)>;

    KeyedSyncTable(DeviceSyncWorker& worker, Layout layout)
        : worker(worker)
        , layout(std::move(layout))
    {
    }

    // When set, the device-side examination reads its records with it, many
    // keys at a time, instead of one `read` per key.
    void setReadMany(ReadMany read) { readMany = std::move(read); }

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
        const QString signature = worker.signatureOf(QStringLiteral("get%1ToSyncFromTmpDb").arg(layout.plural), kArgs);
        if (!readMany) {
            for (qint64 key : qAsConst(deviceKeys)) {
                examineDeviceKey(signature, key, layout.read(worker.copy(), key), nullptr);
                worker.countExamined(layout.deviceText);
            }
            return;
        }
        const T none;
        for (int from = 0; from < deviceKeys.size(); from += kKeysPerRead) {
            const QVector<qint64> chunk = deviceKeys.mid(from, kKeysPerRead);
            const QHash<qint64, T> device = readMany(worker.copy(), chunk);
            QVector<qint64> shared;
            for (qint64 key : chunk) {
                if (localSet.contains(key))
                    shared.append(key);
            }
            const QHash<qint64, T> local = shared.isEmpty() ? QHash<qint64, T>() : readMany(worker.local(), shared);
            for (qint64 key : chunk) {
                const auto found = local.constFind(key);
                examineDeviceKey(signature, key, device.value(key), found == local.cend() ? &none : &found.value());
                worker.countExamined(layout.deviceText);
            }
        }
    }

    void examineLocal() override
    {
        if (layout.localSide == LocalSide::None)
            return;
        const QString signature = worker.signatureOf(QStringLiteral("get%1ToSyncFromLocalDb").arg(layout.plural), kArgs);
        for (qint64 key : qAsConst(localKeys)) {
            examineLocalKey(signature, key);
            worker.countExamined(layout.localText);
        }
    }

    Kind kind() const override { return layout.kind; }
    int countedWrites() const override { return toDevice.size() + (layout.localCounted ? toLocal.size() : 0); }
    bool writeToLocal() override { return write(worker.local(), toLocal, layout.toLocalText, localSaves); }
    bool writeToDevice() override { return write(worker.copy(), toDevice, layout.toDeviceText, deviceSaves); }

private:
    static constexpr int kKeysPerRead = 10000;
    static inline const QString kArgs = QStringLiteral("const QVector<long long int>&, const QVector<long long int>&");

    QVector<qint64> readFrom(DatabaseHandle& db) const
    {
        QVector<qint64> keys = layout.keys ? layout.keys(db) : db.getAllKeys(layout.table);
        if (keys.isEmpty() && layout.rereadEmptyKeys)
            keys = layout.keys ? layout.keys(db) : db.getAllKeys(layout.table);
        return keys;
    }

    // `localRead` is the kelm.db record when it was read already (a default
    // record when the key has no row there).
    void examineDeviceKey(const QString& signature, qint64 key, const T& device, const T* localRead)
    {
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
        const T local = localRead ? *localRead : layout.read(worker.local(), key);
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
            if (layout.form == DeviceForm::TwoWay && !local.dirty)
                toDevice.append(local);
        } else {
            qWarning().noquote() << signature << worker.conflictWarning() << key;
        }
    }

    void examineLocalKey(const QString& signature, qint64 key)
    {
        const T local = layout.read(worker.local(), key);
        const ErrorCodeString valid = local.validate(true);
        if (valid.errorCode != 0) {
            if (layout.localSide == LocalSide::KeyAndText)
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
        const T device = layout.read(worker.copy(), key);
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

    bool write(DatabaseHandle& db, const QVector<T>& list, const char* progressText, int& saves)
    {
        if (layout.saveAll && !list.isEmpty()) {
            const ErrorCodeString saved = layout.saveAll(db, list);
            if (saved.errorCode != 0) {
                worker.reportPassFailure(saved);
                return false;
            }
            for (int i = 0; i < list.size(); ++i)
                worker.countWritten(progressText);
            saves += list.size();
            return true;
        }
        if (list.isEmpty())
            return true;
        // One transaction for the list: one commit instead of one per record.
        int done = 0;
        const ErrorCodeString saved = db.runInTransaction([&]() {
            for (const T& record : list) {
                if (!layout.insertOnly || !DeviceSyncWorker::holdsKey(db, layout.table, record.recordKey)) {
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
    ReadMany readMany;
    QVector<qint64> deviceKeys;
    QVector<qint64> localKeys;
    QSet<qint64> deviceSet;
    QSet<qint64> localSet;
};
