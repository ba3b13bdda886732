#pragma once

#include "app/KelmPreferences_1_0_1.h"

#include <QMetaType>

// The current application preferences (revision 1.0.3r), used everywhere
// as KelmPreferences. Reads every revision; always writes 1.0.3r.
class KelmPreferences_1_0_3 : public KelmPreferences_1_0_1
{
public:
    enum VrMeterViewType { minimalView = 0, completeView = 1 };
    enum MeterSearchBasis { searchViaMeterSN = 0, searchViaUtilSN = 1, searchViaCommSN = 2, searchViaTopSN = 3 };

    KelmPreferences_1_0_3() = default;
    explicit KelmPreferences_1_0_3(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // The inherited equality and the two view settings; the own revision is
    // not compared.
    bool operator==(const KelmPreferences_1_0_3& other) const;
    bool operator!=(const KelmPreferences_1_0_3& other) const { return !(*this == other); }

    // mtrSearchBasis, with searchViaTopSN resolved through the first entry
    // of meterWidgetsOrder.
    int effectiveMeterSearchBasis() const;

    static Version currentRev() { return Version(1, 0, 3, 'r'); }

    // Registers the type for queued signals under the name "KelmPreferences".
    static void registerMetaType();

    // The revision written; the inherited rev is the one read.
    Version ownRev = currentRev();
    int vrMtrViewType = minimalView;
    int mtrSearchBasis = searchViaMeterSN;
};

using KelmPreferences = KelmPreferences_1_0_3;

Q_DECLARE_METATYPE(KelmPreferences_1_0_3)
