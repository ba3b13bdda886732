#pragma once

#include "instruments/vorel/VorelDeviceInfo.h"
#include "records/Meter.h"

#include <QString>

#include <optional>

// What a meter socket tile shows for one board snapshot. Fields left empty
// keep what the tile shows already.
class MeterSocketDisplay
{
public:
    enum Page { PageIdle = 0, PageDrive = 1, PagePulseAlign = 2, PageSequence = 3, PageOthers = 4 };

    struct Button
    {
        std::optional<QString> text;
        std::optional<QString> styleClass;
        std::optional<bool> enabled;
    };

    // `previous` is the board as the tile showed it last, `meterSerialText`
    // the meter serial field as it is now and `second` the second of the
    // clock (the container flashes while the board waits for the user).
    static MeterSocketDisplay of(const VorelDeviceInfo& info, const VorelDeviceInfo& previous,
                                 const QString& meterSerialText, int second);

    // 0 removed (also for a socket index outside the list), 1 inserted,
    // 2 bypassed, other values as the board sends them.
    static int meterState(const VorelDeviceInfo& info);

    QString title;
    QString containerClass;
    bool connected = false;

    std::optional<QString> socketText;
    std::optional<QString> socketStyle;
    std::optional<QString> picture;
    std::optional<bool> serialReadOnly;
    bool clearSerial = false;

    std::optional<int> page;
    std::optional<bool> loadOnVisible;

    bool viewStatusEnabled = false;
    QString viewStatusClass;
    Button start;
    Button voltage;
    Button pulseAlign;

    // Only for a connected board with a meter in its socket.
    std::optional<int> pulseCount;
    bool flashLamp = false;
    QString testSetupName;
    QString sequenceAverage;
    int progressValue = 0;
    int progressMaximum = 0;
    // Set when the board reports another meter than before.
    std::optional<Meter> newMeter;
};
