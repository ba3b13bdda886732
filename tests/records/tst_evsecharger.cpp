/*
 * Exercises charger records together with their ports and site: writing to JSON and to flat rows,
 * reading back, validation, comparison, lookup and copying. Most cases start from keyedCharger(),
 * which passes validation as built, and then change the detail under test. JSON carries the whole
 * record, while a row leaves out the ports and keeps only a short reference to the site. Several
 * validation rows break more than one rule at once, so the expected message also pins the order of
 * the checks.
 */
#include "records/EvseCharger.h"
#include "support/RecordRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace RecordRoundTrip;

namespace {

// The constructor takes no owner key, so it is set afterwards. The default type is a valid one,
// which lets a row fail on its key, index or name without the type interfering.
EvsePort port(qint64 key, int index, const QString& name, EvsePortType type = EvsePortCcs1Ac)
{
    EvsePort p(index, name, type);
    p.evseChargerKey = key;
    return p;
}

// Keeps the rules that validate() checks: both port keys equal recordKey 31, the indices 0 and 1
// match the list positions, and the names differ. The GFCI rating is left at its default, so the
// "valid" row also relies on that default lying within the limits.
EvseCharger keyedCharger()
{
    EvseCharger c;
    c.recordKey = 31;
    c.chargerSerial = QStringLiteral("EV-1");
    c.ports = {port(31, 0, "A"), port(31, 1, "B", EvsePortChademo)};
    return c;
}

// The non-zero key makes the charger take its site into account in rows, comparison and
// validation. This site must itself stay valid, because the "keyed site valid" row expects no
// error from it.
Site keyedSite()
{
    Site s;
    s.recordKey = 41;
    s.siteName = QStringLiteral("Depot 'East'");
    s.modificationNum = 3;
    return s;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test of
// its own but supplies the rows for the slot without that suffix, so the two names must change
// together.
class TestEvseCharger : public QObject
{
    Q_OBJECT

private slots:
    void portForms();
    void portValidation_data();
    void portValidation();
    void chargerForms();
    void siteColumns();
    void chargerReading();
    void validation_data();
    void validation();
    void equality();
    void lookups();
    void portsDiffer();
    void copies();
};

void TestEvseCharger::portForms()
{
    // The largest qint64 cannot be held exactly by a JSON number, since a double would round it to
    // 9223372036854775808. The key is therefore expected as a string.
    EvsePort p = port(std::numeric_limits<qint64>::max(), 2, trickyText(), EvsePortTeslaAc);
    const QJsonObject json = p.toJson();
    // QJsonObject keeps its keys sorted, so this list is alphabetical rather than in field order.
    QCOMPARE(json.keys(), (QStringList{"evseChargerKey", "portIndex", "portName", "portType"}));
    QCOMPARE(json.value("evseChargerKey"), QJsonValue("9223372036854775807"));
    QCOMPARE(json.value("portType"), QJsonValue("Tesla_AC"));
    QCOMPARE(throughJson(p), p);
    QCOMPARE(throughRow(p), p);
    QCOMPARE(p.toKeyValue().value("portType"), QStringLiteral("Tesla_AC"));

    QCOMPARE(EvsePort().toJson().value("portType"), QJsonValue("Unknown"));
    QCOMPARE(EvsePort(QJsonValue(QJsonObject{{"portType", "Unknown"}})).portType, EvsePortTypeNone);
    QCOMPARE(EvsePort(KeyValues{{"portType", "Unknown"}}).portType, EvsePortTypeNone);
    // Both values have the wrong JSON type: 6 is the number behind CHAdeMO but not a name, and "1"
    // is text where a number belongs. Neither is taken, which leaves a default port.
    QCOMPARE(EvsePort(QJsonValue(QJsonObject{{"portType", 6}, {"portIndex", "1"}})), EvsePort());
    QCOMPARE(EvsePort().getTableName(), QStringLiteral("EvsePort"));
}

void TestEvseCharger::portValidation_data()
{
    QTest::addColumn<EvsePort>("p");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    QTest::newRow("valid") << port(1, 0, "A") << true << "";
    QTest::newRow("key 0 unchecked") << port(0, 0, "A") << false << "";
    // Key, index and name are all bad here, and only the key is reported. The next two rows repair
    // one field at a time and so fix the order key, index, name, type.
    QTest::newRow("key 0") << port(0, -1, "") << true << "Invalid EvsePort - evseChargerKey cannot be 0";
    QTest::newRow("index") << port(1, -1, "") << true << "Invalid EvsePort - portIndex cannot be negative";
    QTest::newRow("blank name, type -1") << port(1, 0, "", EvsePortTypeNone) << true
                                         << "Invalid EvsePort - Port name cannot be blank";
    QTest::newRow("type -1") << port(1, 0, "A", EvsePortTypeNone) << true << "Invalid EvsePort - Port type is invalid";
    // 3 lies between the numbers of named types but has no name itself, so a plain range check
    // would not be enough.
    QTest::newRow("type 3") << port(1, 0, "A", static_cast<EvsePortType>(3)) << true
                            << "Invalid EvsePort - Port type is invalid";
}

void TestEvseCharger::portValidation()
{
    QFETCH(EvsePort, p);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = p.validate(checkKey);
    QCOMPARE(e.errorString, message);
    // An empty message in the data stands for success with code 0; all the failures listed share
    // code 4.
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestEvseCharger::chargerForms()
{
    EvseCharger c = keyedCharger();
    fillBase(c);
    c.chargerModel = trickyText();
    c.chargerManufacturer = QStringLiteral("Fabricant «A»");
    // Gives a value close to 0.02 but not equal to it, so a conversion that drops the last digits
    // would break the round trips below.
    c.chargerGfciRating = 0.1 + 0.2 - 0.28;
    c.chargerDescription = QStringLiteral("50%\n'x'");
    c.site = keyedSite();
    c.site.siteCity = QStringLiteral("Mobile");
    c.customerName = QStringLiteral("O'Hara");
    c.defaultSequence = QStringLiteral("Seq");
    c.modificationNum = 2;
    c.revReason = QStringLiteral("r");
    c.previousKey = -1;

    const QJsonObject json = c.toJson();
    QCOMPARE(json.value("site").toObject().value("siteCity"), QJsonValue("Mobile"));
    QCOMPARE(json.value("ports").toArray().at(1).toObject().value("portType"), QJsonValue("CHAdeMO"));
    QCOMPARE(throughJson(c), c);
    QCOMPARE(throughJson(c).site, c.site);

    // The row flattens the site into key, name and modification number.
    const KeyValues row = c.toKeyValue();
    QCOMPARE(row.value("siteKey"), QStringLiteral("41"));
    QCOMPARE(row.value("siteName"), QStringLiteral("Depot 'East'"));
    QCOMPARE(row.value("siteModificationNum"), QStringLiteral("3"));
    QVERIFY(!row.contains("ports"));
    QVERIFY(!row.contains("site"));
    // Skips the four base columns and compares the rest in order, so moving a column fails here as
    // much as losing one.
    QCOMPARE(rowColumns<EvseCharger>().mid(4),
             (QStringList{"chargerSerial", "chargerModel", "chargerManufacturer", "chargerGfciRating",
                          "chargerDescription", "siteKey", "siteName", "siteModificationNum", "customerName",
                          "defaultSequence", "modificationNum", "revReason", "previousKey"}));

    EvseCharger fromRow = throughRow(c);
    QVERIFY(fromRow.ports.isEmpty());
    QCOMPARE(fromRow.site.recordKey, qint64(41));
    QCOMPARE(fromRow.site.siteName, c.site.siteName);
    QCOMPARE(fromRow.site.modificationNum, 3);
    QVERIFY(fromRow.site.siteCity.isEmpty());
    QVERIFY(fromRow != c); // the site is only referenced by the row
    // With the ports and the full site put back the records are equal, which shows that the row
    // lost nothing else that the comparison looks at.
    fromRow.ports = c.ports;
    fromRow.site = c.site;
    QCOMPARE(fromRow, c);
}

void TestEvseCharger::siteColumns()
{
    EvseCharger c = keyedCharger();
    // The site has a name but still key 0, which counts as no site, so none of its three columns
    // is written.
    c.site.siteName = QStringLiteral("unsaved");
    const KeyValues row = c.toKeyValue();
    QVERIFY(!row.contains("siteKey"));
    QVERIFY(!row.contains("siteName"));
    QVERIFY(!row.contains("siteModificationNum"));
    QCOMPARE(throughRow(c).site.siteName, QString());

    // Reading follows the same rule: with key "0" or no key at all, the name and the number 4 are
    // dropped, while key "5" lets both through.
    const EvseCharger zeroKey{KeyValues{{"siteKey", "0"}, {"siteName", "n"}, {"siteModificationNum", "4"}}};
    QCOMPARE(zeroKey.site.siteName, QString());
    QCOMPARE(zeroKey.site.modificationNum, 0);
    const EvseCharger noKey{KeyValues{{"siteName", "n"}}};
    QCOMPARE(noKey.site.siteName, QString());
    const EvseCharger keyed{KeyValues{{"siteKey", "5"}, {"siteName", "n"}, {"siteModificationNum", "4"}}};
    QCOMPARE(keyed.site.siteName, QStringLiteral("n"));
    QCOMPARE(keyed.site.modificationNum, 4);
}

void TestEvseCharger::chargerReading()
{
    QCOMPARE(EvseCharger(KeyValues()).chargerGfciRating, 0.0);
    // A row without a rating reads as 0.0, not as the default of a new charger. With the key
    // checks off, the rating is the first complaint, ahead of the missing ports.
    QCOMPARE(EvseCharger(KeyValues()).validate(false).errorString,
             QStringLiteral("Invalid EvseCharger entry - GFCI rated limit must be greater 1mA!"));

    // Here too each member has the wrong JSON type, including previousKey, which is expected as
    // text because keys are written as strings. All of them stay at their defaults.
    const EvseCharger ports(QJsonValue(QJsonObject{{"ports", "none"}, {"site", "x"},
                                                   {"modificationNum", "2"}, {"previousKey", 3}}));
    QVERIFY(ports.ports.isEmpty());
    QCOMPARE(ports.site, Site());
    QCOMPARE(ports.modificationNum, 0);
    QCOMPARE(ports.previousKey, qint64(0));

    // Ports are taken as they come.
    const EvseCharger odd(QJsonValue(QJsonObject{{"ports", QJsonArray{port(5, 3, "x").toJson()}}}));
    // The charger has no key and the port sits at position 0, yet key 5 and index 3 are kept.
    // Mismatches like these are left for validate() to report.
    QCOMPARE(odd.ports.size(), 1);
    QCOMPARE(odd.ports[0].evseChargerKey, qint64(5));
    QCOMPARE(odd.ports[0].portIndex, 3);
}

void TestEvseCharger::validation_data()
{
    QTest::addColumn<EvseCharger>("charger");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid EvseCharger entry - ");
    // Builds a fresh charger for every call, so a change made for one row cannot leak into the
    // next. The parameter is auto because each lambda has its own type.
    const auto with = [](auto change) {
        EvseCharger x = keyedCharger();
        change(x);
        return x;
    };

    QTest::newRow("valid") << keyedCharger() << true << "";
    QTest::newRow("no key") << with([](EvseCharger& x) { x.recordKey = 0; x.chargerSerial.clear(); }) << true
                            << prefix + "RecordKey should not be empty!";
    QTest::newRow("no serial") << with([](EvseCharger& x) { x.chargerSerial.clear(); }) << true
                               << prefix + "evseID should not be empty!";
    // With checkKey false, the record key, the serial and the port keys are all skipped: 0 and 99
    // pass although they do not even match each other.
    QTest::newRow("unchecked keys and serial")
        << with([](EvseCharger& x) {
               x.recordKey = 0;
               x.chargerSerial.clear();
               x.ports[0].evseChargerKey = 0;
               x.ports[1].evseChargerKey = 99;
           })
        << false << "";
    // The lower limit is exclusive and the upper one inclusive: 0.001 is refused and 0.0011
    // accepted, 0.03 is accepted and 0.0301 refused. Values are in amperes, messages in mA.
    QTest::newRow("0.001") << with([](EvseCharger& x) { x.chargerGfciRating = 0.001; }) << true
                           << prefix + "GFCI rated limit must be greater 1mA!";
    QTest::newRow("0.0011") << with([](EvseCharger& x) { x.chargerGfciRating = 0.0011; }) << true << "";
    QTest::newRow("0.03") << with([](EvseCharger& x) { x.chargerGfciRating = 0.03; }) << true << "";
    QTest::newRow("0.0301") << with([](EvseCharger& x) { x.chargerGfciRating = 0.0301; }) << true
                            << prefix + "GFCI rated limit must not be greater than 30mA!";
    QTest::newRow("no ports") << with([](EvseCharger& x) { x.ports.clear(); }) << true
                              << prefix + "There should be at least 1 port!";
    // A zero key is caught by the port's own check, so the message lacks the charger prefix. Key
    // 32 in the next row passes that check and fails only against recordKey 31.
    QTest::newRow("port key") << with([](EvseCharger& x) { x.ports[1].evseChargerKey = 0; }) << true
                              << "Invalid EvsePort - evseChargerKey cannot be 0";
    QTest::newRow("port key mismatch") << with([](EvseCharger& x) { x.ports[1].evseChargerKey = 32; }) << true
                                       << prefix + "port.evseChargerKey and recordKey do not match";
    QTest::newRow("port unnamed") << with([](EvseCharger& x) { x.ports[0].portName.clear(); x.ports[0].portType = EvsePortTypeNone; })
                                  << true << "Invalid EvsePort - Port name cannot be blank";
    QTest::newRow("type 2") << with([](EvseCharger& x) { x.ports[0].portType = static_cast<EvsePortType>(2); })
                            << true << "Invalid EvsePort - Port type is invalid";
    // Each index must equal its position in the list. That rules out the gap in 0, 2 as well as
    // the swapped pair 1, 0, which has no gap.
    QTest::newRow("indices 0, 2") << with([](EvseCharger& x) { x.ports[1].portIndex = 2; }) << true
                                  << prefix + "portIndices are not in proper order!";
    QTest::newRow("indices 1, 0") << with([](EvseCharger& x) { x.ports[0].portIndex = 1; x.ports[1].portIndex = 0; })
                                  << true << prefix + "portIndices are not in proper order!";
    QTest::newRow("names equal") << with([](EvseCharger& x) { x.ports[1].portName = "A"; }) << true
                                 << prefix + "portNames should be unique!";
    QTest::newRow("names differ in case") << with([](EvseCharger& x) { x.ports[1].portName = "a"; }) << true << "";
    // Latitude 500 is impossible, but the site has key 0 and is not validated.
    QTest::newRow("unkeyed site not checked")
        << with([](EvseCharger& x) { x.site.siteLatitude = 500; }) << true << "";
    QTest::newRow("keyed site checked") << with([](EvseCharger& x) { x.site = keyedSite(); x.site.siteState = "ON"; })
                                        << true
                                        << "Invalid Site entry - Country and/or state is not valid! Make sure "
                                           "'state' belongs to correct 'country' and vice versa.";
    QTest::newRow("keyed site valid") << with([](EvseCharger& x) { x.site = keyedSite(); }) << true << "";
}

void TestEvseCharger::validation()
{
    QFETCH(EvseCharger, charger);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = charger.validate(checkKey);
    // The text is compared first, since a failed QCOMPARE leaves the function; a broken row then
    // shows which message came back.
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestEvseCharger::equality()
{
    EvseCharger a = keyedCharger();
    EvseCharger b = a;
    a.site.siteName = QStringLiteral("one");
    b.site.siteName = QStringLiteral("two");
    QCOMPARE(a, b); // sites without a key always match
    // Once both sites have key 4 their contents count, and "one" differs from "two".
    a.site.recordKey = b.site.recordKey = 4;
    QVERIFY(a != b);
    b.site.siteName = a.site.siteName;
    QCOMPARE(a, b);
    // Sites are ignored only when both keys are 0; here 4 stands against 0.
    b.site.recordKey = 0;
    QVERIFY(a != b);

    b = a;
    b.chargerGfciRating = qQNaN();
    // NaN is unequal to itself, so a record with such a rating does not even equal itself. Writing
    // !(b == b) tests operator== directly.
    QVERIFY(!(b == b));
    b = a;
    b.ports[0].portType = EvsePortTeslaAc;
    QVERIFY(a != b);
}

void TestEvseCharger::lookups()
{
    const EvseCharger c = keyedCharger();
    QCOMPARE(c.getPortByName("B"), c.ports[1]);
    QCOMPARE(c.getPort(1), c.ports[1]);
    // Names are matched with case. A miss returns a default port whose index 0 equals that of the
    // first real port, so callers have to look at the type or name to notice it.
    const EvsePort none = c.getPortByName("b");
    QCOMPARE(none, EvsePort());
    QCOMPARE(none.portIndex, 0);
    QCOMPARE(none.portType, EvsePortTypeNone);
    QCOMPARE(c.getPort(5), EvsePort());
}

void TestEvseCharger::portsDiffer()
{
    const EvseCharger a = keyedCharger();
    EvseCharger b = a;
    b.recordKey = 32;
    // The owner keys now read 32 instead of 31, as if the ports belonged to another charger, and
    // this alone does not count as a difference.
    for (EvsePort& p : b.ports)
        p.evseChargerKey = 32;
    QVERIFY(!a.portsDiffer(b));
    QCOMPARE(b.ports[0].evseChargerKey, qint64(32));
    std::swap(b.ports[0], b.ports[1]);
    QVERIFY(a.portsDiffer(b));
    b = a;
    // The serial is part of the comparison too, although the ports are identical here.
    b.chargerSerial = QStringLiteral("other");
    QVERIFY(a.portsDiffer(b));
    b = a;
    b.ports.removeLast();
    QVERIFY(a.portsDiffer(b));
}

void TestEvseCharger::copies()
{
    EvseCharger source = keyedCharger();
    source.site = keyedSite();
    EvseCharger copy = source;
    // Qt containers share their data until written to. This write must detach the copy's list, or
    // the source's port would change with it.
    copy.ports[0].portName = QStringLiteral("changed");
    copy.site.siteName = QStringLiteral("changed");
    QCOMPARE(source.ports[0].portName, QStringLiteral("A"));
    QCOMPARE(source.site.siteName, keyedSite().siteName);
    EvseCharger self = source;
    // *&self is self again, so the record is assigned to itself and has to keep its contents.
    self = *&self;
    QCOMPARE(self, source);
}

// The moc include after this line has to stay below the class, because the generated code for a
// Q_OBJECT class in a .cpp file needs the full definition.
KELM_TEST_GUILESS_MAIN(TestEvseCharger)
#include "tst_evsecharger.moc"
