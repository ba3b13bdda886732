#pragma once

#include <QMutex>
#include <QString>

#include <functional>

// Record keys: bit 63 clear, a 15-bit machine id in bits 48-62, then the low
// 28 bits of the seconds since 1970 and a 20-bit microsecond field (the
// millisecond times 1000 plus a counter of 0 to 998 within it).
//
// The generator never goes back: a clock that was set back, or a burst of
// more than 999 keys in one millisecond, continues from the last time used,
// so keys of one process never repeat.
class RecordKeyGenerator
{
public:
    // Microseconds since 1970-01-01 UTC.
    using Clock = std::function<qint64()>;
    // Hardware address of the first adapter that is not loopback ("" when none).
    using AdapterAddress = std::function<QString()>;

    RecordKeyGenerator();
    RecordKeyGenerator(Clock clock, AdapterAddress adapter);

    qint64 next();

    // The 15-bit id of a hardware address "aa:bb:cc:dd:ee:ff".
    static quint16 machineIdOf(const QString& hardwareAddress);

    static qint64 systemMicros();
    static QString firstAdapterAddress();

private:
    Clock clock_;
    AdapterAddress adapter_;
    QMutex mutex_;
    qint64 machineId_ = 0; // already shifted to bit 48
    qint64 lastSeconds_ = 0;
    qint64 lastField_ = -1; // microsecond field of the last key
    qint64 lastKey_ = 0;
};
