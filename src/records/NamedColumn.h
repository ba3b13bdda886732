#pragma once

// A column of an enumeration stored by name, the same text in JSON and in
// the row. JSON reads only a string; every other JSON type keeps the value.

#include "records/RecordFields.h"

template <typename Rec, typename E>
typename FieldTable<Rec>::Field namedColumn(const QString& name, E Rec::*member,
                                            QString (*toText)(E), E (*fromText)(const QString&))
{
    typename FieldTable<Rec>::Field f{
        name,
        [member, toText](const Rec& r) { return QJsonValue(toText(r.*member)); },
        [member, fromText](const QJsonValue& v, Rec& r) {
            if (v.isString())
                r.*member = fromText(v.toString());
        },
        [member](const Rec& a, const Rec& b) { return a.*member == b.*member; }};
    f.toText = [member, toText](const Rec& r) { return toText(r.*member); };
    f.fromText = [member, fromText](const QString& t, Rec& r) { r.*member = fromText(t); };
    return f;
}
