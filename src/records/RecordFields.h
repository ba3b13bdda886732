#pragma once

// The one description of a record's fields: JSON form, row form, equality
// and the column list all come from it. Columns are listed in declaration
// order, which is also their order in the table.

#include "core/FieldTable.h"
#include "records/DbRow.h"
#include "records/DbRowValues.h"
#include "records/DbText.h"
#include "records/KeyValues.h"
#include "records/KeyValuesRow.h"

#include <QStringList>

template <typename Rec>
class RecordFields : public FieldTable<Rec>
{
    using Field = typename FieldTable<Rec>::Field;

public:
    // A column: in the JSON object and in the row under the same name.
    template <typename M>
    RecordFields& column(const QString& name, M Rec::*member)
    {
        FieldTable<Rec>::add(makeColumn(name, member));
        return *this;
    }

    // A column whose forms are the record's own.
    RecordFields& column(Field field)
    {
        FieldTable<Rec>::add(std::move(field));
        return *this;
    }

    // JSON only: children and embedded records, which the database keeps apart.
    template <typename M>
    RecordFields& jsonOnly(const QString& key, M Rec::*member)
    {
        FieldTable<Rec>::add(key, member);
        return *this;
    }

    // In both forms but left out of equality.
    template <typename M>
    RecordFields& uncomparedColumn(const QString& name, M Rec::*member)
    {
        Field f = makeColumn(name, member);
        f.equal = nullptr;
        FieldTable<Rec>::add(std::move(f));
        return *this;
    }

    void writeRow(const Rec& record, KeyValues& row) const
    {
        for (const Field& f : FieldTable<Rec>::fields()) {
            if (f.toText)
                row.insert(f.key, f.toText(record));
        }
    }

    // A missing column counts as an empty text.
    void readRow(const KeyValues& row, Rec& record) const { readRow(KeyValuesRow(row), record); }

    void writeValues(const Rec& record, DbRowValues& row) const
    {
        for (const Field& f : FieldTable<Rec>::fields())
            writeValue(f, record, row);
    }

    void readRow(const DbRow& row, Rec& record) const
    {
        for (const Field& f : FieldTable<Rec>::fields())
            readCell(f, row, record);
    }

    // One field of a row, by its typed form where it has one.
    static void writeValue(const Field& f, const Rec& record, DbRowValues& row)
    {
        if (f.toValue)
            row.add(f.key, f.toValue(record));
        else if (f.toText)
            row.add(f.key, QVariant(f.toText(record)));
    }

    static void readCell(const Field& f, const DbRow& row, Rec& record)
    {
        if (f.fromCell)
            f.fromCell(row.cell(f.key), record);
        else if (f.fromText)
            f.fromText(row.cell(f.key).text(), record);
    }

    template <typename M>
    static Field makeColumn(const QString& name, M Rec::*member)
    {
        Field f{name,
                [member](const Rec& r) { return toJsonValue(r.*member); },
                [member](const QJsonValue& v, Rec& r) { fromJsonValue(v, r.*member); },
                [member](const Rec& a, const Rec& b) { return a.*member == b.*member; }};
        f.toText = [member](const Rec& r) { return toDbText(r.*member); };
        f.fromText = [member](const QString& t, Rec& r) { fromDbText(t, r.*member); };
        f.toValue = [member](const Rec& r) { return toDbValue(r.*member); };
        f.fromCell = [member](const DbCell& c, Rec& r) { fromDbCell(c, r.*member); };
        return f;
    }

    QStringList columns() const
    {
        QStringList names;
        for (const Field& f : FieldTable<Rec>::fields()) {
            if (f.toText)
                names.append(f.key);
        }
        return names;
    }
};
