#include "instruments/vorel/VorelFixedConfig.h"

#include "core/FieldTable.h"
#include "instruments/vorel/VorelByteFields.h"

namespace {

void readRevision(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<VorelFixedConfig>& fields()
{
    using R = VorelFixedConfig;
    using Forms = QVector<quint8>;
    static const FieldTable<R> table = FieldTable<R>()
        .add<Version>(QStringLiteral("mainBoardSoftwareRev"), &R::mainBoardSoftwareRev, readRevision)
        .add(QStringLiteral("mainBoardLinuxRev"), &R::mainBoardLinuxRev)
        .add<Version>(QStringLiteral("mainBoardFpgaRev"), &R::mainBoardFpgaRev, readRevision)
        .add(QStringLiteral("mainBoardFpgaName"), &R::mainBoardFpgaName)
        .add(QStringLiteral("mainBoardFpgaNameRev"), &R::mainBoardFpgaNameRev)
        .add(QStringLiteral("hasK8800Board"), &R::hasK8800Board)
        .add<Version>(QStringLiteral("k8800BoardSoftwareRev"), &R::k8800BoardSoftwareRev, readRevision)
        .add(QStringLiteral("k8800BoardLinuxRev"), &R::k8800BoardLinuxRev)
        .add<Version>(QStringLiteral("k8800BoardFpgaRev"), &R::k8800BoardFpgaRev, readRevision)
        .add(QStringLiteral("k8800BoardFpgaName"), &R::k8800BoardFpgaName)
        .add(QStringLiteral("k8800BoardFpgaNameRev"), &R::k8800BoardFpgaNameRev)
        .add(QStringLiteral("numExpectedSockets"), &R::numExpectedSockets)
        .add(QStringLiteral("numExpectedVrms"), &R::numExpectedVrms)
        .add(QStringLiteral("foundVrms"), &R::foundVrms)
        .add(QStringLiteral("vrmMcDeviceInfos"), &R::vrmMcDeviceInfos)
        .add(QStringLiteral("hasXfrmBoard"), &R::hasXfrmBoard)
        .add(QStringLiteral("xfrmMcDeviceInfo"), &R::xfrmMcDeviceInfo)
        .add<quint8>(QStringLiteral("auxSource"), &R::auxSource, &VorelByteFields::readByteEnum<quint8>)
        .add<Forms>(QStringLiteral("applicableMeterForms"), &R::applicableMeterForms,
                    &VorelByteFields::readLowByteList<quint8>)
        .add<Forms>(QStringLiteral("applicableDisconnectForms"), &R::applicableDisconnectForms,
                    &VorelByteFields::readLowByteList<quint8>)
        .add<Forms>(QStringLiteral("applicablePlcForms"), &R::applicablePlcForms,
                    &VorelByteFields::readLowByteList<quint8>)
        .add(QStringLiteral("thermalCutoff"), &R::thermalCutoff)
        .add(QStringLiteral("thermalRestore"), &R::thermalRestore)
        .add(QStringLiteral("isMetCalibrated"), &R::isMetCalibrated)
        .add(QStringLiteral("isWfgCalibrated"), &R::isWfgCalibrated)
        .add(QStringLiteral("deviceModel"), &R::deviceModel)
        .add(QStringLiteral("deviceSerial"), &R::deviceSerial)
        .add(QStringLiteral("deviceCalDate"), &R::deviceCalDate)
        .add<Version>(QStringLiteral("dbSchemaRev"), &R::dbSchemaRev, readRevision)
        .add(QStringLiteral("buildDate"), &R::buildDate)
        .add(QStringLiteral("buildTime"), &R::buildTime);
    return table;
}

} // namespace

VorelFixedConfig::VorelFixedConfig(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject VorelFixedConfig::toJson() const
{
    return fields().toJson(*this);
}

bool VorelFixedConfig::operator==(const VorelFixedConfig& other) const
{
    return fields().equal(*this, other);
}
