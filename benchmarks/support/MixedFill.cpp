/*
 * Saves generated meters, alone or with one result each, through DatabaseHandle, and supplies
 * texts to search for. Both fills take serials from serialOf(), save the first `singles` items one
 * at a time and the rest in batches of up to 100. They stop at the first failed save, and nothing
 * here undoes the saves before it.
 */
#include "MixedFill.h"

#include "database/DatabaseHandle.h"
#include "records/MeterSequenceResult.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int MixedFill::shareOf(int rows)
{
    // Integer division rounds down: 250 rows give 2, and anything under 200 gives 1.
    return std::max(1, rows / 100);
}

QString MixedFill::serialOf(int i)
{
    // Padded to six digits, so 42 becomes SAVE-S-000042; numbers from 1000000 on make the serial
    // longer.
    return QStringLiteral("SAVE-S-%1").arg(i, 6, 10, QLatin1Char('0'));
}

QStringList MixedFill::keystrokes(const QString& serial, bool mixed)
{
    QStringList out;
    for (int i = 1; i <= serial.size(); ++i)
        out << serial.left(i);
    // These add texts under three characters, a full saved serial, and two with the LIKE wildcards
    // _ and %, which BarePeer::serves() refuses.
    if (mixed)
        out << QStringLiteral("S") << QStringLiteral("SA") << QStringLiteral("SAVE") << serialOf(0)
            << QStringLiteral("M_00012") << QStringLiteral("M-0%Z");
    return out;
}

Meter MixedFill::meter(const QString& serial)
{
    Meter m;
    m.meterSerial = serial;
    m.meterForm = 2;
    m.meterManufacturer = QStringLiteral("Maker");
    m.meterModel = QStringLiteral("Model X");
    // The key is generated on each call, so a result must be built from the same Meter object that
    // is saved, not from a second one with its serial.
    m.recordKey = DatabaseHandle::generateRecordKey();
    m.insertedBy = QStringLiteral("bench");
    m.insertedDateTime = QDateTime::currentDateTimeUtc();
    return m;
}

bool MixedFill::saveMeters(DatabaseHandle& db, int count, int singles)
{
    QElapsedTimer t;
    t.start();
    constexpr int kBatch = 100;
    for (int from = 0; from < count;) {
        // With count 250 and singles 2 the ranges start at 0, 1, 2, 102 and 202, the last holding
        // 48. The end is always past the start, so the loop advances.
        const int end = from < singles ? from + 1 : std::min(count, from + kBatch);
        QVector<Meter> meters;
        for (int i = from; i < end; ++i)
            meters << meter(serialOf(i));
        // A last batch of one also takes the single save: count 102 with singles 1 leaves one
        // meter after the full batch.
        const ErrorCodeString saved = meters.size() == 1 ? db.saveMeter(meters.first()) : db.saveMeters(meters);
        if (saved.errorCode != 0) {
            std::printf("a save of the mixed serials failed: %s\n", qPrintable(saved.toString()));
            return false;
        }
        from = end;
    }
    std::printf("%d meters \"SAVE-S-...\" saved through the program's saves (%d one at a time) in %.1f s\n", count,
                std::min(count, singles), t.nsecsElapsed() / 1e9);
    return true;
}

MeterSequenceResult MixedFill::result(const Meter& meter, const QString& id, const QDateTime& start)
{
    MeterSequenceResult r;
    r.recordKey = DatabaseHandle::generateRecordKey();
    r.sequenceResultId = id;
    // The result refers to its meter by this key and also carries a copy of the serial.
    r.meterKey = meter.recordKey;
    r.meterSerial = meter.meterSerial;
    r.service = QStringLiteral("4-Wire, Wye");
    r.sequenceName = QStringLiteral("Standard");
    r.socketSerial = QStringLiteral("SK-1");
    r.deviceSerial = QStringLiteral("V-S");
    r.deviceModel = QStringLiteral("Vorel 3");
    r.userName = QStringLiteral("Ann");
    r.startTime = start;
    r.endTime = r.startTime.addSecs(30);
    r.insertedBy = QStringLiteral("bench");
    r.insertedDateTime = QDateTime::currentDateTimeUtc();
    return r;
}

bool MixedFill::saveMeterResults(DatabaseHandle& db, int count, int singles)
{
    QElapsedTimer t;
    t.start();
    // A fixed start in UTC gives each run the same result times.
    const QDateTime start(QDate(2019, 6, 1), QTime(8, 0), Qt::UTC);
    constexpr int kBatch = 100;
    for (int from = 0; from < count;) {
        const int end = from < singles ? from + 1 : std::min(count, from + kBatch);
        QVector<Meter> meters;
        QVector<MeterSequenceResult> results;
        for (int i = from; i < end; ++i) {
            meters << meter(serialOf(i));
            // Starts are a minute apart and each result lasts 30 seconds, so none overlap: number
            // 90 runs from 09:30:00 to 09:30:30.
            results << result(meters.last(), QStringLiteral("{save-%1}").arg(i), start.addSecs(i * 60));
        }
        // Meters are saved before the results that carry their keys, and a failure here skips the
        // results of this batch.
        ErrorCodeString saved = meters.size() == 1 ? db.saveMeter(meters.first()) : db.saveMeters(meters);
        if (saved.errorCode == 0)
            saved = results.size() == 1 ? db.saveMeterSequenceResult(results.first())
                                        : db.saveMeterSequenceResult(results);
        if (saved.errorCode != 0) {
            std::printf("a save of the mixed serials failed: %s\n", qPrintable(saved.toString()));
            return false;
        }
        from = end;
    }
    std::printf("%d meters \"SAVE-S-...\" with a result each saved through the program's saves (%d one at a time) "
                "in %.1f s\n",
                count, std::min(count, singles), t.nsecsElapsed() / 1e9);
    return true;
}
