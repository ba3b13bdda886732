/*
 * Reads and writes the calibration record of a board through one static table, which pairs each
 * JSON key with a member or with two lambdas. The JSON constructor first sets the defaults and
 * then lets the table overwrite them, and toJson() uses the same table in the other direction. A
 * new member needs an entry in the table to travel in JSON.
 */
#include "remote/documents/WfgCalibration.h"

#include "remote/documents/DateTimeText.h"
#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<WfgCalibration>& fields()
{
    using Doc = WfgCalibration;
    static const DocumentFields<Doc> table = []() {
        DocumentFields<Doc> t;
        t.add(
            QStringLiteral("version"),
            [](const QJsonObject& json, const QString& key, Doc& doc) {
                const QJsonValue v = json.value(key);
                // A missing or non-string value keeps the default 1.0.0r, while a string that is
                // not a revision gives 0.0.0A.
                if (v.isString())
                    doc.version = Version(v.toString());
            },
            [](const Doc& doc) { return QJsonValue(doc.version.toString()); });
        t.value(QStringLiteral("board"), &Doc::board);
        t.value(QStringLiteral("model"), &Doc::model);
        t.value(QStringLiteral("serial"), &Doc::serial);
        t.add(
            QStringLiteral("calDateTime"),
            [](const QJsonObject& json, const QString& key, Doc& doc) {
                const QJsonValue v = json.value(key);
                // Without a string here, the time set by the default constructor stays.
                if (v.isString())
                    doc.calDateTime = DateTimeText::read(v.toString());
            },
            [](const Doc& doc) { return QJsonValue(DateTimeText::write(doc.calDateTime)); });
        t.boolean(QStringLiteral("calibrated"), &Doc::calibrated);
        t.documents(QStringLiteral("chan"), &Doc::chan);
        return t;
    }();
    return table;
}

} // namespace

WfgCalibration::WfgCalibration()
    : calDateTime(QDateTime::currentDateTime())
{
}

WfgCalibration::WfgCalibration(const QJsonObject& json)
    : WfgCalibration()
{
    fields().read(json, *this);
}

QJsonObject WfgCalibration::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
