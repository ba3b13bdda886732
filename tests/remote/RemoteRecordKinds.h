#pragma once

#include "remote/records/CtAdmittanceTestResult.h"
#include "remote/records/CtAdmittanceTestSetup.h"
#include "remote/records/CtBurdenAndRatioTestMeasurement.h"
#include "remote/records/CtBurdenAndRatioTestResult.h"
#include "remote/records/CtBurdenAndRatioTestSetup.h"
#include "remote/records/CtDemagnetizationTestResult.h"
#include "remote/records/CtDemagnetizationTestSetup.h"
#include "remote/records/CtLibrary.h"
#include "remote/records/Customer.h"
#include "remote/records/Manufacturer.h"
#include "remote/records/Master.h"
#include "remote/records/Meter.h"
#include "remote/records/MeterAccuracyTestResult.h"
#include "remote/records/MeterAccuracyTestSetup.h"
#include "remote/records/MeterDemandTestResult.h"
#include "remote/records/MeterDemandTestSetup.h"
#include "remote/records/MeterDriveResult.h"
#include "remote/records/MeterDriveSetup.h"
#include "remote/records/MeterEnergyDeliveryTestResult.h"
#include "remote/records/MeterEnergyDeliveryTestSetup.h"
#include "remote/records/MeterTestSequenceResult.h"
#include "remote/records/MeterTimeRunTestResult.h"
#include "remote/records/MeterTimeRunTestSetup.h"
#include "remote/records/MeterTimedRegisterTestResult.h"
#include "remote/records/MeterTimedRegisterTestSetup.h"
#include "remote/records/MetrologyResult.h"
#include "remote/records/Pt.h"
#include "remote/records/PtLibrary.h"
#include "remote/records/Sequence.h"
#include "remote/records/Site.h"
#include "remote/records/SiteTestSequenceResult.h"
#include "remote/records/System.h"
#include "remote/records/USCity.h"
#include "remote/records/WaveformSetup.h"
#include "remote/records/WaveformTarget.h"

#include <QHash>

#include <functional>
#include <memory>

// Every record class of the tool by its class name, with its three
// constructors, so that one table of cases can run over all of them.
struct RemoteRecordKind
{
    using Record = std::unique_ptr<kelmremote::I_DbRecord>;
    std::function<Record()> make;
    std::function<Record(const QJsonObject&)> fromJson;
    std::function<Record(const kelmremote::KeyValues&)> fromRow;
};

template<typename R>
RemoteRecordKind remoteRecordKind()
{
    return {[]() -> RemoteRecordKind::Record { return std::make_unique<R>(); },
            [](const QJsonObject& json) -> RemoteRecordKind::Record { return std::make_unique<R>(json); },
            [](const kelmremote::KeyValues& row) -> RemoteRecordKind::Record {
                return std::make_unique<R>(row);
            }};
}

inline const QHash<QString, RemoteRecordKind>& remoteRecordKinds()
{
    using namespace kelmremote;
    static const QHash<QString, RemoteRecordKind> kinds = {
        {"Customer", remoteRecordKind<Customer>()},
        {"Manufacturer", remoteRecordKind<Manufacturer>()},
        {"Master", remoteRecordKind<Master>()},
        {"System", remoteRecordKind<System>()},
        {"Sequence", remoteRecordKind<Sequence>()},
        {"MeterTestSequenceResult", remoteRecordKind<MeterTestSequenceResult>()},
        {"SiteTestSequenceResult", remoteRecordKind<SiteTestSequenceResult>()},
        {"MetrologyResult", remoteRecordKind<MetrologyResult>()},
        {"Meter", remoteRecordKind<Meter>()},
        {"Site", remoteRecordKind<Site>()},
        {"USCity", remoteRecordKind<USCity>()},
        {"WaveformSetup", remoteRecordKind<WaveformSetup>()},
        {"WaveformTarget", remoteRecordKind<WaveformTarget>()},
        {"Ct", remoteRecordKind<Ct>()},
        {"CtLibrary", remoteRecordKind<CtLibrary>()},
        {"Pt", remoteRecordKind<Pt>()},
        {"PtLibrary", remoteRecordKind<PtLibrary>()},
        {"CtBurdenAndRatioTestMeasurement", remoteRecordKind<CtBurdenAndRatioTestMeasurement>()},
        {"MeterAccuracyTestSetup", remoteRecordKind<MeterAccuracyTestSetup>()},
        {"MeterDemandTestSetup", remoteRecordKind<MeterDemandTestSetup>()},
        {"MeterDriveSetup", remoteRecordKind<MeterDriveSetup>()},
        {"MeterEnergyDeliveryTestSetup", remoteRecordKind<MeterEnergyDeliveryTestSetup>()},
        {"MeterTimedRegisterTestSetup", remoteRecordKind<MeterTimedRegisterTestSetup>()},
        {"MeterTimeRunTestSetup", remoteRecordKind<MeterTimeRunTestSetup>()},
        {"MeterAccuracyTestResult", remoteRecordKind<MeterAccuracyTestResult>()},
        {"MeterDemandTestResult", remoteRecordKind<MeterDemandTestResult>()},
        {"MeterDriveResult", remoteRecordKind<MeterDriveResult>()},
        {"MeterEnergyDeliveryTestResult", remoteRecordKind<MeterEnergyDeliveryTestResult>()},
        {"MeterTimedRegisterTestResult", remoteRecordKind<MeterTimedRegisterTestResult>()},
        {"MeterTimeRunTestResult", remoteRecordKind<MeterTimeRunTestResult>()},
        {"CtAdmittanceTestSetup", remoteRecordKind<CtAdmittanceTestSetup>()},
        {"CtBurdenAndRatioTestSetup", remoteRecordKind<CtBurdenAndRatioTestSetup>()},
        {"CtDemagnetizationTestSetup", remoteRecordKind<CtDemagnetizationTestSetup>()},
        {"CtAdmittanceTestResult", remoteRecordKind<CtAdmittanceTestResult>()},
        {"CtBurdenAndRatioTestResult", remoteRecordKind<CtBurdenAndRatioTestResult>()},
        {"CtDemagnetizationTestResult", remoteRecordKind<CtDemagnetizationTestResult>()},
    };
    return kinds;
}
