#include "ui/devices/DeviceCellRules.h"

#include "database/DatabaseHandle.h"
#include "instruments/tables/OrvaneDevice.h"
#include "instruments/vorel/VorelDeviceInfo.h"

#include <QCoreApplication>

namespace {

QString& supportAddressSetting()
{
    static QString address = QStringLiteral("support@example.com");
    return address;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("u_DeviceCell", text);
}

} // namespace

bool DeviceCellRules::isTileFamily(int deviceType)
{
    return deviceType >= OrvaneDevice::VOREL && deviceType <= OrvaneDevice::OMBREL3;
}

Version DeviceCellRules::requiredVersion(int deviceType)
{
    switch (deviceType) {
    case OrvaneDevice::VOREL:
        return Version(3, 1, 9, 'r');
    case OrvaneDevice::FENNICK:
        return Version(2, 0, 2, 'r');
    case OrvaneDevice::TRENNIC:
        return Version(1, 4, 10, 'r');
    case OrvaneDevice::DALLIX:
        return Version(1, 4, 11, 'r');
    case OrvaneDevice::QUIBEX:
        return Version(1, 0, 7, 'r');
    case OrvaneDevice::OMBREL3:
        return Version(1, 0, 1, 'r');
    default:
        return Version();
    }
}

Sequence::SEQUENCE_DEVICE_TYPE DeviceCellRules::sequenceDeviceType(const I_DeviceInfo& info)
{
    switch (info.id.deviceType) {
    case OrvaneDevice::VOREL: {
        const auto* vorel = dynamic_cast<const VorelDeviceInfo*>(&info);
        return vorel && vorel->config.synthType == ThreePhaseUnit ? Sequence::VorelThreePhase
                                                                                : Sequence::VorelSeriesParallel;
    }
    case OrvaneDevice::FENNICK:
        return Sequence::Fennick;
    case OrvaneDevice::TRENNIC:
        return Sequence::Cat7281;
    case OrvaneDevice::DALLIX:
        return Sequence::W7180;
    case OrvaneDevice::QUIBEX:
        return Sequence::Quibex;
    case OrvaneDevice::OMBREL3:
        return Sequence::Ombrel3;
    default:
        return Sequence::Fennick;
    }
}

QString DeviceCellRules::picturePath(int deviceType, const QString& model)
{
    const QString dir = QStringLiteral(":/resources/device-images/");
    switch (deviceType) {
    case OrvaneDevice::VOREL:
        if (model == QLatin1String("RZL-4410"))
            return dir + QStringLiteral("RZL-4410.png");
        if (model == QLatin1String("RMP-5531"))
            return dir + QStringLiteral("RMP-5531.png");
        if (model.contains(QLatin1String("VKB")) || model == QLatin1String("VNA3") || model == QLatin1String("VPA3")
            || model == QLatin1String("RMP-6531"))
            return dir + QStringLiteral("VKB.png");
        if (model.contains(QLatin1String("ROLV")))
            return dir + QStringLiteral("Rolv.jpg");
        if (model.contains(QLatin1String("SARN")))
            return dir + QStringLiteral("Sarn.png");
        if (model == QLatin1String("VPA") || model == QLatin1String("VPA1") || model == QLatin1String("VNA1"))
            return dir + QStringLiteral("VPA.png");
        if (model == QLatin1String("RXL-4410"))
            return dir + QStringLiteral("RXL-4410.png");
        return dir + QStringLiteral("vorel_unknown.png");
    case OrvaneDevice::FENNICK:
        return dir + QStringLiteral("fennick.png");
    case OrvaneDevice::TRENNIC:
        return dir + QStringLiteral("trennic-frontpanel-final.png");
    case OrvaneDevice::DALLIX:
        return dir + QStringLiteral("evse.png");
    case OrvaneDevice::QUIBEX:
        return dir + QStringLiteral("quibex-frontpanel-side.png");
    case OrvaneDevice::OMBREL3:
        return dir + QStringLiteral("Ombrel3_full.png");
    default:
        return QString();
    }
}

bool DeviceCellRules::needsAssistedUpdate(int deviceType, const Version& softwareRev)
{
    return deviceType == OrvaneDevice::VOREL && softwareRev != Version()
           && softwareRev <= Version(2, 1, 5, 'r');
}

QString DeviceCellRules::assistedUpdateMessage()
{
    return tr("This version of Vorel requires assistance from a ORVANE techinician in order to update.<br/><br/>"
              "Please email <b>")
           + supportAddress().toHtmlEscaped() + tr("</b> to request assistance.");
}

QString DeviceCellRules::supportAddress()
{
    return supportAddressSetting();
}

void DeviceCellRules::setSupportAddress(const QString& address)
{
    supportAddressSetting() = address;
}

Version DeviceCellRules::localSchemaVersion()
{
    return DatabaseHandle::CURRENT_SCHEMA_VERSION;
}

DeviceCellRules::UpdateStep DeviceCellRules::updateStep(int deviceType, const Version& softwareRev, bool assisted,
                                                        const QString& assistedMessage)
{
    UpdateStep step;
    if (assisted) {
        step.action = UpdateStep::Refuse;
        step.title = tr("KELM");
        step.text = !assistedMessage.isEmpty() ? assistedMessage
                                               : tr("Update for this version not possible! Please contact ORVANE "
                                                    "support (")
                                                     + supportAddress().toHtmlEscaped() + tr(").");
        return step;
    }
    const Version required = requiredVersion(deviceType);
    QString warning;
    if (required.letter != 'r')
        warning += tr("<br/>This software update is an engineering software.");
    if (deviceType == OrvaneDevice::VOREL && softwareRev < Version(3, 0, 0, 'A'))
        warning += tr("<br/>Zedra (ZEDRA) won't work with the device after update.");
    if (warning.isEmpty())
        return step;
    step.action = UpdateStep::Ask;
    step.title = tr("Confirm update");
    step.text = tr("<p>New Software Version: ")
                + QStringLiteral("%1.%2.%3%4")
                      .arg(required.major)
                      .arg(required.minor)
                      .arg(required.patch)
                      .arg(QLatin1Char(required.letter))
                + warning + tr("<br/>Proceed anyway?</p>");
    return step;
}
