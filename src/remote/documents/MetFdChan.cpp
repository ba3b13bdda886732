#include "remote/documents/MetFdChan.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<MetFdChan>& fields()
{
    using Doc = MetFdChan;
    static const DocumentFields<Doc> table = []() {
        DocumentFields<Doc> t;
        t.value(QStringLiteral("rms"), &Doc::rms);
        t.value(QStringLiteral("phase"), &Doc::phase);
        t.value(QStringLiteral("rmsFundamental"), &Doc::rmsFundamental);
        t.value(QStringLiteral("offset"), &Doc::offset);
        t.documents(QStringLiteral("harmonicData"), &Doc::harmonicData);
        t.add(
            QStringLiteral("dataPoints"),
            [](const QJsonObject& json, const QString& key, Doc& doc) {
                const QJsonArray array = json.value(key).toArray();
                const int count = qMin(array.size(), int(doc.dataPoints.size()));
                for (int i = 0; i < count; ++i)
                    doc.dataPoints[size_t(i)] = array.at(i).toDouble(0.0);
            },
            [](const Doc& doc) {
                QJsonArray array;
                for (double sample : doc.dataPoints)
                    array.append(sample);
                return QJsonValue(array);
            });
        return t;
    }();
    return table;
}

} // namespace

MetFdChan::MetFdChan()
{
    dataPoints.fill(0.0);
}

MetFdChan::MetFdChan(const QJsonObject& json)
    : MetFdChan()
{
    fields().read(json, *this);
}

QJsonObject MetFdChan::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
