#pragma once

#include "records/Sequence.h"

#include <QString>
#include <QStringList>

#include <functional>

class VorelDeviceInfo;

// The sequences the sequence panel offers a board for a service: those of
// the board's device type for the service and for "Universal", only
// all-drive ones where the board cannot test accuracy.
class SequenceOffer
{
public:
    // Names of the current sequences of a service and device type; the
    // drive-only variant keeps those made wholly of "MeterDrive" tests.
    using NameQuery = std::function<QStringList(const QString& service, Sequence::SEQUENCE_DEVICE_TYPE type)>;

    SequenceOffer() = delete;

    // Series-parallel for single-phase and series-parallel synthesizers,
    // three-phase for every other.
    static Sequence::SEQUENCE_DEVICE_TYPE deviceTypeFor(int synthType);
    // Not accuracy capable, a single-phase unit, or a bypassed meter.
    static bool driveOnly(const VorelDeviceInfo& board);
    // The service's names then Universal's, sorted by their lower-case form.
    static QStringList names(const QString& service, const VorelDeviceInfo& board, const NameQuery& all,
                             const NameQuery& allDrive);
};
