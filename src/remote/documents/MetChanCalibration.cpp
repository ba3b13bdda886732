#include "remote/documents/MetChanCalibration.h"

#include "remote/documents/DocumentFields.h"

#include <cmath>

namespace kelmremote {

namespace {

const DocumentFields<MetChanCalibration>& fields()
{
    using Doc = MetChanCalibration;
    static const DocumentFields<Doc> table = []() {
        DocumentFields<Doc> t;
        t.value(QStringLiteral("chanEna"), &Doc::chanEna);
        t.value(QStringLiteral("offsetCorr"), &Doc::offsetCorr);
        t.add(
            QStringLiteral("gainCorr"),
            [](const QJsonObject& json, const QString& key, Doc& doc) {
                const QJsonValue v = json.value(key);
                if (!v.isDouble())
                    return;
                // Truncated to 64 bits, the low 32 bits kept; numbers beyond
                // the 64-bit range give 0.
                const double d = std::trunc(v.toDouble());
                const qint64 whole = std::fabs(d) < 9.2e18 ? qint64(d) : 0;
                doc.gainCorr = quint32(quint64(whole) & 0xffffffffu);
            },
            [](const Doc& doc) { return QJsonValue(double(doc.gainCorr)); });
        t.value(QStringLiteral("phaseCorr"), &Doc::phaseCorr);
        t.value(QStringLiteral("engCallFactor"), &Doc::engCallFactor);
        t.value(QStringLiteral("usePiecewise"), &Doc::usePiecewise);
        t.add(
            QStringLiteral("calPts"),
            [](const QJsonObject& json, const QString& key, Doc& doc) {
                const QJsonArray rows = json.value(key).toArray();
                const int count = qMin(rows.size(), int(doc.calPts.size()));
                for (int r = 0; r < count; ++r)
                    DocumentFields<Doc>::readDocuments(rows.at(r).toArray(), doc.calPts[size_t(r)]);
            },
            [](const Doc& doc) {
                QJsonArray rows;
                for (const auto& row : doc.calPts)
                    rows.append(DocumentFields<Doc>::writeDocuments(row));
                return QJsonValue(rows);
            });
        t.documents(QStringLiteral("mbTempPts"), &Doc::mbTempPts);
        t.documents(QStringLiteral("ctTempPts"), &Doc::ctTempPts);
        return t;
    }();
    return table;
}

} // namespace

MetChanCalibration::MetChanCalibration(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject MetChanCalibration::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
