/*
 * Both build overloads run the same make; its Saving pointer decides whether anything may be
 * stored, and null means a read-only pass. The socket count then picks the path: a default meter
 * for no sockets, the view's meter for one, a lookup per serial for several. The output list is
 * cleared first and filled only on success, so a caller that gets an error holds an empty list.
 */
#include "ui/testing/TestingMeterList.h"

#include "database/DatabaseHandle.h"
#include "ui/testing/MeterInfoSave.h"

#include <QDateTime>

ErrorCodeString TestingMeterList::build(DatabaseHandle& db, const Fields& fields, QVector<Meter>& meters)
{
    return make(db, fields, meters, nullptr);
}

ErrorCodeString TestingMeterList::build(DatabaseHandle& db, const Fields& fields, QVector<Meter>& meters,
                                        Saving& saving)
{
    return make(db, fields, meters, &saving);
}

ErrorCodeString TestingMeterList::make(DatabaseHandle& db, const Fields& fields, QVector<Meter>& meters,
                                       Saving* saving)
{
    meters.clear();
    if (fields.socketCount <= 0) {
        meters.append(Meter(noSocketForm));
        return ErrorCodeString();
    }

    if (fields.socketCount == 1) {
        if (fields.completeView) {
            Meter meter;
            if (saving && saving->saveCompleteView) {
                const ErrorCodeString saved = saving->saveCompleteView(meter);
                if (saved.errorCode != 0)
                    return saved;
            } else {
                // Also taken by a saving build without a saveCompleteView, since calling an empty
                // std::function throws.
                meter = MeterInfoSave::preview(db, fields.fieldMeter, fields.basisColumn, fields.basisText);
            }
            meters.append(meter);
            return ErrorCodeString();
        }
        const QString serial = fields.fieldMeter.meterSerial.trimmed();
        Meter meter = serial.isEmpty() ? Meter() : db.getMeter(serial);
        // A record key of 0 means that the serial is blank or not stored yet, so the typed fields
        // are used.
        if (meter.recordKey == 0) {
            meter = fields.fieldMeter;
            meter.meterSerial = serial;
            // A new meter without a serial is still used for the board, but it is not stored.
            if (saving && !serial.isEmpty()) {
                meter.recordKey = DatabaseHandle::generateRecordKey();
                meter.insertedBy = saving->userName;
                meter.insertedDateTime = db.stampAfterStored(meter);
                const ErrorCodeString saved = db.saveMeter(meter);
                if (saved.errorCode != 0)
                    return saved;
                saving->savedSerial = serial;
            }
        }
        meters.append(meter);
        return ErrorCodeString();
    }

    const int count = qMin(fields.socketCount, maxSockets);
    QVector<Meter> list;
    for (int socket = 0; socket < count; ++socket) {
        const QString serial = socket < fields.socketSerials.size() ? fields.socketSerials.at(socket) : QString();
        if (serial.isEmpty()) {
            list.append(fields.groupMeter);
            continue;
        }
        const Meter stored = db.getMeter(serial);
        // One unknown serial fails the whole build here, whereas with a single socket it becomes a
        // new meter.
        if (stored.recordKey == 0)
            return ErrorCodeString(3, tr("Meter with serial ") + serial + tr(" not found in DB!"));
        list.append(stored);
    }
    meters = list;
    return ErrorCodeString();
}
