#pragma once

#include "core/JArray.h"
#include "instruments/trennic/TrennicPreferences_1_0_0.h"
#include "instruments/types/StationFilter.h"

#include <QMetaType>

// Revision 1.0.1r of the Trennic preferences: the 1.0.0r settings, the three
// station filters and the CT-test options. Both revisions are written under
// "rev" (this one last); neither is read.
class TrennicPreferences1_0_1 : public TrennicPreferences_1_0_0
{
public:
    TrennicPreferences1_0_1() = default;
    explicit TrennicPreferences1_0_1(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // The base rules first, then the station filters.
    ErrorCodeString validate() const;

    // The base part and the added members; this revision is not compared.
    bool operator==(const TrennicPreferences1_0_1& other) const;
    bool operator!=(const TrennicPreferences1_0_1& other) const { return !(*this == other); }

    Version rev = Version(1, 0, 1, 'r');
    JArray<StationFilter, 3> stationFilters = defaultStationFilters();
    bool captureTestNotes = false;
    bool probesAsCurrentChans = false;
    bool probesAsSecondaryCurrentChans = false;
    bool pauseBetweenCtPhases = false;
    bool set5sAnd45sPowerPairV2ToVb = false;
    bool warmUpBetweenTest = false;
    qint32 warmUpBetweenTestTime = 10;

private:
    static JArray<StationFilter, 3> defaultStationFilters();
};

// The current preferences type.
using TrennicPreferences = TrennicPreferences1_0_1;

Q_DECLARE_METATYPE(TrennicPreferences1_0_1)
