#include "instruments/tables/ComparatorDevInfo.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<ComparatorDevInfo>& fieldTable()
{
    using C = ComparatorDevInfo;
    static const FieldTable<C> table =
        FieldTable<C>()
            .add("model", &C::m_model)
            .custom(
                "ombrelType", [](const C& d) { return comparatorTypeToJson(d.m_ombrelType); },
                [](const QJsonValue& v, C& d) { comparatorTypeFromJson(v, d.m_ombrelType); },
                [](const C& a, const C& b) { return a.m_ombrelType == b.m_ombrelType; })
            .add("refIndex", &C::m_refIndex)
            .add("errIndex", &C::m_errIndex)
            .add("tutIndex", &C::m_tutIndex)
            .add("maxRefRms", &C::m_maxRefRms)
            .add("maxErrRms", &C::m_maxErrRms)
            .add("hamMinRef", &C::m_hamMinRef)
            .add("zeroPointRms", &C::m_zeroPointRms)
            .add("fullScaleRms", &C::m_fullScaleRms)
            .add("hasAutoRundown", &C::m_hasAutoRundown)
            .add("hasErrorSignal", &C::m_hasErrorSignal)
            .add("has5A1Arelay", &C::m_has5A1Arelay)
            .add("hasRatioMismatchRelay", &C::m_hasRatioMismatchRelay);
    return table;
}

ComparatorDevInfo makeRecord(const QString& model, ComparatorDevInfo::COMPARATOR_TYPE type,
                             int refIndex, int errIndex, int tutIndex, double maxRefRms,
                             double maxErrRms, double hamMinRef, double zeroPointRms,
                             double fullScaleRms, bool hasAutoRundown, bool hasErrorSignal,
                             bool has5A1Arelay, bool hasRatioMismatchRelay)
{
    ComparatorDevInfo d;
    d.m_model = model;
    d.m_ombrelType = type;
    d.m_refIndex = refIndex;
    d.m_errIndex = errIndex;
    d.m_tutIndex = tutIndex;
    d.m_maxRefRms = maxRefRms;
    d.m_maxErrRms = maxErrRms;
    d.m_hamMinRef = hamMinRef;
    d.m_zeroPointRms = zeroPointRms;
    d.m_fullScaleRms = fullScaleRms;
    d.m_hasAutoRundown = hasAutoRundown;
    d.m_hasErrorSignal = hasErrorSignal;
    d.m_has5A1Arelay = has5A1Arelay;
    d.m_hasRatioMismatchRelay = hasRatioMismatchRelay;
    return d;
}

} // namespace

ComparatorDevInfo::ComparatorDevInfo(const QJsonValue& value)
{
    fieldTable().read(value, *this);
}

QJsonObject ComparatorDevInfo::toJson() const
{
    return fieldTable().toJson(*this);
}

bool ComparatorDevInfo::operator==(const ComparatorDevInfo& o) const
{
    return fieldTable().equal(*this, o);
}

const ComparatorDevInfo& ComparatorDevInfo::OMBREL_C2()
{
    static const ComparatorDevInfo d = makeRecord("OMBREL-C2", CurrentComparator, 3, 4, 5, 21.0,
                                                  2.0, 0.025, 0.0005, 5.0, true, true, false, false);
    return d;
}

const ComparatorDevInfo& ComparatorDevInfo::OMBREL_V2()
{
    static const ComparatorDevInfo d = makeRecord("OMBREL-V2", VoltageComparator, 0, 1, 2, 140.0,
                                                  2.0, 0.1, 0.001, 120.0, false, true, false, true);
    return d;
}

const ComparatorDevInfo& ComparatorDevInfo::OMBREL_C2X()
{
    static const ComparatorDevInfo d = makeRecord("OMBREL-C2X", CurrentComparator, 3, 4, 5, 21.0,
                                                  0.25, 0.025, 0.0005, 5.0, true, true, false, false);
    return d;
}

const ComparatorDevInfo& ComparatorDevInfo::OMBREL_C2_1()
{
    static const ComparatorDevInfo d = makeRecord("OMBREL-C2-1", CurrentComparator, 3, 4, 5, 21.0,
                                                  2.0, 0.025, 0.0005, 5.0, true, true, true, false);
    return d;
}

const QMap<int, QString>& comparatorTypeNames()
{
    static const QMap<int, QString> names{
        {ComparatorDevInfo::UnknownComparator, QStringLiteral("UnknownComparator")},
        {ComparatorDevInfo::CurrentComparator, QStringLiteral("CurrentComparator")},
        {ComparatorDevInfo::VoltageComparator, QStringLiteral("VoltageComparator")},
    };
    return names;
}

QJsonValue comparatorTypeToJson(const ComparatorDevInfo::COMPARATOR_TYPE& type)
{
    return comparatorTypeNames().value(static_cast<int>(type), QStringLiteral("UnknownComparator"));
}

void comparatorTypeFromJson(const QJsonValue& value, ComparatorDevInfo::COMPARATOR_TYPE& type)
{
    if (!value.isString())
        return;
    const QString text = value.toString();
    const QMap<int, QString>& names = comparatorTypeNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        if (it.value() == text) {
            type = static_cast<ComparatorDevInfo::COMPARATOR_TYPE>(it.key());
            return;
        }
    }
    type = ComparatorDevInfo::UnknownComparator;
}

const QMap<QString, ComparatorDevInfo>& comparatorDevInfos()
{
    static const QMap<QString, ComparatorDevInfo> map = [] {
        QMap<QString, ComparatorDevInfo> m;
        for (const ComparatorDevInfo* d :
             {&ComparatorDevInfo::OMBREL_C2(), &ComparatorDevInfo::OMBREL_V2(),
              &ComparatorDevInfo::OMBREL_C2X(), &ComparatorDevInfo::OMBREL_C2_1()})
            m.insert(d->m_model, *d);
        return m;
    }();
    return map;
}

ComparatorDevInfo getComparatorDevInfo(const QString& model)
{
    return comparatorDevInfos().value(model, ComparatorDevInfo::OMBREL_C2());
}
