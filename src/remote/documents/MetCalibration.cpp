/*
 * Maps the unit's calibration to and from JSON with one table for both directions. Plain members
 * are tied to a key, while the nested settings and the date supply their own read and write
 * functions.
 */
#include "remote/documents/MetCalibration.h"

#include "remote/documents/DateTimeText.h"
#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<MetCalibration>& fields()
{
    using Doc = MetCalibration;
    static const DocumentFields<Doc> table = []() {
        DocumentFields<Doc> t;
        t.add(
            QStringLiteral("acqStruc"),
            [](const QJsonObject& json, const QString& key, Doc& doc) {
                // Replaces the whole member. toObject() returns an empty object for a value of
                // another type, so the settings are then built from that empty object.
                doc.acqStruc = MetAcquireStruct(json.value(key).toObject());
            },
            [](const Doc& doc) { return QJsonValue(doc.acqStruc.toJson()); });
        t.add(
            QStringLiteral("calDate"),
            [](const QJsonObject& json, const QString& key, Doc& doc) {
                const QJsonValue v = json.value(key);
                // A value that is not a string leaves the date unchanged.
                if (v.isString())
                    doc.calDate = DateTimeText::read(v.toString());
            },
            [](const Doc& doc) { return QJsonValue(DateTimeText::write(doc.calDate)); });
        t.value(QStringLiteral("model"), &Doc::model);
        t.value(QStringLiteral("serialNo"), &Doc::serialNo);
        t.value(QStringLiteral("pulseTC"), &Doc::pulseTC);
        t.value(QStringLiteral("pulseConstant"), &Doc::pulseConstant);
        t.documents(QStringLiteral("chan"), &Doc::chan);
        return t;
    }();
    return table;
}

} // namespace

MetCalibration::MetCalibration(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject MetCalibration::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
