/*
 * Checks how a MeterStation validates, converts and compares, using data tables and hand-built
 * stations. Many validation rows break two things at once, so the message that comes back shows
 * which rule is tested first and which phases are looked at. The conversion tests send a station
 * through JSON and through a flat database row, then compare what survives. The last tests
 * separate plain inequality from a difference in equipment and from a major change. Small helpers
 * build stations and transformers that are wrong in one known way.
 */
#include "records/MeterStation.h"
#include "support/RecordRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace RecordRoundTrip;

namespace {

// Serves as a probe: a station holding this Ct yields kBrokenCt only if validate() really looked
// at that phase.
Ct brokenCt()
{
    Ct ct;
    ct.ctRatios.clear();
    return ct;
}

// The serial is a parameter because it decides whether the VT is checked: with "V" the bad
// accuracy class is reported, with an empty serial it is not. Writing to vtRatios[0] relies on a
// default Vt already having one ratio.
Vt brokenVt(const QString& serial)
{
    Vt vt;
    vt.vtSerial = serial;
    vt.vtRatios[0].accClass = QStringLiteral("2.4");
    return vt;
}

// Nothing is checked here, so rows can pair a service with a form that cannot run it. Form 9 is
// the default because the table expects it to have its transformers checked, while form 2 skips
// them.
MeterStation station(const QString& service, int form = 9)
{
    MeterStation s;
    s.stationService = service;
    s.meter = Meter(form);
    return s;
}

// There is no MeterStation prefix in this text: a child's message is expected to come through
// unchanged.
const QString kBrokenCt = QStringLiteral("Invalid Ct entry - There should be at least 1 ct ratio!");

// Keeps the single default ratio of a new Ct. That ratio's ctKey is not set here, so a caller that
// needs it to match the record key must assign it.
Ct keyedCt(qint64 key, const QString& serial, int modificationNum)
{
    Ct ct;
    ct.recordKey = key;
    ct.ctSerial = serial;
    ct.modificationNum = modificationNum;
    return ct;
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for the slot it is named after.
class TestMeterStation : public QObject
{
    Q_OBJECT

private slots:
    void validation_data();
    void validation();
    void jsonForms();
    void jsonReading();
    void rowForm();
    void rowReading();
    void maxCtTestBurden();
    void equality();
    void majorChanges_data();
    void majorChanges();
};

// One station is changed step by step and copied into each row, so moving or removing a block
// alters the rows after it up to the next reset.
void TestMeterStation::validation_data()
{
    QTest::addColumn<MeterStation>("station");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid MeterStation entry - ");

    QTest::newRow("default") << MeterStation() << false << "";
    QTest::newRow("default checked") << MeterStation() << true << prefix + "RecordKey should not be empty!";
    // Both the site ID and the service are blank. With checkKey the ID is reported first; without
    // it the ID rule is skipped and the same station fails on its service.
    MeterStation s;
    s.recordKey = 1;
    s.stationService.clear();
    QTest::newRow("id before service") << s << true << prefix + "Meter Site ID cannot be blank!";
    QTest::newRow("blank service") << s << false << prefix + "Blank service!";

    s = station(QStringLiteral("Universal"));
    // The state is wrong too, yet the service message is expected, which places the service rule
    // ahead of the site check.
    s.site.siteState = QStringLiteral("XX");
    QTest::newRow("Universal") << s << false << prefix + "Unknown service 'Universal'!";
    QTest::newRow("SP service") << station(QStringLiteral("SP 4-Wire, Wye")) << false
                                << prefix + "Unknown service 'SP 4-Wire, Wye'!";

    // Site and meter are both wrong and the site is reported. Restoring the site below then brings
    // out the Kh message.
    s = MeterStation();
    s.site.siteState = QStringLiteral("XX");
    s.meter.meterKh = 0;
    QTest::newRow("site before meter") << s << false
                                       << "Invalid Site entry - Country and/or state is not valid! Make sure 'state' "
                                          "belongs to correct 'country' and vice versa.";
    s.site = Site();
    QTest::newRow("meter") << s << false << "Invalid Meter entry - Kh cannot be less than or equal to 0!";

    const QString formNine = prefix + "Form '9' cannot run service '3-Wire, Network'!";
    QTest::newRow("form and service") << station(QStringLiteral("3-Wire, Network")) << false << formNine;
    // Form 9 cannot run this service either, so getting the CT message shows that transformers are
    // checked before form against service.
    s = station(QStringLiteral("3-Wire, Network"));
    s.ct[0] = brokenCt();
    QTest::newRow("transformers before form") << s << false << kBrokenCt;

    // Form 2 passes with three broken CTs and a broken VT, so its transformers are not looked at.
    // The next row shows that form against service is still checked for it.
    s = station(QStringLiteral("3-Wire, 1 Ph"), 2);
    s.ct[0] = s.ct[1] = s.ct[2] = brokenCt();
    s.vt[0] = brokenVt(QStringLiteral("V"));
    QTest::newRow("self-contained skips transformers") << s << false << "";
    s.stationService = QStringLiteral("4-Wire, Wye");
    QTest::newRow("self-contained form and service") << s << false
                                                      << prefix + "Form '2' cannot run service '4-Wire, Wye'!";

    // B and C are broken but only the form mismatch is reported, so a two-wire service reads phase
    // A alone. Breaking the VT of A afterwards changes the message.
    s = station(QStringLiteral("2-Wire, 1 Ph"));
    s.ct[1] = s.ct[2] = brokenCt();
    s.vt[1] = s.vt[2] = brokenVt(QStringLiteral("V"));
    QTest::newRow("2-wire: phase A only")
        << s << false << prefix + "Form '9' cannot run service '2-Wire, 1 Ph'!";
    s.vt[0] = brokenVt(QStringLiteral("V"));
    QTest::newRow("2-wire: phase A VT") << s << false
                                        << "Invalid Vt entry - One or more VtRatio is invalid: Unsupported accuracy "
                                           "class '2.4'!";

    // This service uses phases A and C. Faults on B leave the form message in place, while a
    // broken CT on C replaces it.
    s = station(QStringLiteral("3-Wire, Network"));
    s.ct[1] = brokenCt();
    s.vt[1] = brokenVt(QStringLiteral("V"));
    QTest::newRow("network: B not used") << s << false << formNine;
    s.ct[2] = brokenCt();
    QTest::newRow("network: C used") << s << false << kBrokenCt;

    s = MeterStation();
    s.vt[0] = s.vt[1] = s.vt[2] = brokenVt(QString());
    QTest::newRow("VT without serial never checked") << s << false << "";
}

void TestMeterStation::validation()
{
    QFETCH(MeterStation, station);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = station.validate(checkKey);
    QCOMPARE(e.errorString, message);
    // Failures in this table share error code 4, and an empty message goes with 0.
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestMeterStation::jsonForms()
{
    MeterStation s;
    fillBase(s);
    s.meterStationId = trickyText();
    s.site.siteName = QStringLiteral("Site ü");
    s.meter.meterSerial = QStringLiteral("M'1");
    s.ct[1] = keyedCt(5, QStringLiteral("CT-B"), 2);
    s.vt[2].vtSerial = QStringLiteral("VT-C");
    s.customerName = QStringLiteral("50% off");
    s.stationCalPeriod = 24;
    s.previousKey = 12;

    const QJsonObject json = s.toJson();
    QCOMPARE(json.value("ct").toArray().size(), 3);
    QCOMPARE(json.value("vt").toArray().size(), 3);
    QCOMPARE(json.value("ct").toArray().at(1).toObject().value("ctSerial"), QJsonValue("CT-B"));
    // An untouched Ct still writes its one default ratio, so the list is not empty.
    QCOMPARE(json.value("ct").toArray().at(0).toObject().value("ctRatios").toArray().size(), 1);
    QCOMPARE(json.value("site").toObject().value("siteName"), QJsonValue("Site ü"));
    // Keys are written as strings. A JSON number is a double, which holds whole numbers exactly
    // only up to 2^53, less than a 64-bit key can reach.
    QCOMPARE(json.value("previousKey"), QJsonValue("12"));
    QCOMPARE(throughJson(s), s);
}

void TestMeterStation::jsonReading()
{
    MeterStation s;
    s.ct[1].ctSerial = QStringLiteral("B");
    s.ct[2].ctSerial = QStringLiteral("C");
    QJsonObject json = s.toJson();
    // With two entries instead of three the whole array is dropped, so even B, which is still
    // present, reads back as a default Ct.
    QJsonArray two = json.value("ct").toArray();
    two.removeLast();
    json.insert("ct", two);
    json.insert("site", "a string");
    json.insert("stationCalPeriod", 6.9);
    // The braces matter: with round brackets this line would declare a function taking a
    // QJsonValue named json.
    const MeterStation read{QJsonValue(json)};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(read.ct[i], Ct());
    // A string where an object belongs gives a default Site, including its default country. The
    // 6.9 below is cut to 6, not rounded to 7.
    QCOMPARE(read.site, Site());
    QCOMPARE(read.site.siteCountry, QStringLiteral("United States"));
    QCOMPARE(read.stationCalPeriod, 6);

    const MeterStation three{QJsonValue(s.toJson())};
    QCOMPARE(three.ct[1].ctSerial, QStringLiteral("B"));
    QCOMPARE(three.ct[2].ctSerial, QStringLiteral("C"));
}

void TestMeterStation::rowForm()
{
    MeterStation s;
    fillBase(s);
    s.meterStationId = trickyText();
    s.site.recordKey = 21;
    s.site.siteName = QStringLiteral("O'Hara site");
    s.site.modificationNum = 1;
    s.site.siteCity = QStringLiteral("not in the row");
    s.meter.recordKey = 22;
    s.meter.meterSerial = QStringLiteral("M-22");
    s.meter.modificationNum = 2;
    // CT A and CT B both have a serial but no key, and the row treats them differently: A's serial
    // and modification number are written regardless, B's are left out.
    s.ct[0].ctSerial = QStringLiteral("unkeyed A");
    s.ct[2] = keyedCt(23, QStringLiteral("CT-C"), 3);
    s.ct[1].ctSerial = QStringLiteral("unkeyed B");
    s.vt[1].recordKey = 24;
    s.vt[1].vtSerial = QStringLiteral("VT-B");
    s.vt[1].modificationNum = 4;
    s.vt[0].vtSerial = QStringLiteral("unkeyed");
    s.stationNotes = QStringLiteral("line\nline");

    const KeyValues row = s.toKeyValue();
    QCOMPARE(row.value("ctKeyA"), QStringLiteral("0"));
    QCOMPARE(row.value("ctSerialA"), QStringLiteral("unkeyed A"));
    QCOMPARE(row.value("ctModificationNumA"), QStringLiteral("0"));
    QCOMPARE(row.value("ctKeyB"), QStringLiteral("0"));
    QVERIFY(!row.contains("ctSerialB"));
    QVERIFY(!row.contains("ctModificationNumB"));
    QCOMPARE(row.value("ctSerialC"), QStringLiteral("CT-C"));
    QCOMPARE(row.value("vtKeyA"), QStringLiteral("0"));
    QVERIFY(!row.contains("vtSerialA"));
    QCOMPARE(row.value("vtSerialB"), QStringLiteral("VT-B"));
    QCOMPARE(row.value("siteName"), QStringLiteral("O'Hara site"));
    // The 6 columns short of the full 33 are the serial and modification number of the three
    // unkeyed transformers that are left out: CT B, VT A and VT C.
    QCOMPARE(row.size(), 4 + 27);
    QCOMPARE(rowColumns<MeterStation>().size(), 4 + 33);

    const MeterStation back = throughRow(s);
    QCOMPARE(back.meterStationId, s.meterStationId);
    QCOMPARE(back.site.recordKey, qint64(21));
    QCOMPARE(back.site.siteName, s.site.siteName);
    QCOMPARE(back.site.modificationNum, 1);
    QVERIFY(back.site.siteCity.isEmpty());
    QCOMPARE(back.meter.recordKey, qint64(22));
    QCOMPARE(back.meter.meterSerial, QStringLiteral("M-22"));
    QCOMPARE(back.meter.modificationNum, 2);
    QVERIFY(back.ct[0].ctSerial.isEmpty()); // read only under a key
    QCOMPARE(back.ct[2].recordKey, qint64(23));
    QCOMPARE(back.ct[2].ctSerial, QStringLiteral("CT-C"));
    QCOMPARE(back.ct[2].modificationNum, 3);
    QCOMPARE(back.vt[1].vtSerial, QStringLiteral("VT-B"));
    QCOMPARE(back.vt[1].modificationNum, 4);
    QCOMPARE(back.stationNotes, s.stationNotes);
    QVERIFY(back != s);

    // Putting the four equipment parts back makes the station equal again, so nothing else was
    // lost in the row.
    MeterStation filled = back;
    filled.site = s.site;
    filled.meter = s.meter;
    filled.ct = s.ct;
    filled.vt = s.vt;
    QCOMPARE(filled, s);
}

// A transformer's key decides whether its serial is read: "0" drops serial "B", "7" keeps serial
// "C". Absent columns give empty text and 0, not the constructor's values; a default station has a
// service that validates.
void TestMeterStation::rowReading()
{
    const MeterStation s{KeyValues{{"ctKeyB", "0"}, {"ctSerialB", "B"}, {"vtKeyC", "7"}, {"vtSerialC", "C"}}};
    QVERIFY(s.ct[1].ctSerial.isEmpty());
    QCOMPARE(s.vt[2].recordKey, qint64(7));
    QCOMPARE(s.vt[2].vtSerial, QStringLiteral("C"));
    QVERIFY(s.stationService.isEmpty());
    QCOMPARE(s.stationCalPeriod, 0);
}

void TestMeterStation::maxCtTestBurden()
{
    // Only phases the service uses count. Two-wire sees A's 0.5 and ignores the 4.0 on B;
    // four-wire wye includes B and returns 4.0.
    MeterStation s = station(QStringLiteral("2-Wire, 1 Ph"));
    s.ct[0].ctRatios[0].maxTestBurden = 0.5;
    s.ct[1].ctRatios[0].maxTestBurden = 4.0;
    QCOMPARE(s.getMaxCtTestBurden(), 0.5);
    s.stationService = QStringLiteral("4-Wire, Wye");
    QCOMPARE(s.getMaxCtTestBurden(), 4.0);
    s.ct[1].ctDefaultRatioIndex = 3; // no such ratio: a default ratio, 1.0
    QCOMPARE(s.getMaxCtTestBurden(), 1.0);
    // An unknown service uses no phase, so the result is 0.0.
    s.stationService = QStringLiteral("no such service");
    QCOMPARE(s.getMaxCtTestBurden(), 0.0);
}

void TestMeterStation::equality()
{
    MeterStation a;
    MeterStation b = a;
    b.vt[2].vtNotes = QStringLiteral("n");
    QVERIFY(a != b);
    QVERIFY(a.equipmentDiffers(b));
    b = a;
    // Identity, site and revision number make the stations unequal but are not equipment. A VT
    // note, above, and the service, below, are.
    b.meterStationId = QStringLiteral("other");
    b.site.siteName = QStringLiteral("other");
    b.modificationNum = 5;
    QVERIFY(a != b);
    QVERIFY(!a.equipmentDiffers(b));
    b.stationService = QStringLiteral("4-Wire, Delta");
    QVERIFY(a.equipmentDiffers(b));

    // Copies are deep.
    MeterStation copy = a;
    copy.ct[0].ctRatios[0].priNoml = 300;
    // Zero here shows that the ratio list of the copy is detached from the original on writing.
    QCOMPARE(a.ct[0].ctRatios[0].priNoml, 0.0);
}

void TestMeterStation::majorChanges_data()
{
    // The number selects a case in the switch of majorChanges(), so the two must be kept in step;
    // 0 falls to its default and edits nothing.
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("major");
    QTest::newRow("nothing changed") << 0 << false;
    QTest::newRow("another service") << 1 << true;
    QTest::newRow("another meter serial") << 2 << true;
    QTest::newRow("another meter form") << 3 << true;
    QTest::newRow("meter notes, model and Kh") << 4 << false;
    QTest::newRow("phase C CT primary") << 5 << true;
    QTest::newRow("phase B VT serial") << 6 << true;
    QTest::newRow("CT notes and revision fields") << 7 << false;
    QTest::newRow("an extra CT ratio") << 8 << true;
    QTest::newRow("CT ratios re-keyed to the new revision") << 9 << false;
    QTest::newRow("site, customer, id and notes") << 10 << false;
}

void TestMeterStation::majorChanges()
{
    QFETCH(int, change);
    QFETCH(bool, major);
    MeterStation stored = station(QStringLiteral("4-Wire, Wye"));
    stored.meter.meterSerial = QStringLiteral("M1");
    for (int i = 0; i < 3; ++i) {
        stored.ct[i] = keyedCt(100 + i, QStringLiteral("CT%1").arg(i), 1);
        // Each ratio points at its transformer's key, as in a stored record, which gives case 9 a
        // matching pair to re-key.
        stored.ct[i].ctRatios[0].ctKey = 100 + i;
        stored.ct[i].ctRatios[0].priNoml = 200;
        stored.vt[i].recordKey = 200 + i;
        stored.vt[i].vtSerial = QStringLiteral("VT%1").arg(i);
        stored.vt[i].vtRatios[0].vtKey = 200 + i;
    }
    MeterStation edited = stored;
    switch (change) {
    case 1: edited.stationService = QStringLiteral("4-Wire, Delta"); break;
    case 2: edited.meter.meterSerial = QStringLiteral("M2"); break;
    case 3: edited.meter.meterForm = 5; break;
    case 4:
        edited.meter.meterNotes = QStringLiteral("n");
        edited.meter.meterModel = QStringLiteral("X");
        edited.meter.meterKh = 7.2;
        break;
    case 5: edited.ct[2].ctRatios[0].priNoml = 400; break;
    case 6: edited.vt[1].vtSerial = QStringLiteral("other"); break;
    case 7:
        edited.ct[0].ctNotes = QStringLiteral("n");
        edited.ct[0].modificationNum = 9;
        edited.ct[0].revReason = QStringLiteral("r");
        break;
    case 8: edited.ct[1].ctRatios.append(CtRatio()); break;
    case 9:
        // A new revision of the CT carries its rows under its own key.
        edited.ct[0].recordKey = 900;
        // Both the record key and the ratio's link to it move from 100 to 900, and neither may
        // count as a major change.
        edited.ct[0].ctRatios[0].ctKey = 900;
        break;
    case 10:
        edited.site.siteName = QStringLiteral("S");
        edited.customerName = QStringLiteral("C");
        edited.meterStationId = QStringLiteral("other");
        edited.stationNotes = QStringLiteral("n");
        break;
    default: break;
    }
    QCOMPARE(stored.hasMajorChanges(edited), major);
    // Asked both ways round, because the answer must not depend on which station is the stored
    // one.
    QCOMPARE(edited.hasMajorChanges(stored), major);
}

KELM_TEST_GUILESS_MAIN(TestMeterStation)
#include "tst_meterstation.moc"
