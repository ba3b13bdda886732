// Documents from instruments, files and other hosts through their JSON
// readers. The first byte picks the document type; the rest is JSON. For
// every type, writing what was read, reading that and writing again must
// give the same JSON.
#include "FuzzSupport.h"

#include "core/JsonKeyCheck.h"

#include "instruments/dallix/DallixCableRecord.h"
#include "instruments/dallix/DallixConfig.h"
#include "instruments/dallix/DallixFixedConfig.h"
#include "instruments/dallix/DallixGfTarget.h"
#include "instruments/dallix/DallixGfciStatus.h"
#include "instruments/dallix/DallixMitmStatus.h"
#include "instruments/dallix/DallixPreferences.h"
#include "instruments/dallix/DallixProxTarget.h"
#include "instruments/dallix/DallixStatus.h"
#include "instruments/dallix/DallixTemperatures.h"
#include "instruments/dallix/Zq7260ChargeParam.h"
#include "instruments/dallix/Zq7260Status.h"
#include "instruments/dallix/Zq7kChargeParam.h"
#include "instruments/dallix/Zq7kStatus.h"
#include "instruments/dallix/Zq7kTempCalData.h"
#include "instruments/fennick/BurdenCtrlStatus.h"
#include "instruments/fennick/BurdenCtrlTutInfo.h"
#include "instruments/fennick/CompCtrlStatus.h"
#include "instruments/fennick/CompSignalResults.h"
#include "instruments/fennick/FennickBurden.h"
#include "instruments/fennick/FennickConfig.h"
#include "instruments/fennick/FennickFixedConfig.h"
#include "instruments/fennick/FennickOmbrel.h"
#include "instruments/fennick/FennickPreferences.h"
#include "instruments/fennick/FennickStatus.h"
#include "instruments/fennick/FennickTemperatures.h"
#include "instruments/fennick/RelayCtrlStatus.h"
#include "instruments/ombrel3/Ombrel3Burden.h"
#include "instruments/ombrel3/Ombrel3Config_1_0_0.h"
#include "instruments/ombrel3/Ombrel3FixedConfig.h"
#include "instruments/ombrel3/Ombrel3LoadCtrlStatus.h"
#include "instruments/ombrel3/Ombrel3Ombrel.h"
#include "instruments/ombrel3/Ombrel3Preferences_1_0_0.h"
#include "instruments/ombrel3/Ombrel3Status.h"
#include "instruments/ombrel3/Ombrel3Temperatures.h"
#include "instruments/quibex/Q9Config_1_0_0.h"
#include "instruments/quibex/Q9FixedConfig.h"
#include "instruments/quibex/Q9Preferences_1_0_0.h"
#include "instruments/quibex/Q9Status.h"
#include "instruments/quibex/Q9Temperatures.h"
#include "instruments/tables/ComparatorDevInfo.h"
#include "instruments/trennic/TrennicConfig_2_0_0.h"
#include "instruments/trennic/TrennicFixedConfig.h"
#include "instruments/trennic/TrennicPreferences1_0_1.h"
#include "instruments/trennic/TrennicPreferences_1_0_0.h"
#include "instruments/trennic/TrennicStatus.h"
#include "instruments/trennic/TrennicTemperatures.h"
#include "instruments/types/BatteryInfo.h"
#include "instruments/types/Complex.h"
#include "instruments/types/McAppInfo.h"
#include "instruments/types/McAppRevName.h"
#include "instruments/types/McFirmwareHeader.h"
#include "instruments/types/MetCalibration_2_0_1.h"
#include "instruments/types/MetCalibration_3_0_0.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "instruments/types/NetworkInfo.h"
#include "instruments/types/PartNumber.h"
#include "instruments/types/ProbeCalPoint.h"
#include "instruments/types/ProbeCalibration.h"
#include "instruments/types/ProbeCalibration_1_0_0.h"
#include "instruments/types/ProbeCalibration_1_0_1.h"
#include "instruments/types/ProbeCalibration_1_1_0.h"
#include "instruments/types/SerialMcDeviceInfo.h"
#include "instruments/types/SerialNumber.h"
#include "instruments/types/WfgCalibration_1_0_0.h"
#include "instruments/vorel/AmpXfrmState.h"
#include "instruments/vorel/AuxXfrmState.h"
#include "instruments/vorel/VorelConfig.h"
#include "instruments/vorel/VorelFixedConfig.h"
#include "instruments/vorel/VorelPreferences.h"
#include "instruments/vorel/VorelStatus.h"
#include "instruments/vorel/VorelTemperatures.h"
#include "instruments/vorel/VrmCurrentModes.h"
#include "instruments/vorel/VrmStatus.h"
#include "instruments/vorel/XfrmStatus.h"
#include "protocol/MetAcquire.h"
#include "protocol/MetFdChan.h"
#include "protocol/MetFdChanStat.h"
#include "protocol/MetFdChanSummary.h"
#include "protocol/MetFdPower.h"
#include "protocol/MetFdPowerStat.h"
#include "protocol/MetFdPowerSummary.h"
#include "protocol/MetFdResults.h"
#include "protocol/MetPowerPair.h"
#include "protocol/MetTdChan.h"
#include "protocol/MetTdChanStat.h"
#include "protocol/MetTdChanSummary.h"
#include "protocol/MetTdPower.h"
#include "protocol/MetTdPowerStat.h"
#include "protocol/MetTdPowerSummary.h"
#include "protocol/MetTdResults.h"
#include "protocol/StdPulseParams.h"
#include "records/CompanyVehicleLibrary.h"
#include "records/Ct.h"
#include "records/CtBurdenAndRatioMeasurement.h"
#include "records/CtLibrary.h"
#include "records/CtLibraryRatio.h"
#include "records/CtRatio.h"
#include "records/CtSequenceResult.h"
#include "records/CtTestResult.h"
#include "records/EvseCharger.h"
#include "records/EvseChargerLibrary.h"
#include "records/EvseChargerLibraryPort.h"
#include "records/EvsePort.h"
#include "records/EvseSequenceResult.h"
#include "records/EvseTestResult.h"
#include "records/GenTestResult.h"
#include "records/ItemTag.h"
#include "records/KelmTagEnties.h"
#include "records/KelmTags.h"
#include "records/LocationCodeLibrary.h"
#include "records/Meter.h"
#include "records/MeterLibrary.h"
#include "records/MeterSequenceResult.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "records/MeterTestResult.h"
#include "records/MetrologyResult.h"
#include "records/Sequence.h"
#include "records/Site.h"
#include "records/SiteScanChanResult.h"
#include "records/SiteScanTestResult.h"
#include "records/SynthWaveform.h"
#include "records/Tag.h"
#include "records/TestSetup.h"
#include "records/User.h"
#include "records/Vt.h"
#include "records/VtBurdenAndRatioMeasurement.h"
#include "records/VtLibrary.h"
#include "records/VtLibraryRatio.h"
#include "records/VtRatio.h"
#include "records/VtSequenceResult.h"
#include "records/VtTestResult.h"
#include "records/WfgSetup.h"
#include "records/WfgTarget.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <type_traits>
#include <utility>

namespace {

// Fallback answer: false. The unnamed second parameter defaults to void, the type std::void_t
// yields in the specialization below, so HasMemberToJsonValue<T> picks that one whenever its
// expression compiles and falls back here otherwise.
template <typename T, typename = void>
struct HasMemberToJsonValue : std::false_type
{
};
// Chosen when toJsonValue() can be called on a const T&. A member that isn't const doesn't count,
// because the call would not compile on a const object; such a type is then written by the free
// function.
template <typename T>
struct HasMemberToJsonValue<T, std::void_t<decltype(std::declval<const T&>().toJsonValue())>> : std::true_type
{
};

// Turns a document into JSON whichever way its type offers: a const member toJsonValue(), or a
// free toJsonValue(document). When both exist the member wins.
template <typename T>
QJsonValue written(const T& document)
{
    // This has to be if constexpr: the branch not taken is dropped for that T, so a type needs
    // just one of the two forms. With a plain if both calls would have to compile for every listed
    // type.
    if constexpr (HasMemberToJsonValue<T>::value)
        return document.toJsonValue();
    else
        return toJsonValue(document);
}

// Equal, except that a probe calibration image written unsealed
// ("checksum" 0) is sealed when read back: its checksum key is written only,
// and reading computes it.
bool sameDocument(const QJsonValue& once, const QJsonValue& twice)
{
    // Both sides must be of the same kind to be compared part by part. An object against an array,
    // or a container against a scalar, falls through to the last line and is unequal there.
    if (once.isObject() && twice.isObject()) {
        const QJsonObject a = once.toObject();
        const QJsonObject b = twice.toObject();
        // keys() comes back sorted, so the order of insertion plays no part. A key lost or gained
        // between the two writes ends the comparison here, and below this point b has a value for
        // each key of a.
        if (a.keys() != b.keys())
            return false;
        for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
            const bool unsealed = it.key() == QLatin1String("checksum") && a.contains(QStringLiteral("ranges"))
                                  && it.value().isDouble() && it.value().toDouble() == 0.0;
            // Recursing value by value carries the checksum exception to any depth, so a
            // calibration nested inside a larger document gets it as well.
            if (!unsealed && !sameDocument(it.value(), b.value(it.key())))
                return false;
        }
        return true;
    }
    if (once.isArray() && twice.isArray()) {
        const QJsonArray a = once.toArray();
        const QJsonArray b = twice.toArray();
        // Sizes are compared first so that the loop can index both arrays by a's size. Elements
        // are matched by position: [1,2] and [2,1] are different.
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (!sameDocument(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    // Scalars, and pairs of different kinds, end here. Numbers are compared without a tolerance,
    // so a value that loses digits on its way through a document type counts as a difference.
    return once == twice;
}

// Reads, writes, reads and writes again, then compares the two writes. The input is not compared
// with anything, so a reader is free to drop or replace what it doesn't accept; what it wrote
// itself must then survive a second pass unchanged.
template <typename T>
void roundTrip(const QJsonValue& input)
{
    const T first(input);
    const QJsonValue once = written(first);
    const T second(once);
    const QJsonValue twice = written(second);
    // Plain equality settles the usual case. sameDocument() is asked only after a difference, and
    // lets the pair pass when an unsealed checksum is all that differs.
    if (once != twice && !sameDocument(once, twice)) {
        // Each value is wrapped in an array because a QJsonDocument holds an object or an array at
        // its top, while a document type may be written as a bare string or number.
        std::fprintf(stderr, "%s\n%s\n",
                     QJsonDocument(QJsonArray{once}).toJson(QJsonDocument::Compact).constData(),
                     QJsonDocument(QJsonArray{twice}).toJson(QJsonDocument::Compact).constData());
        // sameDocument() has already returned false for this pair, so on this path the check
        // fails; both texts are printed ahead of it.
        FUZZ_CHECK(sameDocument(once, twice));
    }
}

// A compile-time list of document types; count and run() come from the same pack and can't drift
// apart. A type's position is its index, so inserting, removing or reordering entries makes an
// existing input select another type.
template <typename... Ts>
struct Types
{
    static constexpr size_t count = sizeof...(Ts);
    // The fold tries the types in list order, raising i at each step, and || stops it at the first
    // match. With index 2 the first two operands are false, then the third type,
    // DallixFixedConfig, is run and yields true. roundTrip() returns void, hence the ", true". An
    // index of count or more would run nothing.
    static void run(size_t index, const QJsonValue& input)
    {
        size_t i = 0;
        // Runs the type at `index` only.
        (void)((i++ == index ? (roundTrip<Ts>(input), true) : false) || ...);
    }
};

using Documents = Types<
    DallixCableRecord,
    DallixConfig,
    DallixFixedConfig,
    DallixGfTarget,
    DallixGfciStatus,
    DallixMitmStatus,
    DallixPreferences,
    DallixProxTarget,
    DallixStatus,
    DallixTemperatures,
    Zq7260ChargeParam,
    Zq7260Status,
    Zq7kChargeParam,
    Zq7kStatus,
    Zq7kTempCalData,
    BurdenCtrlStatus,
    BurdenCtrlTutInfo,
    CompCtrlStatus,
    CompSignalResults,
    FennickBurden,
    FennickConfig,
    FennickFixedConfig,
    FennickOmbrel,
    FennickPreferences,
    FennickStatus,
    FennickTemperatures,
    RelayCtrlStatus,
    Ombrel3Burden,
    Ombrel3Config_1_0_0,
    Ombrel3FixedConfig,
    Ombrel3LoadCtrlStatus,
    Ombrel3Ombrel,
    Ombrel3Preferences_1_0_0,
    Ombrel3Status,
    Ombrel3Temperatures,
    Q9Config_1_0_0,
    Q9FixedConfig,
    Q9Preferences_1_0_0,
    Q9Status,
    Q9Temperatures,
    ComparatorDevInfo,
    TrennicConfig_2_0_0,
    TrennicFixedConfig,
    TrennicPreferences1_0_1,
    TrennicPreferences_1_0_0,
    TrennicStatus,
    TrennicTemperatures,
    BatteryInfo,
    Complex,
    McAppInfo,
    McAppRevName,
    McFirmwareHeader,
    MetCalibration_2_0_1,
    MetCalibration_3_0_0,
    MetCalibration_4_0_0,
    NetworkInfo,
    PartNumber,
    ProbeCalPoint,
    ProbeCalibration,
    ProbeCalibration_1_0_0,
    ProbeCalibration_1_0_1,
    ProbeCalibration_1_1_0,
    SerialMcDeviceInfo,
    SerialNumber,
    WfgCalibration_1_0_0,
    AmpXfrmState,
    AuxXfrmState,
    VorelConfig,
    VorelFixedConfig,
    VorelPreferences,
    VorelStatus,
    VorelTemperatures,
    VrmCurrentModes,
    VrmStatus,
    XfrmStatus,
    MetAcquire,
    MetFdChan,
    MetFdChanStat,
    MetFdChanSummary,
    MetFdPower,
    MetFdPowerStat,
    MetFdPowerSummary,
    MetFdResults,
    MetPowerPair,
    MetTdChan,
    MetTdChanStat,
    MetTdChanSummary,
    MetTdPower,
    MetTdPowerStat,
    MetTdPowerSummary,
    MetTdResults,
    StdPulseParams,
    CompanyVehicleLibrary,
    Ct,
    CtBurdenAndRatioMeasurement,
    CtLibrary,
    CtLibraryRatio,
    CtRatio,
    CtSequenceResult,
    CtTestResult,
    EvseCharger,
    EvseChargerLibrary,
    EvseChargerLibraryPort,
    EvsePort,
    EvseSequenceResult,
    EvseTestResult,
    GenTestResult,
    ItemTag,
    KelmTagEnties,
    KelmTags,
    LocationCodeLibrary,
    Meter,
    MeterLibrary,
    MeterSequenceResult,
    MeterStation,
    MeterStationSequenceResult,
    MeterTestResult,
    MetrologyResult,
    Sequence,
    Site,
    SiteScanChanResult,
    SiteScanTestResult,
    SynthWaveform,
    Tag,
    TestSetup,
    User,
    Vt,
    VtBurdenAndRatioMeasurement,
    VtLibrary,
    VtLibraryRatio,
    VtRatio,
    VtSequenceResult,
    VtTestResult,
    WfgSetup,
    WfgTarget>;

} // namespace

// libFuzzer finds this entry point by its unmangled name, hence extern "C", and calls it many
// times in one process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    fuzz::Input in(data, size);
    // The list has 135 types, so the remainder keeps the index in 0 to 134: byte 200 gives 65,
    // AmpXfrmState. Bytes 135 to 255 wrap round to the first 121 types. A list of more than 256
    // types would have entries that one byte can't reach.
    const size_t index = in.byte() % Documents::count;
    const QByteArray text = in.rest();
    // Documents come in instrument frames, and JsonUnit drops those with a repeated key.
    if (JsonKeyCheck::hasRepeatedKey(text))
        return 0;
    // Text that isn't valid JSON gives a null document rather than an early return.
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // A null document is not an array and its object() is empty, so malformed text reaches the
    // chosen type as {} and still exercises its defaults. Both arms are made QJsonValue explicitly
    // to give the conditional one type.
    const QJsonValue input = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    Documents::run(index, input);
    return 0;
}
