/*
 * Converts between the settings JSON and the record. Two tables pair the text and flag fields with
 * their places in the JSON, and fromJson and toJson walk the same rows, so reading and writing
 * cannot drift apart. Port and password go by hand, because the port has a range and the password
 * passes through the caller's PasswordSeal. Reading reports no errors: a missing or unconvertible
 * value ends as empty text, false or 0.
 */
#include "plugins/csv-exporter/ExporterSettings.h"

#include "plugins/csv-exporter/PasswordSeal.h"

#include <QJsonValue>
#include <QVariant>

namespace pellory {

namespace {

// One row ties a place in the JSON to a field of the record. The accessor is a function because a
// pointer to member of ExporterSettings cannot reach into the nested sftp. A new field also needs
// its own term in operator==, which does not use the tables.
template <typename T>
struct Field
{
    const char* section;
    const char* key;
    T& (*member)(ExporterSettings&);
};

// The fields read and written alike; the password and the port are
// written by hand.
const Field<QString> textFields[] = {
    {"csv", "fileFormat", [](ExporterSettings& s) -> QString& { return s.fileFormat; }},
    {"csv", "exportPath", [](ExporterSettings& s) -> QString& { return s.exportPath; }},
    {"sftp", "uname", [](ExporterSettings& s) -> QString& { return s.sftp.uname; }},
    {"sftp", "remoteDir", [](ExporterSettings& s) -> QString& { return s.sftp.remoteDir; }},
    {"sftp", "url", [](ExporterSettings& s) -> QString& { return s.sftp.url; }},
    {"pushMethod", "", [](ExporterSettings& s) -> QString& { return s.pushMethod; }},
};

const Field<bool> flagFields[] = {
    {"sftp", "createCsvCopy", [](ExporterSettings& s) -> bool& { return s.createCsvCopy; }},
    {"sftp", "enable", [](ExporterSettings& s) -> bool& { return s.sftp.enable; }},
};

QJsonValue valueAt(const QJsonObject& settings, const QString& section, const QString& key)
{
    if (key.isEmpty())
        return settings.value(section);
    // A section that is missing or no object becomes an empty object here, so the result is
    // undefined and the readers fall through to their defaults.
    return settings.value(section).toObject().value(key);
}

void put(QJsonObject& settings, const char* section, const char* key, const QJsonValue& value)
{
    const QString name = QString::fromLatin1(section);
    if (!*key) {
        settings.insert(name, value);
        return;
    }
    // toObject gives a copy, so the section must be inserted again after the change; keys put
    // there earlier survive.
    QJsonObject inner = settings.value(name).toObject();
    inner.insert(QString::fromLatin1(key), value);
    settings.insert(name, inner);
}

} // namespace

QString ExporterSettings::readSettingText(const QJsonObject& settings, const QString& section, const QString& key)
{
    const QJsonValue value = valueAt(settings, section, key);
    if (value.isString())
        return value.toString();
    if (value.isDouble() || value.isBool())
        return value.toVariant().toString();
    return QString();
}

bool ExporterSettings::readSettingFlag(const QJsonObject& settings, const QString& section, const QString& key)
{
    const QJsonValue value = valueAt(settings, section, key);
    if (value.isBool())
        return value.toBool();
    // Text follows QVariant's rule: empty, "0" and "false" are false, and other text, even "no",
    // is true.
    if (value.isDouble() || value.isString())
        return value.toVariant().toBool();
    return false;
}

int ExporterSettings::readSettingPort(const QJsonObject& settings, const QString& section, const QString& key)
{
    const QJsonValue value = valueAt(settings, section, key);
    bool ok = false;
    // A JSON number is cut toward zero, so 22.9 gives 22. The text "22" gives 22 too, but the text
    // "22.9" does not parse and gives 0, as the number 70000 does by its range.
    const qlonglong port = value.isDouble() ? qlonglong(value.toDouble()) : value.toVariant().toLongLong(&ok);
    if (!value.isDouble() && !ok)
        return 0;
    return port >= 0 && port <= 65535 ? int(port) : 0;
}

ExporterSettings ExporterSettings::fromJson(const QJsonObject& settings, const PasswordSeal& seal,
                                            bool* passwordInClear)
{
    ExporterSettings record;
    for (const auto& field : textFields)
        field.member(record) = readSettingText(settings, QString::fromLatin1(field.section),
                                               QString::fromLatin1(field.key));
    for (const auto& field : flagFields)
        field.member(record) = readSettingFlag(settings, QString::fromLatin1(field.section),
                                               QString::fromLatin1(field.key));
    record.sftp.port = readSettingPort(settings, QStringLiteral("sftp"), QStringLiteral("port"));
    bool sealed = false;
    record.sftp.password =
        seal.open(readSettingText(settings, QStringLiteral("sftp"), QStringLiteral("password")), &sealed);
    // A sealed password that does not open comes back empty with sealed true, so it is not
    // reported as clear.
    if (passwordInClear)
        *passwordInClear = !sealed && !record.sftp.password.isEmpty();
    return record;
}

QJsonObject ExporterSettings::toJson(const PasswordSeal& seal) const
{
    // The accessors take a non-const record, so the tables run over a copy.
    ExporterSettings copy = *this;
    QJsonObject settings{{QStringLiteral("csv"), QJsonObject()}, {QStringLiteral("sftp"), QJsonObject()}};
    for (const auto& field : textFields)
        put(settings, field.section, field.key, field.member(copy));
    for (const auto& field : flagFields)
        put(settings, field.section, field.key, field.member(copy));
    put(settings, "sftp", "port", sftp.port);
    put(settings, "sftp", "password", seal.seal(sftp.password));
    return settings;
}

} // namespace pellory
