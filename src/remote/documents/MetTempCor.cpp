#include "remote/documents/MetTempCor.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<MetTempCor>& fields()
{
    static const DocumentFields<MetTempCor> table = []() {
        DocumentFields<MetTempCor> t;
        t.value(QStringLiteral("temp"), &MetTempCor::temp);
        t.value(QStringLiteral("ampCorr"), &MetTempCor::ampCorr);
        t.value(QStringLiteral("phaseCorr"), &MetTempCor::phaseCorr);
        return t;
    }();
    return table;
}

} // namespace

MetTempCor::MetTempCor(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject MetTempCor::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
