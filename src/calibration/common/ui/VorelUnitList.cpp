#include "calibration/common/ui/VorelUnitList.h"

QVector<VorelUnitList::Entry> VorelUnitList::entries(const KelmStatus& status)
{
    QVector<Entry> list;
    for (const VorelDeviceInfo& unit : status.vorelDevices) {
        if (!unit.config.accuracyCapable)
            continue;
        QString text = unit.fixedConfig.deviceModel + QLatin1Char('-') + unit.fixedConfig.deviceSerial;
        if (unit.config.synthType == ThreePhaseUnit)
            text += QStringLiteral(" (Three Phase)");
        else if (unit.config.synthType == SeriesParallelUnit)
            text += QStringLiteral(" (Series Parallel)");
        list.append(Entry{text, unit.id.deviceIp});
    }
    return list;
}
