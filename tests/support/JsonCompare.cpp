/*
 * Walks two JSON values side by side, adding a line to a shared list for each difference, and
 * joins the list at the end. Objects and arrays are descended into while the path grows; other
 * pairs, mismatched kinds included, are compared whole. The file reader returns null when opening
 * or parsing fails.
 */
#include "support/JsonCompare.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

QString show(const QJsonValue& value)
{
    // Tested first because an array would store undefined as null.
    if (value.isUndefined())
        return QStringLiteral("(absent)");
    // A document's top level must be an array or object, so 5 is written as [5] and its brackets
    // cut off.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    QString shown = QString::fromUtf8(text.mid(1, text.size() - 2));
    if (shown.size() > 120)
        shown = shown.left(117) + QStringLiteral("...");
    return shown;
}

void compare(const QString& path, const QJsonValue& actual, const QJsonValue& expected,
             QStringList& out)
{
    if (actual.isObject() && expected.isObject()) {
        const QJsonObject a = actual.toObject();
        const QJsonObject e = expected.toObject();
        QStringList keys = a.keys();
        // A key on one side only still gets compared: value() gives undefined for the other, which
        // differs even from null.
        for (const QString& key : e.keys()) {
            if (!a.contains(key))
                keys.append(key);
        }
        for (const QString& key : qAsConst(keys)) {
            const QString sub = path.isEmpty() ? key : path + QLatin1Char('.') + key;
            compare(sub, a.value(key), e.value(key), out);
        }
        return;
    }
    if (actual.isArray() && expected.isArray()) {
        const QJsonArray a = actual.toArray();
        const QJsonArray e = expected.toArray();
        // Sizes 2 and 3 give one line, and no elements are compared.
        if (a.size() != e.size()) {
            out.append(QStringLiteral("%1: %2 elements, expected %3").arg(path).arg(a.size()).arg(e.size()));
            return;
        }
        for (int i = 0; i < a.size(); ++i)
            compare(QStringLiteral("%1[%2]").arg(path).arg(i), a.at(i), e.at(i), out);
        return;
    }
    // One arg() call keeps a "%3" inside a shown value from being replaced.
    if (actual != expected)
        out.append(QStringLiteral("%1: %2, expected %3").arg(path, show(actual), show(expected)));
}

} // namespace

QString jsonDifferences(const QJsonValue& actual, const QJsonValue& expected)
{
    QStringList out;
    compare(QString(), actual, expected, out);
    return out.join(QLatin1Char('\n'));
}

QJsonValue readJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue();
    if (document.isArray())
        return document.array();
    return document.object();
}
