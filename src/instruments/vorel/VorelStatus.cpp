#include "instruments/vorel/VorelStatus.h"

#include "core/FieldTable.h"
#include "instruments/vorel/VorelByteFields.h"

#include <QStringList>

namespace {

struct ModeName
{
    QString wire;
    QString display;
};

const QVector<ModeName>& modeNames()
{
    static const QVector<ModeName> table{
        {QStringLiteral("idle"), QStringLiteral("Idle")},
        {QStringLiteral("listening"), QStringLiteral("Listening")},
        {QStringLiteral("drive"), QStringLiteral("Drive")},
        {QStringLiteral("pulseAlign"), QStringLiteral("Pulse Align")},
        {QStringLiteral("sequence"), QStringLiteral("Sequence")},
        {QStringLiteral("disconnect"), QStringLiteral("Disconnect")},
        {QStringLiteral("plc"), QStringLiteral("PLC")},
        {QStringLiteral("extCalibration"), QStringLiteral("Ext Calibration")},
        {QStringLiteral("wfgCalibration"), QStringLiteral("Wfg Calibration")}};
    return table;
}

const QStringList& waitStateNames()
{
    static const QStringList table{QStringLiteral("none"),          QStringLiteral("delay"),
                                   QStringLiteral("paused"),        QStringLiteral("infoMsg"),
                                   QStringLiteral("errorMsg"),      QStringLiteral("waitForBool"),
                                   QStringLiteral("waitForInt"),    QStringLiteral("waitForDouble"),
                                   QStringLiteral("waitForString")};
    return table;
}

bool inModeTable(qint32 mode)
{
    return mode >= 0 && mode < modeNames().size();
}

// Every JSON member, in declaration order; toJson picks by mode.
const FieldTable<VorelStatus>& fields()
{
    using R = VorelStatus;
    static const FieldTable<R> table = FieldTable<R>()
        .custom(
            QStringLiteral("operatingMode"), [](const R& s) { return R::opModeToString(s.operatingMode); },
            [](const QJsonValue& v, R& s) { R::stringToOperatingMode(v, s.operatingMode); },
            [](const R& a, const R& b) { return a.operatingMode == b.operatingMode; })
        .custom(
            QStringLiteral("userInputState"), [](const R& s) { return R::waitStateToString(s.userInputState); },
            [](const QJsonValue& v, R& s) { R::stringToWaitState(v, s.userInputState); },
            [](const R& a, const R& b) { return a.userInputState == b.userInputState; })
        .add(QStringLiteral("userInputStateMsg"), &R::userInputStateMsg)
        .add(QStringLiteral("boolReplyButtons"), &R::boolReplyButtons)
        .add(QStringLiteral("lastLoginDateTime"), &R::lastLoginDateTime)
        .add(QStringLiteral("currentDateTime"), &R::currentDateTime)
        .add(QStringLiteral("unitTooHot"), &R::unitTooHot)
        .add(QStringLiteral("ethernet"), &R::ethernet)
        .add(QStringLiteral("ethernet2"), &R::ethernet2)
        .add(QStringLiteral("numJClients"), &R::numJClients)
        .add(QStringLiteral("numHClients"), &R::numHClients)
        .add(QStringLiteral("temperatures"), &R::temperatures)
        .add<QVector<VorelMeterState>>(QStringLiteral("socketMeterStatus"), &R::socketMeterStatus,
                                       &VorelByteFields::readByteEnumList<VorelMeterState>)
        .add(QStringLiteral("remoteControlled"), &R::remoteControlled)
        .add(QStringLiteral("longitude"), &R::longitude)
        .add(QStringLiteral("latitude"), &R::latitude)
        .add(QStringLiteral("flashDriveAvailable"), &R::flashDriveAvailable)
        .add<quint8>(QStringLiteral("meterForm"), &R::meterForm, &VorelByteFields::readLowByte<quint8>)
        .add(QStringLiteral("meterInfos"), &R::meterInfos)
        .add(QStringLiteral("activeService"), &R::activeService)
        .add(QStringLiteral("activeWfgSetupName"), &R::activeWfgSetupName)
        .add(QStringLiteral("activeWfgSetup"), &R::activeWfgSetup)
        .add(QStringLiteral("activeTestSetup"), &R::activeTestSetup)
        .add(QStringLiteral("activeTestResults"), &R::activeTestResults)
        .add(QStringLiteral("avgChanResults"), &R::avgChanResults)
        .add(QStringLiteral("avgPowerResults"), &R::avgPowerResults)
        .add(QStringLiteral("resultsSaved"), &R::resultsSaved)
        .add(QStringLiteral("numTestsInSequence"), &R::numTestsInSequence)
        .add(QStringLiteral("pulseAlignModePulses"), &R::pulseAlignModePulses)
        .add(QStringLiteral("disconnectModeCurrent"), &R::disconnectModeCurrent)
        .add(QStringLiteral("disconnectModeBackVoltageEnabled"), &R::disconnectModeBackVoltageEnabled)
        .add(QStringLiteral("plcModeVoltage"), &R::plcModeVoltage)
        .add(QStringLiteral("plcModeCurrent"), &R::plcModeCurrent)
        .add(QStringLiteral("k8800Err"), &R::k8800Err);
    return table;
}

// Keys written only in one mode (or never outside listening).
const QStringList& modeOnlyKeys()
{
    static const QStringList keys{QStringLiteral("activeTestSetup"),
                                  QStringLiteral("activeTestResults"),
                                  QStringLiteral("numTestsInSequence"),
                                  QStringLiteral("pulseAlignModePulses"),
                                  QStringLiteral("disconnectModeCurrent"),
                                  QStringLiteral("disconnectModeBackVoltageEnabled"),
                                  QStringLiteral("plcModeVoltage"),
                                  QStringLiteral("plcModeCurrent"),
                                  QStringLiteral("k8800Err")};
    return keys;
}

QStringList keysOfMode(qint32 mode)
{
    switch (mode) {
    case VorelStatus::OpPulseAlign:
        return {QStringLiteral("pulseAlignModePulses")};
    case VorelStatus::OpSequence:
        return {QStringLiteral("activeTestSetup"), QStringLiteral("activeTestResults"),
                QStringLiteral("numTestsInSequence")};
    case VorelStatus::OpDisconnect:
        return {QStringLiteral("disconnectModeCurrent"), QStringLiteral("disconnectModeBackVoltageEnabled")};
    case VorelStatus::OpPlc:
        return {QStringLiteral("plcModeVoltage"), QStringLiteral("plcModeCurrent")};
    default:
        return {};
    }
}

const QStringList& listeningKeys()
{
    static const QStringList keys{QStringLiteral("ethernet"), QStringLiteral("temperatures"),
                                  QStringLiteral("activeWfgSetup"), QStringLiteral("k8800Err")};
    return keys;
}

// The listening board does not send its sinusoidal waveforms.
QJsonValue withoutSinusoids(const QJsonValue& setup)
{
    QJsonObject object = setup.toObject();
    for (const char* key : {"waveformIa", "waveformIb", "waveformIc", "waveformVa", "waveformVb", "waveformVc"}) {
        const QString name = QLatin1String(key);
        const auto it = object.constFind(name);
        if (it != object.constEnd()
            && it.value().toObject().value(QStringLiteral("waveformDataType")) == QLatin1String("Sinusoidal"))
            object.remove(name);
    }
    return object;
}

} // namespace

VorelStatus::VorelStatus()
    : lastLoginDateTime(QDateTime::currentDateTime()), currentDateTime(lastLoginDateTime)
{
}

VorelStatus::VorelStatus(const QJsonValue& value) : VorelStatus()
{
    fields().read(value, *this);
}

QJsonObject VorelStatus::toJson() const
{
    QJsonObject object;
    if (operatingMode == OpListening) {
        for (const auto& field : fields().fields()) {
            if (listeningKeys().contains(field.key))
                object.insert(field.key, field.write(*this));
        }
        object.insert(QStringLiteral("activeWfgSetup"), withoutSinusoids(object.value(QStringLiteral("activeWfgSetup"))));
        return object;
    }
    const QStringList extra = keysOfMode(operatingMode);
    for (const auto& field : fields().fields()) {
        if (!modeOnlyKeys().contains(field.key) || extra.contains(field.key))
            object.insert(field.key, field.write(*this));
    }
    return object;
}

bool VorelStatus::operator==(const VorelStatus& other) const
{
    return fields().equal(*this, other) && activeSequence == other.activeSequence
           && sequenceResults == other.sequenceResults;
}

bool VorelStatus::isActiveMode() const
{
    return operatingMode >= OpDrive && operatingMode <= OpWfgCalibration;
}

bool VorelStatus::isOutputOn() const
{
    switch (operatingMode) {
    case OpDrive:
    case OpPulseAlign:
    case OpSequence:
    case OpExtCalibration:
    case OpWfgCalibration:
        return activeWfgSetup.rmsIa != 0.0 || activeWfgSetup.rmsIb != 0.0 || activeWfgSetup.rmsIc != 0.0;
    case OpDisconnect:
        return disconnectModeCurrent != 0.0;
    case OpPlc:
        return plcModeCurrent != 0.0;
    default:
        return false;
    }
}

QString VorelStatus::opModeDisplayName() const
{
    return inModeTable(operatingMode) ? modeNames().at(operatingMode).display : QString();
}

QJsonValue VorelStatus::opModeToString(VR_OPERATING_MODE mode)
{
    return modeNames().at(inModeTable(mode) ? mode : OpIdle).wire;
}

QJsonValue VorelStatus::waitStateToString(VR_USER_WAIT_STATE state)
{
    const bool known = state >= 0 && state < waitStateNames().size();
    return waitStateNames().at(known ? state : WaitNone);
}

void VorelStatus::stringToOperatingMode(const QJsonValue& value, VR_OPERATING_MODE& mode)
{
    if (!value.isString())
        return;
    const QString text = value.toString();
    const QVector<ModeName>& names = modeNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).wire == text) {
            mode = static_cast<VR_OPERATING_MODE>(i);
            return;
        }
    }
    mode = OpIdle;
}

void VorelStatus::stringToWaitState(const QJsonValue& value, VR_USER_WAIT_STATE& state)
{
    if (!value.isString())
        return;
    const int index = waitStateNames().indexOf(value.toString());
    state = index < 0 ? WaitNone : static_cast<VR_USER_WAIT_STATE>(index);
}
