/*
 * Checks how a CustomQueryItem converts to and from JSON and QVariant, how two items compare, and
 * which error validate() gives. A slot ending in _data fills a table, and Qt Test then runs the
 * slot of the same name once per row. The tests share no state, so their order does not matter.
 */
#include "exports/CustomQueryItem.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>
#include <QtTest>

class TestCustomQueryItem : public QObject
{
    Q_OBJECT
private slots:
    void jsonRoundTrip()
    {
        const CustomQueryItem item(QStringLiteral("Meters by serial"),
                                   QStringLiteral("SELECT * FROM Meter WHERE meterSerial = '${Serial}'"));
        const QJsonObject json = item.toJson();
        // One entry holds the whole item: the key is the name and the value is the query.
        QCOMPARE(json.size(), 1);
        QCOMPARE(json.value(item.name).toString(), item.query);
        QVERIFY(CustomQueryItem(QJsonValue(json)) == item);

        // Through a QVariant, as the list and its dialogs pass it.
        const QVariant v = QVariant::fromValue(item);
        QVERIFY(v.canConvert<CustomQueryItem>());
        QVERIFY(v.value<CustomQueryItem>() == item);
        QVERIFY(QMetaType::type("CustomQueryItem") != QMetaType::UnknownType);
    }

    void readsJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        // QJsonObject sorts its keys, so "a" is taken although "b" is written first.
        QTest::newRow("first key in order") << QByteArray(R"({"b":"SELECT 2","a":"SELECT 1"})")
                                            << "a" << "SELECT 1";
        // Keys compare by character code: 'B' (66) comes before 'a' (97).
        QTest::newRow("upper case sorts first") << QByteArray(R"({"a":"x","B":"y"})") << "B" << "y";
        // The name survives although its value is no string; the query becomes empty instead of
        // "5".
        QTest::newRow("number value") << QByteArray(R"({"n":5})") << "n" << "";
        QTest::newRow("empty object") << QByteArray("{}") << "" << "";
        QTest::newRow("array") << QByteArray(R"(["a","b"])") << "" << "";
    }

    void readsJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(QString, query);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        const CustomQueryItem item(value);
        QCOMPARE(item.name, name);
        QCOMPARE(item.query, query);
        // Independent of the row: a JSON value that is neither object nor array gives an empty
        // item too.
        QVERIFY(CustomQueryItem(QJsonValue(QStringLiteral("text"))).isEmpty());
    }

    void namesAreCaseSensitive()
    {
        QVERIFY(CustomQueryItem(QStringLiteral("a"), QStringLiteral("q"))
                != CustomQueryItem(QStringLiteral("A"), QStringLiteral("q")));
        QVERIFY(CustomQueryItem(QStringLiteral("a"), QStringLiteral("select 1"))
                != CustomQueryItem(QStringLiteral("a"), QStringLiteral("SELECT 1")));
    }

    void validate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << "q" << "SELECT * FROM Meter" << 0 << "";
        // This query would fail with 10004 on its own, as the next row shows; code 4 proves that
        // the name is checked first.
        QTest::newRow("empty name wins") << "" << "DELETE FROM Meter" << 4 << "Name should not be empty!";
        QTest::newRow("restricted") << "q" << "DELETE FROM Meter" << 10004
                                    << "Custom Query [q] is invalid: Contains one or more restricted keywords!";
        QTest::newRow("two statements") << "q" << "SELECT 1; SELECT 2" << 10004
                                        << "Custom Query [q] is invalid: Multi-query not allowed";
        // The braces are well formed; the parameter name a-b between them is what gets refused.
        QTest::newRow("bad parameter") << "q" << "SELECT ${a-b}" << 10004
                                       << "Custom Query [q] is invalid: One or more query parameters is invalid!";
    }

    void validate()
    {
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(int, code);
        QFETCH(QString, text);
        const ErrorCodeString result = CustomQueryItem(name, query).validate();
        QCOMPARE(result.errorCode, code);
        QCOMPARE(result.errorString, text);
    }
};

KELM_TEST_GUILESS_MAIN(TestCustomQueryItem)
#include "tst_customqueryitem.moc"
