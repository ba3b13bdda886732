#include "remote/documents/MetTdChan.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<MetTdChan>& fields()
{
    using Doc = MetTdChan;
    static const DocumentFields<Doc> table = []() {
        DocumentFields<Doc> t;
        t.value(QStringLiteral("rms"), &Doc::rms);
        t.value(QStringLiteral("offset"), &Doc::offset);
        t.add(
            QStringLiteral("dataPoints"),
            [](const QJsonObject& json, const QString& key, Doc& doc) {
                const QJsonArray array = json.value(key).toArray();
                const int count = qMin(array.size(), Doc::maxSamples);
                doc.dataPoints.clear();
                doc.dataPoints.reserve(count);
                for (int i = 0; i < count; ++i)
                    doc.dataPoints.append(array.at(i).toDouble(0.0));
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

MetTdChan::MetTdChan(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject MetTdChan::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
