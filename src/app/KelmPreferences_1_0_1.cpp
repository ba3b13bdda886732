#include "app/KelmPreferences_1_0_1.h"

#include "app/KelmPreferences_1_0_0.h"
#include "app/PreferenceTables.h"
#include "core/FieldTable.h"
#include "exports/CustomQuery.h"
#include "instruments/tables/OrvaneDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace {

using P = KelmPreferences_1_0_1;

constexpr int kInvalidPrefs = 10004;

// Non-negative decimal parts of 1 to 3 digits, each at most 255.
bool isDottedNumber(const QString& text, int parts)
{
    const QStringList pieces = text.split(QLatin1Char('.'));
    if (pieces.size() != parts)
        return false;
    for (const QString& piece : pieces) {
        if (piece.isEmpty() || piece.size() > 3)
            return false;
        for (const QChar c : piece) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        if (piece.toInt() > 255)
            return false;
    }
    return true;
}

// The valid entries, each address once (by value: "10.0.0.01" repeats
// "10.0.0.1"), in their first order.
QStringList uniqueValid(const QStringList& list, int parts)
{
    QStringList out;
    QSet<quint32> seen;
    for (const QString& text : list) {
        if (!isDottedNumber(text, parts))
            continue;
        const quint32 value = DeviceId::ipv4Value(parts == 4 ? text : text + QStringLiteral(".0"));
        if (seen.contains(value))
            continue;
        seen.insert(value);
        out.append(text);
    }
    return out;
}

QJsonValue deviceListToJson(const QVector<int>& list)
{
    QJsonArray array;
    for (int type : list)
        array.append(deviceTypeToJson(static_cast<OrvaneDevice::ORVANE_DEVICE_TYPE>(type)));
    return array;
}

void deviceListFromJson(const QJsonValue& value, QVector<int>& list)
{
    if (!value.isArray())
        return;
    list.clear();
    for (const QJsonValue& entry : value.toArray()) {
        OrvaneDevice::ORVANE_DEVICE_TYPE type = OrvaneDevice::UNKNOWN_DEVICE;
        deviceTypeFromJson(entry, type);
        list.append(type);
    }
}

// A colour is stored by name; any JSON type is taken as text.
FieldTable<P>::Field colorField(const QString& key, int P::*member)
{
    return FieldTable<P>::Field{
        key,
        [member](const P& p) { return QJsonValue(colorIndexToName(p.*member)); },
        [member](const QJsonValue& v, P& p) { p.*member = colorNameToIndex(v.toString()); },
        [member](const P& a, const P& b) { return a.*member == b.*member; }};
}

const FieldTable<P>& fields()
{
    static const FieldTable<P> table = [] {
        FieldTable<P> t;
        t.custom(
             QStringLiteral("rev"), [](const P& p) { return ::toJsonValue(p.rev); },
             [](const QJsonValue&, P&) {}, [](const P& a, const P& b) { return a.rev == b.rev; })
            .add<QStringList>(QStringLiteral("scanIpList"), &P::scanIpList,
                              [](const QJsonValue& v, QStringList& list) {
                                  if (!v.isArray())
                                      return;
                                  QStringList read;
                                  fromJsonValue(v, read);
                                  list = uniqueValid(read, 4);
                              })
            .add<QStringList>(QStringLiteral("scanSubnetList"), &P::scanSubnetList,
                              [](const QJsonValue& v, QStringList& list) {
                                  if (!v.isArray())
                                      return;
                                  QStringList read;
                                  fromJsonValue(v, read);
                                  list = uniqueValid(read, 3);
                              })
            .add<QVector<DeviceId>>(QStringLiteral("savedUnits"), &P::savedUnits,
                                    [](const QJsonValue& v, QVector<DeviceId>& units) {
                                        if (!v.isArray())
                                            return;
                                        QVector<DeviceId> read;
                                        fromJsonValue(v, read);
                                        units.clear();
                                        QSet<quint32> seen;
                                        for (const DeviceId& id : read) {
                                            if (!P::isDottedIpv4(id.deviceIp))
                                                continue;
                                            const quint32 value = DeviceId::ipv4Value(id.deviceIp);
                                            if (seen.contains(value))
                                                continue;
                                            seen.insert(value);
                                            units.append(id);
                                        }
                                    })
            .custom(
                QStringLiteral("supportedDevices"),
                [](const P& p) { return deviceListToJson(p.supportedDevices); },
                [](const QJsonValue& v, P& p) {
                    if (!v.isArray())
                        return;
                    deviceListFromJson(v, p.supportedDevices);
                    p.supportedDevices.removeAll(OrvaneDevice::UNKNOWN_DEVICE);
                    // The older name of the Trennic family.
                    if (v.toArray().contains(QJsonValue(QStringLiteral("CAT. 7281")))
                        && !p.supportedDevices.contains(OrvaneDevice::TRENNIC))
                        p.supportedDevices.append(OrvaneDevice::TRENNIC);
                },
                [](const P& a, const P& b) { return a.supportedDevices == b.supportedDevices; })
            .custom(
                QStringLiteral("unsupportedDevices"),
                [](const P& p) { return deviceListToJson(p.unsupportedDevices); },
                [](const QJsonValue& v, P& p) { deviceListFromJson(v, p.unsupportedDevices); })
            .add(QStringLiteral("networkSharedDbPath"), &P::networkSharedDbPath)
            .add(QStringLiteral("maxNumOfRecordsPerPage"), &P::maxNumOfRecordsPerPage)
            .add(QStringLiteral("includeResultsFromDirtyItems"), &P::includeResultsFromDirtyItems)
            .add(QStringLiteral("userName"), &P::userName)
            .add(colorField(QStringLiteral("phaseAColor"), &P::phaseAColor))
            .add(colorField(QStringLiteral("phaseBColor"), &P::phaseBColor))
            .add(colorField(QStringLiteral("phaseCColor"), &P::phaseCColor))
            .add(QStringLiteral("useFahrenheit"), &P::useFahrenheit)
            .add(QStringLiteral("useRegistration"), &P::useRegistration)
            .add(QStringLiteral("useLatestRevisionsForReports"), &P::useLatestRevisionsForReports)
            .add(QStringLiteral("hlnCodeUse"), &P::hlnCodeUse)
            .add(QStringLiteral("locationCodeUse"), &P::locationCodeUse)
            .add(QStringLiteral("uselocCodePopup"), &P::uselocCodePopup)
            .add(QStringLiteral("exportPath"), &P::exportPath)
            .add(QStringLiteral("datFileExportPath"), &P::datFileExportPath)
            .custom(
                QStringLiteral("logoOptions"), [](const P& p) { return QJsonValue(QString::number(p.logoOptions)); },
                [](const QJsonValue& v, P& p) {
                    bool ok = false;
                    const quint32 n = v.toString().toUInt(&ok, 10);
                    p.logoOptions = ok ? n : 0;
                },
                [](const P& a, const P& b) { return a.logoOptions == b.logoOptions; })
            .add(QStringLiteral("logoTransparency"), &P::logoTransparency)
            .add(QStringLiteral("currentLanguage"), &P::currentLanguage)
            .add(QStringLiteral("meterWidgetsOrder"), &P::meterWidgetsOrder)
            .add(QStringLiteral("nomMeterSN"), &P::nomMeterSN)
            .add(QStringLiteral("nomUtilitySerial"), &P::nomUtilitySerial)
            .add(QStringLiteral("nomCommSerial"), &P::nomCommSerial)
            .add(QStringLiteral("nomSite"), &P::nomSite)
            .add(QStringLiteral("nomLocID"), &P::nomLocID)
            .add(QStringLiteral("nomLocCode"), &P::nomLocCode)
            .add(QStringLiteral("customQueries"), &P::customQueries)
            .custom(
                QStringLiteral("customExports"),
                [](const P& p) {
                    QJsonObject object;
                    for (const CustomExport& e : p.customExports)
                        object.insert(e.name, e.toJson().value(e.name));
                    return QJsonValue(object);
                },
                [](const QJsonValue& v, P& p) {
                    if (!v.isObject())
                        return;
                    p.customExports.clear();
                    const QJsonObject object = v.toObject();
                    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
                        QJsonObject definition = it.value().toObject();
                        definition.remove(it.key());
                        p.customExports.append(CustomExport(QJsonObject{{it.key(), definition}}));
                    }
                },
                [](const P& a, const P& b) { return a.customExports == b.customExports; })
            .add(QStringLiteral("useZEDRAReport"), &P::useZEDRAReport)
            .addUncompared(QStringLiteral("insertedBy"), &P::insertedBy)
            .addUncompared(QStringLiteral("insertedDateTime"), &P::insertedDateTime);
        return t;
    }();
    return table;
}

// Older labels of the nomenclature, in order: a later one of a pair wins.
const QVector<QPair<QString, QString>>& oldNomenclatureKeys()
{
    static const QVector<QPair<QString, QString>> keys{
        {QStringLiteral("Meter Serial"), QStringLiteral("nomMeterSN")},
        {QStringLiteral("Meter SN"), QStringLiteral("nomMeterSN")},
        {QStringLiteral("Utility Serial"), QStringLiteral("nomUtilitySerial")},
        {QStringLiteral("Comm Serial"), QStringLiteral("nomCommSerial")},
        {QStringLiteral("Station ID"), QStringLiteral("nomSite")},
        {QStringLiteral("Site ID"), QStringLiteral("nomSite")},
        {QStringLiteral("Site Name"), QStringLiteral("nomLocID")},
        {QStringLiteral("Loc. ID"), QStringLiteral("nomLocID")},
        {QStringLiteral("Location Code"), QStringLiteral("nomLocCode")},
        {QStringLiteral("Loc. Code"), QStringLiteral("nomLocCode")},
    };
    return keys;
}

ErrorCodeString checkUserName(const QString& name, int code)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[a-zA-Z0-9 ]+\\z"));
    if (!pattern.match(name).hasMatch())
        return ErrorCodeString(code, QStringLiteral("Username can only contain letters and numbers"));
    if (name.size() < KelmPreferences_1_0_1::minUserNameLength)
        return ErrorCodeString(code, QStringLiteral("Username should be at least 3 chars"));
    return ErrorCodeString();
}

template <typename List>
bool pairwiseDistinct(const List& list)
{
    for (int i = 0; i < list.size(); ++i) {
        for (int j = i + 1; j < list.size(); ++j) {
            if (list[i] == list[j])
                return false;
        }
    }
    return true;
}

} // namespace

QString KelmPreferences_1_0_1::translated(const char* text)
{
    return QCoreApplication::translate("KelmPreferences", text);
}

QStringList KelmPreferences_1_0_1::defaultMeterWidgetsOrder()
{
    return {translated("Meter SN"), translated("Comm Serial"), translated("Utility Serial")};
}

KelmPreferences_1_0_1::KelmPreferences_1_0_1()
    : exportPath(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                     .filePath(QStringLiteral("KELM-Reports"))
                 + QLatin1Char('/'))
    , datFileExportPath(datExportFolders().value(0))
    , meterWidgetsOrder(defaultMeterWidgetsOrder())
    , nomMeterSN(translated("Meter SN"))
    , nomUtilitySerial(translated("Utility Serial"))
    , nomCommSerial(translated("Comm Serial"))
    , nomSite(translated("Site"))
    , nomLocID(translated("Loc. ID"))
    , nomLocCode(translated("Loc. Code"))
{
}

KelmPreferences_1_0_1::KelmPreferences_1_0_1(const QJsonValue& value)
    : KelmPreferences_1_0_1()
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QJsonValue revValue = object.value(QStringLiteral("rev"));
        const Version fileRev = Version::fromJson(revValue);
        if (!revValue.isUndefined() && !revValue.isNull() && fileRev >= currentRev()) {
            rev = fileRev;
            readCurrent(object);
        } else {
            takeOverFirstRevision(value);
        }
    }
    completeDeviceLists();
}

void KelmPreferences_1_0_1::readCurrent(const QJsonObject& object)
{
    QJsonObject working = object;
    const QJsonValue old = object.value(QStringLiteral("userNomenclature"));
    if (old.isObject()) {
        const QJsonObject labels = old.toObject();
        for (const auto& key : oldNomenclatureKeys()) {
            const auto it = labels.constFind(key.first);
            if (it != labels.constEnd())
                working.insert(key.second, it.value().toString());
        }
    }
    fields().read(working, *this);
}

void KelmPreferences_1_0_1::takeOverFirstRevision(const QJsonValue& value)
{
    const KelmPreferences_1_0_0 old(value);
    if (!checkUserName(old.userName, 4).isOk())
        return;
    scanIpList = uniqueValid(old.ipList, 4);
    scanSubnetList = uniqueValid(old.subnetList, 3);
    networkSharedDbPath = old.networkSharedDbPath;
    userName = old.userName;
    insertedBy = old.insertedBy;
    insertedDateTime = old.insertedDateTime;
}

void KelmPreferences_1_0_1::completeDeviceLists()
{
    for (int family : firstRevisionDeviceFamilies()) {
        if (!supportedDevices.contains(family) && !unsupportedDevices.contains(family))
            supportedDevices.append(family);
    }
    if (meterWidgetsOrder.size() < 3)
        meterWidgetsOrder = defaultMeterWidgetsOrder();
}

QJsonObject KelmPreferences_1_0_1::toJson() const
{
    return fields().toJson(*this);
}

bool KelmPreferences_1_0_1::operator==(const KelmPreferences_1_0_1& other) const
{
    return fields().equal(*this, other);
}

ErrorCodeString KelmPreferences_1_0_1::validate() const
{
    auto fail = [](const QString& message) { return ErrorCodeString(kInvalidPrefs, message); };
    const ErrorCodeString nameCheck = checkUserName(userName, kInvalidPrefs);
    if (!nameCheck.isOk())
        return nameCheck;
    if (supportedDevices.isEmpty())
        return fail(QStringLiteral("There should be at least 1 supported device"));
    if (maxNumOfRecordsPerPage < 1)
        return fail(QStringLiteral("Max # of records per page should not be less than 1"));
    if (!pairwiseDistinct(QVector<int>{phaseAColor, phaseBColor, phaseCColor}))
        return fail(QStringLiteral("Colors should be unique across phases"));
    const QStringList nomenclature{nomMeterSN, nomUtilitySerial, nomCommSerial, nomSite, nomLocID, nomLocCode};
    for (const QString& label : nomenclature) {
        if (label.isEmpty())
            return fail(QStringLiteral("Nomenclature values can not be Empty"));
    }
    if (!pairwiseDistinct(nomenclature))
        return fail(QStringLiteral("Nomenclature values are not unique"));
    if (!pairwiseDistinct(meterWidgetsOrder))
        return fail(QStringLiteral("Meter Widgets Order values are not unique"));
    for (auto it = customQueries.constBegin(); it != customQueries.constEnd(); ++it) {
        QStringList problems;
        const int result = CustomQuery::checkQuery(it.value(), problems);
        if (result == CustomQuery::QueryOk)
            continue;
        QString reason;
        if (result == CustomQuery::RestrictedKeyword)
            reason = QStringLiteral("Contains one or more restricted keywords!");
        else if (result == CustomQuery::MultiQuery)
            reason = QStringLiteral("Multi-query not allowed");
        else if (result == CustomQuery::InvalidParam)
            reason = QStringLiteral("One or more query parameters is invalid!");
        return fail(QStringLiteral("Custom Query [%1] is invalid: %2").arg(it.key(), reason));
    }
    for (const CustomExport& e : customExports) {
        const ErrorCodeString result = e.validate();
        if (!result.isOk())
            return fail(QStringLiteral("Custom Export [") + e.name + QStringLiteral("] has error: ")
                        + result.toString());
    }
    if (logoTransparency > 1.0 || logoTransparency < 0.05)
        return fail(QStringLiteral("Ensure logo transparency is within the range of 0.05 to 1.0"));
    return ErrorCodeString();
}

QString KelmPreferences_1_0_1::nomenclatureFor(const QString& defaultLabel) const
{
    if (defaultLabel == translated("Meter SN"))
        return nomMeterSN;
    if (defaultLabel == translated("Utility Serial"))
        return nomUtilitySerial;
    if (defaultLabel == translated("Comm Serial"))
        return nomCommSerial;
    if (defaultLabel == translated("Site"))
        return nomSite;
    if (defaultLabel == translated("Loc. ID"))
        return nomLocID;
    if (defaultLabel == translated("Loc. Code"))
        return nomLocCode;
    return QString();
}

bool KelmPreferences_1_0_1::isDeviceSupported(int family) const
{
    return supportedDevices.contains(family);
}

void KelmPreferences_1_0_1::setDeviceSupported(int family, bool supported)
{
    QVector<int>& to = supported ? supportedDevices : unsupportedDevices;
    QVector<int>& from = supported ? unsupportedDevices : supportedDevices;
    if (!to.contains(family))
        to.append(family);
    from.removeAll(family);
}

bool KelmPreferences_1_0_1::hasSavedUnitIp(const QString& ip) const
{
    for (const DeviceId& id : savedUnits) {
        if (id.deviceIp == ip)
            return true;
    }
    return false;
}

QStringList KelmPreferences_1_0_1::savedUnitIps() const
{
    QStringList ips;
    for (const DeviceId& id : savedUnits)
        ips.append(id.deviceIp);
    return ips;
}

void KelmPreferences_1_0_1::removeSavedUnit(const QString& ip)
{
    for (int i = 0; i < savedUnits.size(); ++i) {
        if (savedUnits[i].deviceIp == ip) {
            savedUnits.removeAt(i);
            return;
        }
    }
}

bool KelmPreferences_1_0_1::isDottedIpv4(const QString& text)
{
    return isDottedNumber(text, 4);
}

bool KelmPreferences_1_0_1::isDottedSubnet(const QString& text)
{
    return isDottedNumber(text, 3);
}
