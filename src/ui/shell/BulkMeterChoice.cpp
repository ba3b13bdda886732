/*
 * Checks either meter against one service, looked up by name at construction: initialSide uses the
 * check to preselect a side, and refusal applies it to the side the user goes on with.
 */
#include "ui/shell/BulkMeterChoice.h"

#include "ui/shell/MeterServiceCheck.h"

BulkMeterChoice::BulkMeterChoice(const Meter& stored, const Meter& entered, const QString& serviceName)
    : stored(stored)
    , entered(entered)
    , name(serviceName)
    , sequenceService(getService(serviceName))
{
}

bool BulkMeterChoice::storedSuits() const
{
    return MeterServiceCheck::suits(stored, sequenceService);
}

BulkMeterChoice::Side BulkMeterChoice::initialSide() const
{
    // The entered side is returned unchecked, so refusal may still give a warning for it.
    return storedSuits() ? StoredSide : EnteredSide;
}

Meter BulkMeterChoice::chosenMeter(Side side) const
{
    switch (side) {
    case StoredSide:
        return stored;
    case EnteredSide:
        return entered;
    case NoSide:
        break;
    }
    return Meter();
}

QString BulkMeterChoice::refusal(Side side) const
{
    const Meter& meter = side == StoredSide ? stored : entered;
    return MeterServiceCheck::suits(meter, sequenceService) ? QString()
                                                            : MeterServiceCheck::incompatibleText(name);
}
