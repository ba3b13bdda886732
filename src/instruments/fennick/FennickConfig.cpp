/*
 * Loads a comparator's hardware configuration from two JSON layouts, and saves, compares and
 * validates it. The constructor picks the layout by the presence of "rev": the current one goes
 * through the field table, the older one through readOlderForm, which renames keys, converts
 * serial and part numbers and stamps the current revision. Saving uses the current layout.
 */
#include "instruments/fennick/FennickConfig.h"

#include "core/FieldTable.h"
#include "instruments/tables/ComparatorDevInfo.h"

#include <QRegularExpression>

namespace {

void readRev(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<FennickConfig>& table()
{
    using D = FennickConfig;
    static const FieldTable<D> t = FieldTable<D>()
                                       .add<Version>("rev", &D::rev, readRev)
                                       .add("mainBoardSN", &D::mainBoardSN)
                                       .add("relayBoardSN", &D::relayBoardSN)
                                       .add("frontEndSN", &D::frontEndSN)
                                       .add("mainBoardPN", &D::mainBoardPN)
                                       .add("relayBoardPN", &D::relayBoardPN)
                                       .add("frontEndPN", &D::frontEndPN)
                                       .add("isB01Fixed", &D::isB01Fixed)
                                       .add("hwRev", &D::hwRev)
                                       .add("SOM", &D::SOM)
                                       .add("oldDeviceModel", &D::oldDeviceModel)
                                       .addUncompared("insertedBy", &D::insertedBy)
                                       .addUncompared("insertedDateTime", &D::insertedDateTime);
    return t;
}

// The value as text; absent or not a string gives the empty text.
QString textOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue v = object.value(key);
    return v.isString() ? v.toString() : QString();
}

// The comparator model an older document names in its module or system serial.
QString olderModel(const QString& module, const QString& system)
{
    // The first match wins, so the order of this list decides when a serial contains more than one
    // model text. The module serial has no priority over the system serial: both are tried for
    // each model.
    for (const ComparatorDevInfo* info :
         {&ComparatorDevInfo::OMBREL_V2(), &ComparatorDevInfo::OMBREL_C2_1(),
          &ComparatorDevInfo::OMBREL_C2X(), &ComparatorDevInfo::OMBREL_C2()}) {
        if (module.contains(info->m_model) || system.contains(info->m_model))
            return info->m_model;
    }
    // Also the answer when both serials are empty or name none of the models.
    return ComparatorDevInfo::OMBREL_C2().m_model;
}

} // namespace

FennickConfig::FennickConfig(const QJsonValue& value)
{
    // Anything but an object leaves all members at their defaults.
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    // Tests just that the key exists, not its value: an object with an unreadable "rev" still goes
    // through the table.
    if (object.contains(QLatin1String("rev")))
        table().read(object, *this);
    else
        readOlderForm(object);
}

// Members with no counterpart in the older layout, such as hwRev, SOM and isB01Fixed, are not
// touched and keep their defaults.
void FennickConfig::readOlderForm(const QJsonObject& object)
{
    mainBoardSN = SerialNumber::fromString(textOf(object, QStringLiteral("mainBoardSerialNum")));
    mainBoardPN = PartNumber::fromString(textOf(object, QStringLiteral("mainBoardPartNum")));
    relayBoardSN = SerialNumber::fromString(textOf(object, QStringLiteral("relayBoardSerialNum")));
    relayBoardPN = PartNumber::fromString(textOf(object, QStringLiteral("relayBoardPartNum")));
    // Older documents number their front-end keys from zero, as in "frontEndSerialNum0", where the
    // current layout has one array. Only these front-end numbers go through the converters.
    for (int i = 0; i < frontEndCount; ++i) {
        const QString n = QString::number(i);
        frontEndSN[i] = SerialNumber::fromString(
            convertOlderSerial(textOf(object, QStringLiteral("frontEndSerialNum") + n)));
        frontEndPN[i] = PartNumber::fromString(
            convertOlderPart(textOf(object, QStringLiteral("frontEndBoardPartNum") + n)));
    }
    oldDeviceModel = olderModel(textOf(object, QStringLiteral("moduleSerialNum")),
                                textOf(object, QStringLiteral("systemSerialNum")));
    // Makes the converted object count as current, so validate accepts it and a saved copy is read
    // through the table next time.
    rev = currentRev();
}

// Pads the last group to four digits: "12345-67-890" becomes "12345-67-0890". Text of another
// shape, including an already converted serial, comes back unchanged.
QString FennickConfig::convertOlderSerial(const QString& text)
{
    static const QRegularExpression older(QStringLiteral("^(\\d{5})-(\\d{2})-(\\d{3})$"));
    const QRegularExpressionMatch m = older.match(text);
    if (!m.hasMatch())
        return text;
    return QStringLiteral("%1-%2-0%3").arg(m.captured(1), m.captured(2), m.captured(3));
}

// Puts 0 for each non-digit in the two middle groups: "123-45A6-B789-0123" becomes
// "123-4506-0789-0123". The pattern already limits the outer groups to digits.
QString FennickConfig::convertOlderPart(const QString& text)
{
    static const QRegularExpression older(QStringLiteral("^(\\d{3})-(\\w{4})-(\\w{4})-(\\d{4})$"));
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    const QRegularExpressionMatch m = older.match(text);
    if (!m.hasMatch())
        return text;
    QString second = m.captured(2);
    QString third = m.captured(3);
    second.replace(nonDigit, QStringLiteral("0"));
    third.replace(nonDigit, QStringLiteral("0"));
    return QStringLiteral("%1-%2-%3-%4").arg(m.captured(1), second, third, m.captured(4));
}

QJsonObject FennickConfig::toJson() const
{
    return table().toJson(*this);
}

// Checks the revision alone; serial and part numbers are not examined.
ErrorCodeString FennickConfig::validate() const
{
    if (rev != currentRev())
        return ErrorCodeString(4, QStringLiteral("Rev is invalid"));
    return ErrorCodeString();
}

bool FennickConfig::operator==(const FennickConfig& other) const
{
    return table().equal(*this, other);
}
