// Database rows through the record row readers. The first byte picks the
// record type; the rest is the values of its own columns in order, each
// ended by a 0x01 byte (a row from a shared or instrument database can hold
// any text). Writing the row that was read, reading that and writing again
// must give the same row.
#include "FuzzSupport.h"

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
#include "records/ItemTag.h"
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

#include <QStringList>

namespace {

template <typename T>
void roundTrip(const QList<QByteArray>& values)
{
    static const QStringList columns = T().toKeyValue().keys();
    KeyValues row;
    for (int i = 0; i < columns.size() && i < values.size(); ++i)
        row.insert(columns.at(i), QString::fromUtf8(values.at(i)));
    const T first(row);
    const KeyValues once = first.toKeyValue();
    const T second(once);
    const KeyValues twice = second.toKeyValue();
    if (once != twice) {
        for (auto it = once.constBegin(); it != once.constEnd(); ++it) {
            if (twice.value(it.key()) != it.value())
                std::fprintf(stderr, "%s: %s -> %s\n", qPrintable(it.key()), qPrintable(it.value()),
                             qPrintable(twice.value(it.key())));
        }
        FUZZ_CHECK(once == twice);
    }
}

template <typename... Ts>
struct Types
{
    static constexpr size_t count = sizeof...(Ts);
    static void run(size_t index, const QList<QByteArray>& values)
    {
        size_t i = 0;
        // Runs the type at `index` only.
        (void)((i++ == index ? (roundTrip<Ts>(values), true) : false) || ...);
    }
};

using Records = Types<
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
    ItemTag,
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::application();
    fuzz::Input in(data, size);
    const size_t index = in.byte() % Records::count;
    QList<QByteArray> values = in.rest().split('\x01');
    values.removeLast(); // what follows the last 0x01 is not a value
    Records::run(index, values);
    return 0;
}
