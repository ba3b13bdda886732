#pragma once

#include "remote/documents/JsonFields.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVector>

#include <array>
#include <functional>

namespace kelmremote {

// The field descriptors of one document type: each names its JSON key, how
// the key is read into the document and how it is written. The document's
// reader and writer walk the table in order.
template<typename T>
class DocumentFields
{
public:
    using Reader = std::function<void(const QJsonObject& json, const QString& key, T& doc)>;
    using Writer = std::function<QJsonValue(const T& doc)>;

    struct Field
    {
        QString key;
        Reader read;
        Writer write;
    };

    DocumentFields& add(const QString& key, Reader read, Writer write)
    {
        fields.append(Field{key, std::move(read), std::move(write)});
        return *this;
    }

    // int, double or QString: read by the strict field rules, written as is.
    template<typename M>
    DocumentFields& value(const QString& key, M T::*member)
    {
        return add(
            key, [member](const QJsonObject& json, const QString& k, T& doc) {
                readJsonField(json, k, doc.*member);
            },
            [member](const T& doc) { return QJsonValue(doc.*member); });
    }

    DocumentFields& boolean(const QString& key, bool T::*member)
    {
        return add(
            key, [member](const QJsonObject& json, const QString& k, T& doc) {
                const QJsonValue v = json.value(k);
                if (v.isBool())
                    doc.*member = v.toBool();
            },
            [member](const T& doc) { return QJsonValue(doc.*member); });
    }

    // A fixed-length array of documents: the value taken as an array, each
    // element present replaces its slot whole; the array is written in full.
    template<typename E, size_t N>
    DocumentFields& documents(const QString& key, std::array<E, N> T::*member)
    {
        return add(
            key, [member](const QJsonObject& json, const QString& k, T& doc) {
                readDocuments(json.value(k).toArray(), doc.*member);
            },
            [member](const T& doc) { return QJsonValue(writeDocuments(doc.*member)); });
    }

    void read(const QJsonObject& json, T& doc) const
    {
        for (const Field& field : fields)
            field.read(json, field.key, doc);
    }

    QJsonObject write(const T& doc) const
    {
        QJsonObject json;
        for (const Field& field : fields)
            json.insert(field.key, field.write(doc));
        return json;
    }

    QStringList keys() const
    {
        QStringList list;
        for (const Field& field : fields)
            list.append(field.key);
        return list;
    }

    template<typename E, size_t N>
    static void readDocuments(const QJsonArray& array, std::array<E, N>& target)
    {
        const int count = qMin(array.size(), int(N));
        for (int i = 0; i < count; ++i)
            target[size_t(i)] = E(array.at(i).toObject());
    }

    template<typename E, size_t N>
    static QJsonArray writeDocuments(const std::array<E, N>& source)
    {
        QJsonArray array;
        for (const E& element : source)
            array.append(element.toJson());
        return array;
    }

private:
    QVector<Field> fields;
};

} // namespace kelmremote
