/*
 * Lets a record class describe its fields once and get its JSON and row conversion and its
 * equality from that description. A class chains calls such as text, real or list on an empty
 * table; each call wraps a member pointer and its conversions in a Field and appends it. The
 * walkers then run over the fields in that order and call the stored functions on a given record.
 * Reading differs by form: JSON leaves a plain member alone when its key is missing or has the
 * wrong type, while a row overwrites every member it covers.
 */
#pragma once

#include "remote/documents/DateTimeText.h"
#include "remote/documents/KeyValues.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVector>

#include <climits>
#include <cmath>
#include <functional>
#include <utility>

namespace kelmremote {

// Conversions shared by every record: the JSON and row forms of one value.
namespace RecordValue {

// A JSON number as an int: a whole number within the 32-bit range, else 0.
inline int jsonInt(const QJsonValue& value)
{
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined. So 3.0 gives 3, while 2.5 and 2147483648 give 0. A value that is not a number
    // reads as 0.0 and also gives 0.
    const double number = value.toDouble();
    if (std::isfinite(number) && number == std::floor(number) && number >= double(INT_MIN)
        && number <= double(INT_MAX))
        return int(number);
    return 0;
}

// At most 16 significant digits, with an exponent where that is shorter: 1.0 / 3 becomes
// 0.3333333333333333.
inline QString rowText(double value) { return QString::number(value, 'g', 16); }
inline QString rowText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
inline QString rowText(int value) { return QString::number(value); }
inline QString rowText(qint64 value) { return QString::number(value, 10); }

// Text that is empty, out of range or not a whole number gives 0, so "2.5" is 0, not 2.
inline int rowInt(const QString& text) { return text.toInt(nullptr, 10); }
// Goes by number, not by word: "1" and "2" are true, "0", "true" and empty text are false.
inline bool rowBool(const QString& text) { return rowInt(text) != 0; }
inline double rowDouble(const QString& text) { return text.toDouble(); }
inline qint64 rowKey(const QString& text) { return text.toLongLong(nullptr, 10); }

// Expects a string; a JSON number has no string value here and would give 0.
inline qint64 jsonKey(const QJsonValue& value) { return rowKey(value.toString()); }

} // namespace RecordValue

// The field table of one record class: each field names its JSON key and
// column, the forms it takes part in, and how it is read, written and
// compared. The readers, writers and equality of the class walk the table;
// only what differs for one field is written by hand in the class.
template<typename R>
class RecordFields
{
public:
    // Bit flags: a walker handles a field only when the bit of its form is set in Field::forms.
    enum Forms { Json = 1, Row = 2, Both = Json | Row };

    struct Field
    {
        // Serves as JSON key and as column name alike.
        QString name;
        int forms = Both;
        // The functions receive the name as an argument and hold only the member pointer and
        // conversions, so they work on whichever record is passed in.
        std::function<void(const QJsonObject& json, const QString& key, R& record)> readJson;
        std::function<void(const KeyValues& row, const QString& column, R& record)> readRow;
        std::function<QJsonValue(const R& record)> writeJson;
        std::function<QString(const R& record)> writeRow;
        // Empty for nested records and lists, which take no part in equality.
        std::function<bool(const R& a, const R& b)> equal;
    };

    RecordFields& add(Field field)
    {
        // Names are not checked for duplicates: two fields with one name would both be read, and
        // in JSON the later write replaces the earlier.
        fields.append(std::move(field));
        // The reference makes the calls chainable; the record classes copy the finished chain into
        // a static const table.
        return *this;
    }

    RecordFields& text(const QString& name, QString R::*member, int forms = Both)
    {
        // The type test keeps the old text when JSON holds null or a number. A row has no types,
        // so its text is taken as it is.
        return plain(name, member, forms,
                     [](const QJsonValue& v, QString& t) {
                         if (v.isString())
                             t = v.toString();
                     },
                     [](const QString& s) { return s; },
                     [](const QString& t) { return QJsonValue(t); },
                     [](const QString& t) { return t; });
    }

    RecordFields& flag(const QString& name, bool R::*member, int forms = Both)
    {
        // Only a JSON true or false counts; the numbers 1 and 0 leave the member unchanged,
        // although rows store the flag as exactly those digits.
        return plain(name, member, forms,
                     [](const QJsonValue& v, bool& t) {
                         if (v.isBool())
                             t = v.toBool();
                     },
                     RecordValue::rowBool, [](bool t) { return QJsonValue(t); },
                     [](bool t) { return RecordValue::rowText(t); });
    }

    RecordFields& integer(const QString& name, int R::*member, int forms = Both)
    {
        return plain(name, member, forms,
                     [](const QJsonValue& v, int& t) {
                         // A number that is no valid int still replaces the member, with 0; only a
                         // value of another type leaves it alone.
                         if (v.isDouble())
                             t = RecordValue::jsonInt(v);
                     },
                     RecordValue::rowInt, [](int t) { return QJsonValue(t); },
                     [](int t) { return RecordValue::rowText(t); });
    }

    RecordFields& real(const QString& name, double R::*member, int forms = Both)
    {
        // Written to JSON as a number but to a row as text, so only the row form is limited to 16
        // digits.
        return plain(name, member, forms,
                     [](const QJsonValue& v, double& t) {
                         if (v.isDouble())
                             t = v.toDouble();
                     },
                     RecordValue::rowDouble, [](double t) { return QJsonValue(t); },
                     [](double t) { return RecordValue::rowText(t); });
    }

    // 64-bit keys travel as decimal text in both forms.
    RecordFields& key(const QString& name, qint64 R::*member, int forms = Both)
    {
        // JSON numbers are read as doubles, which hold every whole number only up to 2^53
        // (9007199254740992); text keeps larger keys exact. A key given as a JSON number is
        // skipped, and a string that does not parse gives 0.
        return plain(name, member, forms,
                     [](const QJsonValue& v, qint64& t) {
                         if (v.isString())
                             t = RecordValue::jsonKey(v);
                     },
                     RecordValue::rowKey,
                     [](qint64 t) { return QJsonValue(RecordValue::rowText(t)); },
                     [](qint64 t) { return RecordValue::rowText(t); });
    }

    // A JSON string replaces the value even when it does not parse.
    RecordFields& dateTime(const QString& name, QDateTime R::*member, int forms = Both)
    {
        // Rows use the same reader and writer, so a missing column is passed to the reader as
        // empty text.
        return plain(name, member, forms,
                     [](const QJsonValue& v, QDateTime& t) {
                         if (v.isString())
                             t = DateTimeText::read(v.toString());
                     },
                     DateTimeText::read,
                     [](const QDateTime& t) { return QJsonValue(DateTimeText::write(t)); },
                     DateTimeText::write);
    }

    // An unsigned byte: the low 8 bits of the int conversion.
    RecordFields& byte(const QString& name, quint8 R::*member, int forms = Both)
    {
        return plain(name, member, forms,
                     [](const QJsonValue& v, quint8& t) {
                         // The mask works on the int: 300 gives 44, -1 gives 255, and 2.5 gives 0
                         // because it is no whole number to begin with.
                         if (v.isDouble())
                             t = quint8(RecordValue::jsonInt(v) & 0xFF);
                     },
                     [](const QString& s) { return quint8(RecordValue::rowInt(s) & 0xFF); },
                     [](quint8 t) { return QJsonValue(int(t)); },
                     [](quint8 t) { return RecordValue::rowText(int(t)); });
    }

    // A nested record, JSON only: an object value replaces it whole.
    template<typename N>
    RecordFields& nested(const QString& name, N R::*member)
    {
        // N needs a constructor from QJsonObject and a toJson method. The row functions stay
        // empty, so the record gets no column.
        Field field;
        field.name = name;
        field.forms = Json;
        field.readJson = [member](const QJsonObject& json, const QString& key, R& record) {
            const QJsonValue value = json.value(key);
            // A missing key, null or any other type leaves the nested record as it was.
            if (value.isObject())
                record.*member = N(value.toObject());
        };
        field.writeJson = [member](const R& record) {
            return QJsonValue((record.*member).toJson());
        };
        return add(std::move(field));
    }

    // A list of records, JSON only, read without a presence or type test:
    // anything but an array is an empty list, any element but an object an
    // empty object.
    template<typename E>
    RecordFields& list(const QString& name, QVector<E> R::*member)
    {
        // E needs the same two things as a nested record: a constructor from QJsonObject and
        // toJson.
        Field field;
        field.name = name;
        field.forms = Json;
        field.readJson = [member](const QJsonObject& json, const QString& key, R& record) {
            // A missing key also gives an empty array here, so reading clears a list that was
            // filled before, unlike the plain fields.
            const QJsonArray array = json.value(key).toArray();
            QVector<E> items;
            items.reserve(array.size());
            // No element is dropped, so the list is as long as the array and positions match.
            for (const QJsonValue& element : array)
                items.append(E(element.toObject()));
            record.*member = std::move(items);
        };
        field.writeJson = [member](const R& record) {
            QJsonArray array;
            for (const E& item : record.*member)
                array.append(item.toJson());
            return QJsonValue(array);
        };
        return add(std::move(field));
    }

    // A list of numbers, JSON only; an element that is not a number is 0.0.
    RecordFields& numbers(const QString& name, QVector<double> R::*member)
    {
        Field field;
        field.name = name;
        field.forms = Json;
        field.readJson = [member](const QJsonObject& json, const QString& key, R& record) {
            const QJsonArray array = json.value(key).toArray();
            QVector<double> items;
            items.reserve(array.size());
            // Keeps positions too: 1, "x", 3 is read as 1.0, 0.0, 3.0.
            for (const QJsonValue& element : array)
                items.append(element.toDouble(0));
            record.*member = std::move(items);
        };
        field.writeJson = [member](const R& record) {
            QJsonArray array;
            for (double item : record.*member)
                array.append(item);
            return QJsonValue(array);
        };
        return add(std::move(field));
    }

    void readJson(const QJsonObject& json, R& record) const
    {
        // The second test matters for fields passed straight to add with a function left unset,
        // since calling an empty std::function throws.
        for (const Field& field : fields)
            if ((field.forms & Json) && field.readJson)
                field.readJson(json, field.name, record);
    }

    // Every column is read; a missing one is empty text.
    void readRow(const KeyValues& row, R& record) const
    {
        // Member defaults do not outlast this walk: a double that starts at 5.0 becomes 0.0 when
        // its column is missing.
        for (const Field& field : fields)
            if ((field.forms & Row) && field.readRow)
                field.readRow(row, field.name, record);
    }

    void writeJson(const R& record, QJsonObject& json) const
    {
        // Adds to the object it is given, which is how the record classes put their fields on top
        // of the base keys.
        for (const Field& field : fields)
            if ((field.forms & Json) && field.writeJson)
                json.insert(field.name, field.writeJson(record));
    }

    void writeRow(const R& record, KeyValues& row) const
    {
        // Nested records and lists lack the Row bit and are passed over, so a row alone cannot
        // restore them.
        for (const Field& field : fields)
            if ((field.forms & Row) && field.writeRow)
                row.insert(field.name, field.writeRow(record));
    }

    // The plain fields compared in table order (a NaN equals nothing).
    bool equal(const R& a, const R& b) const
    {
        // Two records that differ only in a list or nested record pass as equal, so a class that
        // cares must compare those itself. Doubles are compared exactly, without tolerance.
        for (const Field& field : fields)
            if (field.equal && !field.equal(a, b))
                return false;
        return true;
    }

    // Includes nested records and lists, which columns leaves out. Both give only the names in
    // this table, not those added by the base class.
    QStringList jsonKeys() const { return names(Json); }
    QStringList columns() const { return names(Row); }

private:
    template<typename T, typename FromJson, typename FromRow, typename ToJson, typename ToRow>
    RecordFields& plain(const QString& name, T R::*member, int forms, FromJson fromJson,
                        FromRow fromRow, ToJson toJson, ToRow toRow)
    {
        // The common path of all single-value fields: the callers supply only the four
        // conversions, and T is deduced from the member pointer.
        Field field;
        field.name = name;
        field.forms = forms;
        // Captured by value, because the stored functions outlive this call and its parameters.
        field.readJson = [member, fromJson](const QJsonObject& json, const QString& key,
                                            R& record) {
            // Looks the key up once and tells a missing key from a present one; fromJson then
            // decides whether the type is acceptable.
            const auto it = json.constFind(key);
            if (it != json.constEnd())
                fromJson(it.value(), record.*member);
        };
        field.readRow = [member, fromRow](const KeyValues& row, const QString& column, R& record) {
            // Assigns without a presence test, so the conversion decides what empty text means.
            record.*member = fromRow(row.value(column));
        };
        field.writeJson = [member, toJson](const R& record) { return toJson(record.*member); };
        field.writeRow = [member, toRow](const R& record) { return toRow(record.*member); };
        // Set for every plain field whatever its forms, so one kept out of rows is still compared.
        field.equal = [member](const R& a, const R& b) { return a.*member == b.*member; };
        return add(std::move(field));
    }

    QStringList names(int form) const
    {
        QStringList list;
        // Follows the order in which the fields were added.
        for (const Field& field : fields)
            if (field.forms & form)
                list.append(field.name);
        return list;
    }

    // Filled while the chain is built; the readers, writers and equality are const and leave it
    // unchanged.
    QVector<Field> fields;
};

} // namespace kelmremote
