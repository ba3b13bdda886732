#include "instruments/vorel/VorelConfig.h"

#include "core/FieldTable.h"

namespace {

void readRevision(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<VorelConfig>& fields()
{
    using R = VorelConfig;
    static const FieldTable<R> table = FieldTable<R>()
        .add<Version>(QStringLiteral("rev"), &R::rev, readRevision)
        .add(QStringLiteral("sysProduct"), &R::sysProduct)
        .add(QStringLiteral("sysSerialNumber"), &R::sysSerialNumber)
        .add(QStringLiteral("sysHardwareRev"), &R::sysHardwareRev)
        .add(QStringLiteral("moduleHardwareRev"), &R::moduleHardwareRev)
        .add(QStringLiteral("mainBoardSN"), &R::mainBoardSN)
        .add(QStringLiteral("mainBoardPN"), &R::mainBoardPN)
        .add(QStringLiteral("k8800BoardSN"), &R::k8800BoardSN)
        .add(QStringLiteral("k8800BoardPN"), &R::k8800BoardPN)
        .add(QStringLiteral("iiBoardSN"), &R::iiBoardSN)
        .add(QStringLiteral("iiBoardPN"), &R::iiBoardPN)
        .add(QStringLiteral("frontEndSNs"), &R::frontEndSNs)
        .add(QStringLiteral("frontEndPNs"), &R::frontEndPNs)
        .add(QStringLiteral("mainBoardSomSerial"), &R::mainBoardSomSerial)
        .add(QStringLiteral("k8800BoardSomSerial"), &R::k8800BoardSomSerial)
        .add(QStringLiteral("accuracyCapable"), &R::accuracyCapable)
        .add(QStringLiteral("plcCapable"), &R::plcCapable)
        .add(QStringLiteral("disconnectCapable"), &R::disconnectCapable)
        .add(QStringLiteral("socketSerials"), &R::socketSerials)
        .add(QStringLiteral("masterSocketIndex"), &R::masterSocketIndex)
        .add(QStringLiteral("numSocketlessVRMs"), &R::numSocketlessVRMs)
        .custom(
            QStringLiteral("synthType"),
            [](const R& d) { return QJsonValue(VorelSynthType::toString(d.synthType)); },
            [](const QJsonValue& v, R& d) {
                if (v.isString())
                    d.synthType = VorelSynthType::fromString(v.toString());
            },
            [](const R& a, const R& b) { return a.synthType == b.synthType; })
        .add(QStringLiteral("maxSynVoltage"), &R::maxSynVoltage)
        .add(QStringLiteral("minSynVoltage"), &R::minSynVoltage)
        .add(QStringLiteral("maxSynCurrent"), &R::maxSynCurrent)
        .add(QStringLiteral("minSynCurrent"), &R::minSynCurrent)
        .add(QStringLiteral("maxSynFrequency"), &R::maxSynFrequency)
        .add(QStringLiteral("minSynFrequency"), &R::minSynFrequency)
        .add(QStringLiteral("defaultFrequency"), &R::defaultFrequency)
        .add(QStringLiteral("maxLineToLineVoltage"), &R::maxLineToLineVoltage)
        .add(QStringLiteral("maxPeakCurrent"), &R::maxPeakCurrent)
        .add(QStringLiteral("nSampleLimitMultiplier"), &R::nSampleLimitMultiplier)
        .add(QStringLiteral("stdDevLimit"), &R::stdDevLimit)
        .add(QStringLiteral("parallelVoltageLimit"), &R::parallelVoltageLimit)
        .add(QStringLiteral("metrologyFlipCurrent"), &R::metrologyFlipCurrent)
        .add(QStringLiteral("updatedFromOldVorel"), &R::updatedFromOldVorel)
        .addUncompared(QStringLiteral("insertedBy"), &R::insertedBy)
        .addUncompared(QStringLiteral("insertedDateTime"), &R::insertedDateTime);
    return table;
}

bool containsAny(const QString& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        if (text.contains(QLatin1String(part)))
            return true;
    }
    return false;
}

} // namespace

VorelConfig::VorelConfig() = default;

VorelConfig::VorelConfig(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject VorelConfig::toJson() const
{
    return fields().toJson(*this);
}

bool VorelConfig::operator==(const VorelConfig& other) const
{
    return fields().equal(*this, other);
}

ErrorCodeString VorelConfig::validate() const
{
    const auto fail = [](const char* text) { return ErrorCodeString(4, QString::fromLatin1(text)); };
    const int sockets = socketSerials.size();

    if (masterSocketIndex < 0)
        return fail("masterSocketIndex cannot be negative");
    if (sockets > 0 && masterSocketIndex >= sockets)
        return fail("masterSocketIndex out of bounds");
    if (sockets > 3)
        return fail("Cannot have more than 3 sockets");
    if (qint64(sockets) + numSocketlessVRMs > 4)
        return fail("Cannnot have more than 4 VRMs");
    if (!VorelSynthType::isValid(synthType))
        return fail("Invalid synth type");

    const bool rxl4410 = sysProduct.contains(QLatin1String("RXL-4410"));
    if (rxl4410 && !containsAny(mainBoardPN.toString(), {"604-5127", "604-5113", "604-5646"}))
        return fail("Invalid main board PN");
    const QString k8800 = k8800BoardPN.toString();
    if (!k8800.isEmpty() && !k8800.contains(QLatin1String(rxl4410 ? "604-5647" : "604-5119")))
        return fail("Invalid K8800 board PN");

    if (nSampleLimitMultiplier <= 0)
        return fail("nSampleLimitMultiplier should be greater than zero.");
    if (stdDevLimit < 0)
        return fail("stdDevLimit should be greater than or equal to zero.");
    return ErrorCodeString();
}
