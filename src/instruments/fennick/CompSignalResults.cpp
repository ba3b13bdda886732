/*
 * Reads, writes and compares the six values of one measured signal through a shared field table.
 */
#include "instruments/fennick/CompSignalResults.h"

#include "core/FieldTable.h"

namespace {

// Built once, on first use. The order of entries pairs each JSON key with its member, and a member
// not entered here would be ignored by loading, saving and equality alike.
const FieldTable<CompSignalResults>& table()
{
    using D = CompSignalResults;
    static const FieldTable<D> t = FieldTable<D>()
                                       .add("dc", &D::dc)
                                       .add("acRms", &D::acRms)
                                       .add("rmsFund", &D::rmsFund)
                                       .add("phase", &D::phase)
                                       .add("acRmsHighFreq", &D::acRmsHighFreq)
                                       .add("thd", &D::thd);
    return t;
}

} // namespace

CompSignalResults::CompSignalResults(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject CompSignalResults::toJson() const
{
    return table().toJson(*this);
}

bool CompSignalResults::operator==(const CompSignalResults& other) const
{
    return table().equal(*this, other);
}
