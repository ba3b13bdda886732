#pragma once

#include "core/I_Jsonable.h"
#include "instruments/types/Version.h"

#include <QJsonValue>
#include <QString>

// The three settings of the EVSE inspection report, as a versioned document.
class MeasurementCanadaSettings_1_0_0 : public I_Jsonable
{
public:
    MeasurementCanadaSettings_1_0_0() = default;
    // The defaults, then every key present with the right JSON type.
    explicit MeasurementCanadaSettings_1_0_0(const QJsonValue& value);

    QJsonValue toJsonValue() const override;

    bool operator==(const MeasurementCanadaSettings_1_0_0& o) const;
    bool operator!=(const MeasurementCanadaSettings_1_0_0& o) const { return !(*this == o); }

    Version rev{1, 0, 0, 'r'};
    QString evseRepReportExportPath;
    bool evseRepReportExclErrTests = true;
    bool evseRepReportExclEmptyRes = true;
};
