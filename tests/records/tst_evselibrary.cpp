/*
 * Exercises charger library entries and their ports in JSON and row form, in validation and in
 * copying. Two rules differ from those for chargers: a port's key is checked even when checkKey is
 * false, and port indices may come in any order as long as they run from 0 without gaps or
 * repeats. Rows carry no ports, so the row test restores them before comparing. The validation
 * data edits one local entry step by step, and each row stores the state it had at that point.
 */
#include "records/EvseChargerLibrary.h"
#include "support/RecordRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace RecordRoundTrip;

namespace {

// Key 77 is the key of validEntry(). It must not be 0, because ports with key 0 are refused under
// either checkKey setting.
EvseChargerLibraryPort port(int index, const QString& name, EvsePortType type = EvsePortCcs1Ac)
{
    EvseChargerLibraryPort p(index, name, type);
    p.evseChargerLibraryKey = 77;
    return p;
}

EvseChargerLibrary validEntry()
{
    EvseChargerLibrary e;
    e.recordKey = 77;
    e.chargerModel = QStringLiteral("Model");
    e.ports = {port(0, "A"), port(1, "B", EvsePortChademo)};
    return e;
}

} // namespace

class TestEvseLibrary : public QObject
{
    Q_OBJECT

private slots:
    void portForms();
    void portValidation_data();
    void portValidation();
    void entryRoundTrips();
    void entryReading();
    void entryValidation_data();
    void entryValidation();
    void copies();
};

void TestEvseLibrary::portForms()
{
    EvseChargerLibraryPort p(3, trickyText(), EvsePortTeslaDc);
    // The lowest qint64 has to be built as a subtraction, since 9223372036854775808 does not fit a
    // signed 64-bit literal and the minus sign is applied only afterwards.
    p.evseChargerLibraryKey = -9223372036854775807LL - 1;
    const QJsonObject json = p.toJson();
    QCOMPARE(json.keys(), (QStringList{"evseChargerLibraryKey", "portIndex", "portName", "portType"}));
    QCOMPARE(json.value("evseChargerLibraryKey"), QJsonValue("-9223372036854775808"));
    QCOMPARE(json.value("portType"), QJsonValue("Tesla_DC"));
    QCOMPARE(throughJson(p), p);

    const KeyValues row = p.toKeyValue();
    QCOMPARE(row.keys(), (QStringList{"evseChargerLibraryKey", "portIndex", "portName", "portType"}));
    QCOMPARE(row.value("portName"), trickyText());
    QCOMPARE(throughRow(p), p);

    const EvseChargerLibraryPort empty{KeyValues()};
    QCOMPARE(empty.evseChargerLibraryKey, qint64(0));
    // A missing type must not end up as enum value 0, because that is a real type, CCS1_AC.
    QCOMPARE(empty.portType, EvsePortTypeNone);
    QCOMPARE(empty.toJson().value("portType"), QJsonValue("Unknown"));
    QCOMPARE(p.getTableName(), QStringLiteral("EvseChargerLibraryPort"));
}

void TestEvseLibrary::portValidation_data()
{
    QTest::addColumn<qint64>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    // The type travels as int, so rows can pass numbers such as 2 that have no enumerator;
    // portValidation() casts them.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::newRow("valid") << qint64(1) << 0 << "A" << 0 << "";
    // Every field is wrong, and the key is reported. The following rows repair one field after
    // another, giving the order key, index, name, type.
    QTest::newRow("key 0 also without checkKey") << qint64(0) << -1 << "" << -1
                                                << "Invalid EvsePort - evseChargerKey cannot be 0";
    QTest::newRow("negative index") << qint64(1) << -1 << "" << -1
                                    << "Invalid EvsePort - portIndex cannot be negative";
    QTest::newRow("blank name") << qint64(1) << 0 << "" << -1 << "Invalid EvsePort - Port name cannot be blank";
    QTest::newRow("type -1") << qint64(1) << 0 << "A" << -1 << "Invalid EvsePort - Port type is invalid";
    QTest::newRow("type 2") << qint64(1) << 0 << "A" << 2 << "Invalid EvsePort - Port type is invalid";
}

void TestEvseLibrary::portValidation()
{
    QFETCH(qint64, key);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, message);
    EvseChargerLibraryPort p(index, name, static_cast<EvsePortType>(type));
    p.evseChargerLibraryKey = key;
    // Both settings must give the same result, because a port ignores checkKey.
    for (bool checkKey : {false, true}) {
        const ErrorCodeString r = p.validate(checkKey);
        QCOMPARE(r.errorCode, message.isEmpty() ? 0 : 4);
        QCOMPARE(r.errorString, message);
    }
}

void TestEvseLibrary::entryRoundTrips()
{
    EvseChargerLibrary e = validEntry();
    fillBase(e);
    e.chargerManufacturer = trickyText();
    e.chargerDescription = QStringLiteral("line 1\nline 2 100%");
    // The sum is not the double nearest to 0.3. Text needs all 17 digits, as in
    // 0.30000000000000004 below, to read back as the same value.
    e.chargerGfciRating = 0.1 + 0.2;
    e.defaultSequence = QStringLiteral("Séquence 'A'");

    const QJsonObject json = e.toJson();
    // fillBase has replaced key 77 with the largest qint64, which survives only as a string
    // because a JSON number would round it.
    QCOMPARE(json.value("recordKey"), QJsonValue("9223372036854775807"));
    QCOMPARE(json.value("insertedDateTime"), QJsonValue("2023-07-14 23:59:58.007"));
    QCOMPARE(json.value("ports").toArray().size(), 2);
    QCOMPARE(throughJson(e), e);

    const KeyValues row = e.toKeyValue();
    QVERIFY(!row.contains("ports"));
    QCOMPARE(row.value("chargerGfciRating"), QStringLiteral("0.30000000000000004"));
    QCOMPARE(row.value("insertedDateTime"), QStringLiteral("2023-07-14 23:59:58.007"));
    QCOMPARE(rowColumns<EvseChargerLibrary>(),
             (QStringList{"recordKey", "insertedBy", "insertedDateTime", "dirty", "chargerModel",
                          "chargerManufacturer", "chargerGfciRating", "chargerDescription",
                          "defaultSequence"}));
    EvseChargerLibrary fromRow = throughRow(e);
    QVERIFY(fromRow.ports.isEmpty());
    fromRow.ports = e.ports;
    QCOMPARE(fromRow, e);

    EvseChargerLibrary reordered = e;
    // Comparison looks at the order of the ports, although validation accepts them in any order.
    std::swap(reordered.ports[0], reordered.ports[1]);
    QVERIFY(reordered != e);
    EvseChargerLibrary nan = e;
    nan.chargerGfciRating = qQNaN();
    QVERIFY(!(nan == nan));
}

void TestEvseLibrary::entryReading()
{
    // A missing rating is treated differently by the two forms: a row reads as 0.0, while JSON
    // keeps the default 0.02.
    QCOMPARE(EvseChargerLibrary(KeyValues()).chargerGfciRating, 0.0);
    QCOMPARE(EvseChargerLibrary(QJsonValue(QJsonObject())).chargerGfciRating, 0.02);

    // "ports" that is not an array leaves the list as it was (empty).
    const EvseChargerLibrary fromObject(QJsonValue(QJsonObject{{"ports", QJsonObject{{"portName", "A"}}},
                                                              {"chargerGfciRating", "0.01"}}));
    QVERIFY(fromObject.ports.isEmpty());
    // "0.01" is text and not a number, so the default stays.
    QCOMPARE(fromObject.chargerGfciRating, 0.02);
    QCOMPARE(EvseChargerLibrary(QJsonValue("text")), EvseChargerLibrary());
}

void TestEvseLibrary::entryValidation_data()
{
    QTest::addColumn<EvseChargerLibrary>("entry");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid EvseChargerLibrary entry - ");

    QTest::newRow("valid") << validEntry() << true << "";
    // Adding an entry to a row copies it, so later edits to this variable do not alter rows
    // already added.
    EvseChargerLibrary e = validEntry();
    e.recordKey = 0;
    QTest::newRow("no key") << e << true << prefix + "RecordKey should not be empty!";
    QTest::newRow("no key, not checked") << e << false << "";

    e = validEntry();
    e.ports.clear();
    // 5 is far above the limit of 0.03, yet the missing ports are reported, so that check comes
    // first.
    e.chargerGfciRating = 5;
    QTest::newRow("no ports, whatever the rating") << e << false << prefix + "There should be at least 1 port!";

    e = validEntry();
    // Sorted, 2, 0, 1 gives 0, 1, 2, which is complete for three ports.
    e.ports = {port(2, "C"), port(0, "A"), port(1, "B")};
    QTest::newRow("indices in any order") << e << true << "";
    // Two ports need the indices 0 and 1. Here 0 occurs twice and 1 is missing; in the next case 2
    // takes the place of 1.
    e.ports = {port(0, "A"), port(0, "B")};
    QTest::newRow("repeated index") << e << true
                                    << prefix + "portIndices are in proper order and/or has duplicate values!";
    e.ports = {port(0, "A"), port(2, "B")};
    QTest::newRow("gap") << e << true << prefix + "portIndices are in proper order and/or has duplicate values!";
    // Names and indices both repeat, and the name is the one reported.
    e.ports = {port(0, "A"), port(0, "A")};
    QTest::newRow("names before indices") << e << true << prefix + "portNames should be unique!";
    e.ports = {port(0, "A"), port(1, "a")};
    QTest::newRow("names differ in case") << e << true << "";

    e = validEntry();
    e.ports[1].evseChargerLibraryKey = 0;
    // The rating is too high as well, but ports are checked before it.
    e.chargerGfciRating = 1.0;
    QTest::newRow("port before rating, key checked always")
        << e << false << "Invalid EvsePort - evseChargerKey cannot be 0";

    e = validEntry();
    // The ports are valid again from here on, so only the rating decides: 0.001 itself is refused,
    // while 0.03 is still accepted.
    e.chargerGfciRating = 0.001;
    QTest::newRow("0.001") << e << true << prefix + "GFCI rated limit must be greater 1mA!";
    e.chargerGfciRating = 0.03;
    QTest::newRow("0.03") << e << true << "";
    e.chargerGfciRating = 0.0301;
    QTest::newRow("0.0301") << e << true << prefix + "GFCI rated limit must not be greater than 30mA!";
}

void TestEvseLibrary::entryValidation()
{
    QFETCH(EvseChargerLibrary, entry);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString r = entry.validate(checkKey);
    QCOMPARE(r.errorString, message);
    QCOMPARE(r.errorCode, message.isEmpty() ? 0 : 4);
}

void TestEvseLibrary::copies()
{
    const EvseChargerLibrary source = validEntry();
    EvseChargerLibrary copy = source;
    // Must detach the list shared with the source, or the source's port would be renamed too.
    copy.ports[0].portName = QStringLiteral("changed");
    QCOMPARE(source.ports[0].portName, QStringLiteral("A"));

    EvseChargerLibrary self = source;
    self = *&self;
    QCOMPARE(self, source);
    QCOMPARE(source.toJsonValue(), QJsonValue(source.toJson()));
}

KELM_TEST_GUILESS_MAIN(TestEvseLibrary)
#include "tst_evselibrary.moc"
