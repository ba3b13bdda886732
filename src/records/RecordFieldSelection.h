#pragma once

// A subset of a record's RecordFields, in a given order. Records whose forms
// depend on a kind (a test type) describe every field once in their table and
// pick, per kind, the fields that its JSON object, its row and its equality
// carry. Build selections once (function-local statics) from a table that
// lives as long.

#include "records/RecordFields.h"

#include <QJsonObject>
#include <QStringList>
#include <QVector>

template <typename Rec>
class RecordFieldSelection
{
    using Field = typename FieldTable<Rec>::Field;

public:
    RecordFieldSelection() = default;

    // Every name must be a field of the table.
    RecordFieldSelection(const RecordFields<Rec>& table, const QStringList& names)
    {
        fields_.reserve(names.size());
        for (const QString& name : names) {
            const Field* found = nullptr;
            for (const Field& f : table.fields()) {
                if (f.key == name) {
                    found = &f;
                    break;
                }
            }
            Q_ASSERT_X(found, "RecordFieldSelection", qPrintable(name));
            if (found)
                fields_.append(found);
        }
    }

    void write(const Rec& record, QJsonObject& object) const
    {
        for (const Field* f : fields_) {
            if (f->write)
                object.insert(f->key, f->write(record));
        }
    }

    // Only the keys present are read; the others keep their values.
    void read(const QJsonObject& object, Rec& record) const
    {
        for (const Field* f : fields_) {
            if (!f->read)
                continue;
            const auto it = object.constFind(f->key);
            if (it != object.constEnd())
                f->read(it.value(), record);
        }
    }

    void writeRow(const Rec& record, KeyValues& row) const
    {
        for (const Field* f : fields_) {
            if (f->toText)
                row.insert(f->key, f->toText(record));
        }
    }

    // A missing column counts as an empty text.
    void readRow(const KeyValues& row, Rec& record) const { readRow(KeyValuesRow(row), record); }

    void writeValues(const Rec& record, DbRowValues& row) const
    {
        for (const Field* f : fields_)
            RecordFields<Rec>::writeValue(*f, record, row);
    }

    void readRow(const DbRow& row, Rec& record) const
    {
        for (const Field* f : fields_)
            RecordFields<Rec>::readCell(*f, row, record);
    }

    bool equal(const Rec& a, const Rec& b) const
    {
        for (const Field* f : fields_) {
            if (f->equal && !f->equal(a, b))
                return false;
        }
        return true;
    }

    QStringList columns() const
    {
        QStringList names;
        for (const Field* f : fields_) {
            if (f->toText)
                names.append(f->key);
        }
        return names;
    }

private:
    QVector<const Field*> fields_;
};
