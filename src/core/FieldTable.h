#pragma once

// One description of a document's fields, from which its JSON writer,
// JSON reader and equality come. Build one table per document type on first
// use (a function-local static) and keep it constant afterwards.
//
//   static const FieldTable<Doc>& table() {
//       static const FieldTable<Doc> t = FieldTable<Doc>()
//           .add("serial", &Doc::serial)
//           .add("gain", &Doc::gain);
//       return t;
//   }
//
// Fields whose JSON form is not the plain converter's go in with `custom`.

#include "core/DbCell.h"
#include "core/JsonConverters.h"

#include <QJsonObject>
#include <QVariant>
#include <QString>
#include <QVector>

#include <functional>

template <typename Doc>
class FieldTable
{
public:
    struct Field
    {
        QString key;
        std::function<QJsonValue(const Doc&)> write;
        // Called only when the object holds the key.
        std::function<void(const QJsonValue&, Doc&)> read;
        std::function<bool(const Doc&, const Doc&)> equal;
        // Text form of a database column; empty for fields outside the row.
        std::function<QString(const Doc&)> toText = nullptr;
        std::function<void(const QString&, Doc&)> fromText = nullptr;
        // Typed forms of the same column, where the field has them: the value
        // to bind (a number or a text, bound as the text toText gives) and the
        // reader of a cell, which stores what fromText of the cell's text would.
        std::function<QVariant(const Doc&)> toValue = nullptr;
        std::function<void(const DbCell&, Doc&)> fromCell = nullptr;
    };

    template <typename M>
    FieldTable& add(const QString& key, M Doc::*member)
    {
        fields_.append(Field{
            key,
            [member](const Doc& d) { return toJsonValue(d.*member); },
            [member](const QJsonValue& v, Doc& d) { fromJsonValue(v, d.*member); },
            [member](const Doc& a, const Doc& b) { return a.*member == b.*member; }});
        return *this;
    }

    // A member written and compared as usual but read by its own rule.
    template <typename M>
    FieldTable& add(const QString& key, M Doc::*member,
                    std::function<void(const QJsonValue&, M&)> reader)
    {
        fields_.append(Field{
            key,
            [member](const Doc& d) { return toJsonValue(d.*member); },
            [member, reader](const QJsonValue& v, Doc& d) { reader(v, d.*member); },
            [member](const Doc& a, const Doc& b) { return a.*member == b.*member; }});
        return *this;
    }

    // A member written and read as usual but left out of equality.
    template <typename M>
    FieldTable& addUncompared(const QString& key, M Doc::*member)
    {
        fields_.append(Field{
            key,
            [member](const Doc& d) { return toJsonValue(d.*member); },
            [member](const QJsonValue& v, Doc& d) { fromJsonValue(v, d.*member); },
            nullptr});
        return *this;
    }

    FieldTable& add(Field field)
    {
        fields_.append(std::move(field));
        return *this;
    }

    FieldTable& custom(const QString& key, std::function<QJsonValue(const Doc&)> write,
                       std::function<void(const QJsonValue&, Doc&)> read,
                       std::function<bool(const Doc&, const Doc&)> equal = nullptr)
    {
        fields_.append(Field{key, std::move(write), std::move(read), std::move(equal)});
        return *this;
    }

    void write(const Doc& doc, QJsonObject& object) const
    {
        for (const Field& f : fields_) {
            if (f.write)
                object.insert(f.key, f.write(doc));
        }
    }

    QJsonObject toJson(const Doc& doc) const
    {
        QJsonObject object;
        write(doc, object);
        return object;
    }

    // Reads every key the object holds; absent keys keep their defaults.
    void read(const QJsonObject& object, Doc& doc) const
    {
        for (const Field& f : fields_) {
            if (!f.read)
                continue;
            const auto it = object.constFind(f.key);
            if (it != object.constEnd())
                f.read(it.value(), doc);
        }
    }

    void read(const QJsonValue& value, Doc& doc) const
    {
        if (value.isObject())
            read(value.toObject(), doc);
    }

    bool equal(const Doc& a, const Doc& b) const
    {
        for (const Field& f : fields_) {
            if (f.equal && !f.equal(a, b))
                return false;
        }
        return true;
    }

    const QVector<Field>& fields() const { return fields_; }

private:
    QVector<Field> fields_;
};
