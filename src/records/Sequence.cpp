#include "records/Sequence.h"

#include "instruments/tables/Service.h"
#include "records/NamedColumn.h"

#include <algorithm>

namespace {

QString deviceTypeName(Sequence::SEQUENCE_DEVICE_TYPE type)
{
    return sequenceDeviceTypeNames().value(type);
}

Sequence::SEQUENCE_DEVICE_TYPE deviceTypeOfName(const QString& text)
{
    Sequence::SEQUENCE_DEVICE_TYPE type = Sequence::VorelSeriesParallel;
    sequenceDeviceTypeFromDbText(text, type);
    return type;
}

// Element by element, so a setup holding a NaN is never equal.
FieldTable<Sequence>::Field setupsEquality()
{
    FieldTable<Sequence>::Field f;
    f.key = QStringLiteral("setups");
    f.equal = [](const Sequence& a, const Sequence& b) {
        return a.setups.size() == b.setups.size()
               && std::equal(a.setups.cbegin(), a.setups.cend(), b.setups.cbegin());
    };
    return f;
}

FieldTable<Sequence>::Field setupsJson()
{
    FieldTable<Sequence>::Field f;
    f.key = QStringLiteral("setups");
    f.write = [](const Sequence& s) { return ::toJsonValue(s.setups); };
    f.read = [](const QJsonValue& v, Sequence& s) { ::fromJsonValue(v, s.setups); };
    return f;
}

const QStringList& evseServiceNames()
{
    static const QStringList names{QStringLiteral("AC"), QStringLiteral("DC")};
    return names;
}

} // namespace

const QMap<int, QString>& sequenceDeviceTypeNames()
{
    static const QMap<int, QString> names{
        {Sequence::VorelSeriesParallel, QStringLiteral("VorelSeriesParallel")},
        {Sequence::VorelThreePhase, QStringLiteral("VorelThreePhase")},
        {Sequence::Fennick, QStringLiteral("Fennick")},
        {Sequence::Cat7281, QStringLiteral("CAT. 7281")},
        {Sequence::W7180, QStringLiteral("W7180")},
        {Sequence::Quibex, QStringLiteral("Quibex")},
        {Sequence::Ombrel3, QStringLiteral("OMBREL3")}};
    return names;
}

const QVector<int>& allSequenceDeviceTypes()
{
    static const QVector<int> types = sequenceDeviceTypeNames().keys().toVector();
    return types;
}

QJsonValue sequenceDeviceTypeToJson(Sequence::SEQUENCE_DEVICE_TYPE type)
{
    return deviceTypeName(type);
}

QString sequenceDeviceTypeToDbText(Sequence::SEQUENCE_DEVICE_TYPE type)
{
    return deviceTypeName(type);
}

void sequenceDeviceTypeFromJson(const QJsonValue& value, Sequence::SEQUENCE_DEVICE_TYPE& target)
{
    if (value.isString())
        sequenceDeviceTypeFromDbText(value.toString(), target);
}

void sequenceDeviceTypeFromDbText(const QString& text, Sequence::SEQUENCE_DEVICE_TYPE& target)
{
    const int type = sequenceDeviceTypeNames().key(text, Sequence::VorelSeriesParallel);
    target = static_cast<Sequence::SEQUENCE_DEVICE_TYPE>(type);
}

const RecordFields<Sequence>& Sequence::fields()
{
    static const RecordFields<Sequence> table = RecordFields<Sequence>()
        .column(QStringLiteral("sequenceName"), &Sequence::sequenceName)
        .column(namedColumn(QStringLiteral("deviceType"), &Sequence::deviceType, &deviceTypeName,
                            &deviceTypeOfName))
        .column(QStringLiteral("service"), &Sequence::service)
        .column(QStringLiteral("tolerance"), &Sequence::tolerance)
        .column(QStringLiteral("iterations"), &Sequence::iterations)
        .column(QStringLiteral("sequenceReason"), &Sequence::sequenceReason)
        .column(QStringLiteral("testReason"), &Sequence::testReason)
        .column(QStringLiteral("preTestNotes"), &Sequence::preTestNotes)
        .column(setupsJson())
        .column(setupsEquality());
    return table;
}

Sequence::Sequence(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
    std::stable_sort(setups.begin(), setups.end(),
                     [](const TestSetup& a, const TestSetup& b) { return a.testIndex < b.testIndex; });
}

Sequence::Sequence(const KeyValues& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject Sequence::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues Sequence::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

bool Sequence::operator==(const Sequence& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

bool Sequence::isDriveOnly() const
{
    if (deviceType != VorelSeriesParallel && deviceType != VorelThreePhase)
        return false;
    return std::all_of(setups.cbegin(), setups.cend(),
                       [](const TestSetup& s) { return s.testType == TestSetup::MeterDrive; });
}

bool Sequence::hasVtVerificationTest() const
{
    return std::any_of(setups.cbegin(), setups.cend(),
                       [](const TestSetup& s) { return s.testType == TestSetup::VtVerification; });
}

bool Sequence::isVtVerificationOnly() const
{
    return !setups.isEmpty()
           && std::all_of(setups.cbegin(), setups.cend(),
                          [](const TestSetup& s) { return s.testType == TestSetup::VtVerification; });
}

ErrorCodeString Sequence::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (sequenceName.isEmpty())
        return invalid(QStringLiteral("sequenceName should not be empty!"));
    if (!allSequenceDeviceTypes().contains(deviceType))
        return invalid(QStringLiteral("Unsupported deviceType!"));

    const bool meterFamily = deviceType == VorelSeriesParallel || deviceType == VorelThreePhase
                             || deviceType == Cat7281 || deviceType == Quibex;
    if (meterFamily) {
        const QString name = getService(service).name;
        if (name.isEmpty())
            return invalid(QStringLiteral("service should not be empty!"));
        const QStringList& allowed = deviceType == VorelSeriesParallel ? spServiceNames() : standardServiceNames();
        if (name != QLatin1String("Universal") && !allowed.contains(name))
            return invalid(QStringLiteral("Invalid service"));
    } else if (deviceType == W7180 && !evseServiceNames().contains(service)) {
        return invalid(QStringLiteral("service value should be ") + evseServiceNames().join(QLatin1Char(','))
                       + QStringLiteral(" for W7180 device!"));
    }

    if (iterations < 1)
        return invalid(QStringLiteral("iterations should be at least 1!"));
    if (meterFamily && tolerance < 0 && tolerance != -1.0)
        return invalid(QStringLiteral("tolerance should greater than 0 or equal to -1!"));
    if (setups.isEmpty()) {
        if (!dirty)
            return invalid(QStringLiteral("There should be at least 1 test setup!"));
        return ErrorCodeString();
    }

    for (const TestSetup& setup : setups) {
        const ErrorCodeString own = setup.validate(checkKey);
        if (own.errorCode != 0)
            return own;
        if (checkKey && setup.sequenceKey != recordKey)
            return invalid(QStringLiteral("testSetup.sequenceKey should be equal to that of Sequence key!"));

        const int type = setup.testType;
        switch (deviceType) {
        case VorelSeriesParallel:
        case VorelThreePhase:
        case Quibex:
            if (!TestSetup::isMeterTest(type))
                return invalid(QStringLiteral("Vorel device test should only be a Meter test!"));
            break;
        case Cat7281:
            if (!TestSetup::isMeterTest(type) && !TestSetup::isCtTest(type) && !TestSetup::isVtTest(type)
                && !TestSetup::isSiteScanTest(type))
                return invalid(
                    QStringLiteral("Cat. 7281 device test should either be a Meter, CT, VT or Site Scan test!"));
            break;
        case W7180:
            if (!TestSetup::isEvseTest(type))
                return invalid(QStringLiteral("Invalid test for W7180 device!"));
            break;
        case Ombrel3:
            if (!TestSetup::isOmbrel3Test(type))
                return invalid(QStringLiteral("OMBREL3 device test should only be a CT test!"));
            break;
        default:
            break;
        }
        if (TestSetup::isMeterTest(type) || TestSetup::isEvseTest(type)) {
            if (meterFamily || deviceType == W7180) {
                const ErrorCodeString forService = setup.validateForService(service);
                if (forService.errorCode != 0)
                    return forService;
            }
        }
    }
    return ErrorCodeString();
}
