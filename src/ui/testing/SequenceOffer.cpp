/*
 * Builds a board's list of sequence names from two calls of one query. names lets driveOnly pick
 * the query and deviceTypeFor the type, then asks for the service and for Universal and sorts the
 * joined list.
 */
#include "ui/testing/SequenceOffer.h"

#include "instruments/tables/Service.h"
#include "instruments/vorel/VorelDeviceInfo.h"

#include <algorithm>

Sequence::SEQUENCE_DEVICE_TYPE SequenceOffer::deviceTypeFor(int synthType)
{
    return (synthType == SinglePhaseUnit || synthType == SeriesParallelUnit) ? Sequence::VorelSeriesParallel
                                                                             : Sequence::VorelThreePhase;
}

bool SequenceOffer::driveOnly(const VorelDeviceInfo& board)
{
    // One of the three reasons is enough, and one bypassed socket among several counts.
    return !board.config.accuracyCapable || board.config.synthType == SinglePhaseUnit
           || board.status.socketMeterStatus.contains(MeterBypassed);
}

QStringList SequenceOffer::names(const QString& service, const VorelDeviceInfo& board, const NameQuery& all,
                                 const NameQuery& allDrive)
{
    const NameQuery& query = driveOnly(board) ? allDrive : all;
    const Sequence::SEQUENCE_DEVICE_TYPE type = deviceTypeFor(board.config.synthType);
    QStringList names = query(service, type);
    names << query(Service::universal().name, type);
    // Stability matters: among names equal in lower case, the service's stay before Universal's.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& l, const QString& r) { return l.toLower() < r.toLower(); });
    return names;
}
