/*
 * Makes record keys that rise from call to call, by remembering the last time used. next() runs
 * under one mutex: it derives the machine id from the adapter, reads the clock, and then takes
 * either the clock's time or the step after the remembered one. Clock and adapter are passed in as
 * functions.
 */
#include "database/RecordKeyGenerator.h"

#include <QDateTime>
#include <QNetworkInterface>

#include <chrono>

namespace {
constexpr qint64 kMicrosPerSecond = 1000000;
constexpr qint64 kLow48 = (qint64(1) << 48) - 1;
}

RecordKeyGenerator::RecordKeyGenerator()
    : RecordKeyGenerator(&RecordKeyGenerator::systemMicros, &RecordKeyGenerator::firstAdapterAddress)
{
}

RecordKeyGenerator::RecordKeyGenerator(Clock clock, AdapterAddress adapter)
    : clock_(std::move(clock))
    , adapter_(std::move(adapter))
{
}

qint64 RecordKeyGenerator::systemMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString RecordKeyGenerator::firstAdapterAddress()
{
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nif : all) {
        if (!nif.flags().testFlag(QNetworkInterface::IsLoopBack))
            return nif.hardwareAddress();
    }
    return QString();
}

quint16 RecordKeyGenerator::machineIdOf(const QString& hardwareAddress)
{
    // A pair that is missing or not hexadecimal counts as 0, so an empty address gives id 0.
    quint32 b[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        const uint v = hardwareAddress.mid(i * 3, 2).toUInt(&ok, 16);
        b[i] = ok ? (v & 0xFF) : 0;
    }
    // 00:11:22:33:44:55 gives 0x0011 ^ 0x2233 ^ 0x4455 = 0x6677; the mask keeps bit 63 of the key
    // clear.
    const quint32 id = ((b[0] << 8) | b[1]) ^ ((b[2] << 8) | b[3]) ^ ((b[4] << 8) | b[5]);
    return static_cast<quint16>(id & 0x7FFF);
}

qint64 RecordKeyGenerator::next()
{
    QMutexLocker lock(&mutex_);
    if (machineId_ == 0)
        machineId_ = qint64(machineIdOf(adapter_())) << 48;

    const qint64 now = clock_();
    qint64 seconds = now / kMicrosPerSecond;
    qint64 field = (now % kMicrosPerSecond) / 1000 * 1000; // counter 0 of this millisecond
    if (seconds < lastSeconds_ || (seconds == lastSeconds_ && field <= lastField_)) {
        // Same millisecond as the last key, or a clock behind it: one past
        // the last key, skipping counter 999 and carrying into the seconds.
        seconds = lastSeconds_;
        field = lastField_ + 1;
        // After field 5998 comes 6000, the next millisecond's counter 0; after 999998 comes
        // 1000000, which carries.
        if (field % 1000 == 999)
            ++field;
        if (field >= kMicrosPerSecond) {
            ++seconds;
            field = 0;
        }
    }
    lastSeconds_ = seconds;
    lastField_ = field;
    // The field stays below 1000000, under 2^20, so it never reaches the bits of the seconds.
    lastKey_ = machineId_ + (((seconds << 20) + field) & kLow48);
    return lastKey_;
}
