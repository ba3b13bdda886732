#pragma once

#include "instruments/tables/Service.h"
#include "records/Meter.h"

#include <QString>

// The choice of the bulk-test difference dialog between the meter stored in
// the database and the one entered for a socket, for the service of the
// socket's sequence.
class BulkMeterChoice
{
public:
    enum Side { NoSide, StoredSide, EnteredSide };

    // An unknown service name gives a blank service.
    BulkMeterChoice(const Meter& stored, const Meter& entered, const QString& serviceName);

    bool storedSuits() const;
    // The stored side when it suits the service, else the entered one.
    Side initialSide() const;
    // A whole copy of the side's meter (keys and revision included); a
    // default meter for no side.
    Meter chosenMeter(Side side) const;
    // Empty when going on with the side is allowed, else the warning to show.
    // Without a side the entered meter is checked.
    QString refusal(Side side) const;

    const Service& service() const { return sequenceService; }
    const QString& serviceName() const { return name; }

private:
    Meter stored;
    Meter entered;
    QString name;
    Service sequenceService;
};
