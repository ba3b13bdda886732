/*
 * Checks the CT and CT library records, and the ratios they hold, in three respects: which rule
 * validate reports, what survives the trip through JSON and through a flat key-value row, and how
 * ratios are looked up and compared. The builders at the top supply valid records, and the data
 * tables then spoil a copy and name the message expected for it. An empty message stands for a
 * valid record and goes with code 0; a broken rule goes with code 4. Rows that break two rules at
 * once pin the order of the checks, so reordering a validate method can fail them.
 */
#include "records/Ct.h"
#include "records/CtLibrary.h"
#include "support/RecordRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace RecordRoundTrip;

namespace {

// Fields not set here keep their CtRatio defaults, which pass validation, so a row that changes
// one field fails for that field alone.
CtRatio ratio(qint64 key, int index, double pri = 200, double sec = 5)
{
    CtRatio r;
    r.ctKey = key;
    r.ctRatioIndex = index;
    r.priNoml = pri;
    r.secNoml = sec;
    return r;
}

Ct keyedCt()
{
    Ct ct;
    ct.recordKey = 8;
    ct.ctSerial = QStringLiteral("CT-1");
    // The default ratio index is left at 0, and validation looks for that index in this list, so
    // the one ratio must carry index 0.
    ct.ctRatios = {ratio(8, 0)};
    return ct;
}

CtLibraryRatio libRatio(qint64 key, int index)
{
    CtLibraryRatio r;
    r.ctLibraryKey = key;
    r.ctRatioIndex = index;
    r.priNoml = 400;
    r.secNoml = 5;
    r.accClass = QStringLiteral("0.3");
    r.burdenClass = QStringLiteral("B-1.8");
    return r;
}

CtLibrary keyedEntry()
{
    CtLibrary e;
    e.recordKey = 9;
    e.ctModel = QStringLiteral("model");
    // Indexes 0 and 1 let the library tests point the default at either ratio, and two entries are
    // needed to test that order matters.
    e.ctRatios = {libRatio(9, 0), libRatio(9, 1)};
    return e;
}

} // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TestCt : public QObject
{
    Q_OBJECT

private slots:
    void ratioValidation_data();
    void ratioValidation();
    void ctValidation_data();
    void ctValidation();
    void ctForms();
    void ctReading();
    void lookups();
    void comparisons();
    void copies();
    void libraryRatioValidation_data();
    void libraryRatioValidation();
    void libraryValidation_data();
    void libraryValidation();
    void libraryForms();
};

void TestCt::ratioValidation_data()
{
    QTest::addColumn<CtRatio>("r");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    // Applies a change to a newly built valid ratio and returns it, so nothing carries over from
    // one row to the next. The parameter is generic because each lambda has its own type.
    const auto with = [](auto change) {
        CtRatio x = ratio(1, 0);
        change(x);
        return x;
    };
    // A new ratio has ctKey 0. That passes while keys are unchecked, as for a record not yet
    // stored, and is the first complaint once checkKey is true.
    QTest::newRow("default") << CtRatio() << false << "";
    QTest::newRow("default checked") << CtRatio() << true << "ctKey should not be zero!";
    // Two rules are broken here, the index and the secondary value. Expecting the index message
    // fixes that check as the earlier one.
    QTest::newRow("index") << with([](CtRatio& x) { x.ctRatioIndex = -1; x.secNoml = 0; }) << true
                           << "ctRatioIndex must not be negative!";
    // The primary value may be 0 but not negative, while the secondary must be above 0.
    QTest::newRow("primary 0") << with([](CtRatio& x) { x.priNoml = 0; }) << true << "";
    QTest::newRow("primary negative") << with([](CtRatio& x) { x.priNoml = -1; }) << true
                                      << "Primary nominal value should not be less than 0";
    QTest::newRow("secondary 0") << with([](CtRatio& x) { x.secNoml = 0; }) << true
                                 << "Secondary nominal value should be greater than 0";
    QTest::newRow("class 0.3s") << with([](CtRatio& x) { x.accClass = "0.3s"; }) << true
                                << "Unsupported accuracy class '0.3s'!";
    // The class has to match a supported name exactly: the trailing blank is not trimmed, and the
    // message quotes it as given.
    QTest::newRow("class with blank") << with([](CtRatio& x) { x.accClass = "0.3 "; }) << true
                                      << "Unsupported accuracy class '0.3 '!";
    QTest::newRow("class 0.15E") << with([](CtRatio& x) { x.accClass = "0.15E"; }) << true << "";
    QTest::newRow("burden") << with([](CtRatio& x) { x.burdenClass = "EXT"; }) << true
                            << "Unsupported burden class 'EXT'!";
    QTest::newRow("min") << with([](CtRatio& x) { x.minBurdenClass = "B-3"; }) << true
                         << "Unsupported min. burden class 'B-3'!";
    // An empty class is not read as "no limit"; it is refused like an unknown name.
    QTest::newRow("max") << with([](CtRatio& x) { x.maxBurdenClass = ""; }) << true
                         << "Unsupported max. burden class ''!";
    // Both names belong to supported families, but one has the B- prefix and the other is a plain
    // number, so they cannot form a range.
    QTest::newRow("mixed types") << with([](CtRatio& x) { x.minBurdenClass = "B-0.5"; x.maxBurdenClass = "2.0"; })
                                 << true << "Min. and max. burden classes should belong to the same burden class type";
    QTest::newRow("order") << with([](CtRatio& x) { x.minBurdenClass = "B-2"; x.maxBurdenClass = "B-1.8"; })
                           << true << "Min. burden class should be less than max. burden class";
    // E- and B- classes count as one type, and equal limits are accepted: 0.2 to 0.2 is a valid
    // range although the message for a wrong order says "less than".
    QTest::newRow("E and B equal") << with([](CtRatio& x) { x.minBurdenClass = "E-0.2"; x.maxBurdenClass = "B-0.2"; })
                                   << true << "";
    QTest::newRow("plain range") << with([](CtRatio& x) { x.minBurdenClass = "0.1"; x.maxBurdenClass = "8.0"; })
                                 << true << "";
    QTest::newRow("rating factor") << with([](CtRatio& x) { x.ratingFactor = -0.1; }) << true
                                   << "Rating factor should be greater than or equal to 0!";
    // The lower bounds differ: a rating factor of 0 is allowed, but a maximum test burden of 0 is
    // refused.
    QTest::newRow("rating factor 0") << with([](CtRatio& x) { x.ratingFactor = 0; }) << true << "";
    QTest::newRow("max test burden") << with([](CtRatio& x) { x.maxTestBurden = 0; }) << true
                                     << "Max. Test Burden cannot be less than or equal to 0!";
}

void TestCt::ratioValidation()
{
    QFETCH(CtRatio, r);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = r.validate(checkKey);
    // QCOMPARE leaves the function when it fails, so the code is compared only after the text has
    // matched. An empty text must come with 0, anything else with 4.
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

// The rows share one Ct that is changed between them. Each << stores a copy, so later changes do
// not reach earlier rows, but moving a row changes what it tests.
void TestCt::ctValidation_data()
{
    QTest::addColumn<Ct>("ct");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid Ct entry - ");
    QTest::newRow("default") << Ct() << false << "";
    QTest::newRow("default checked") << Ct() << true << prefix + "RecordKey should not be empty!";
    Ct ct = keyedCt();
    QTest::newRow("valid") << ct << true << "";
    ct.ctSerial.clear();
    QTest::newRow("no serial") << ct << true << prefix + "ctSerialNum should not be empty!";
    // The serial number is required only together with the keys; the same record passes with
    // checkKey false.
    QTest::newRow("no serial unchecked") << ct << false << "";
    ct = keyedCt();
    // A default index of -1 and an empty ratio list are both wrong, and the index is reported.
    // Setting it back to 0 below leaves only the empty list to complain about.
    ct.ctDefaultRatioIndex = -1;
    ct.ctRatios.clear();
    QTest::newRow("negative default first") << ct << true << prefix + "ctDefaultRatioIndex should not be less than 0!";
    ct.ctDefaultRatioIndex = 0;
    QTest::newRow("no ratios") << ct << true << prefix + "There should be at least 1 ct ratio!";
    ct = keyedCt();
    ct.ctRatios = {ratio(8, 0), ratio(8, 1)};
    // The ratios have indexes 0 and 1, so 2 is not negative but matches neither of them.
    ct.ctDefaultRatioIndex = 2;
    QTest::newRow("default missing") << ct << true << prefix + "ctDefaultRatioIndex not found in ctRatio list!";
    ct = keyedCt();
    // Ct::validate hands checkKey on to its ratios, so the zero key shows up only in the checked
    // row. The ratio's own message is appended to the Ct prefix.
    ct.ctRatios[0].ctKey = 0;
    QTest::newRow("ratio key unchecked") << ct << false << "";
    QTest::newRow("ratio key") << ct << true << prefix + "One or more ctRatio is invalid: ctKey should not be zero!";
}

void TestCt::ctValidation()
{
    QFETCH(Ct, ct);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = ct.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestCt::ctForms()
{
    Ct ct = keyedCt();
    fillBase(ct);
    ct.ctSerial = trickyText();
    ct.ctModel = QStringLiteral("100%");
    ct.ctManufacturer = QStringLiteral("Ünï 'x'");
    ct.ctDefaultRatioIndex = 1;
    ct.isRef = true;
    ct.ctNotes = QStringLiteral("a\nb");
    ct.modificationNum = 2;
    ct.revReason = QStringLiteral("\"r\"");
    ct.previousKey = 99;
    // 0.1 + 0.2 is not the same double as 0.3 and needs 17 significant digits to survive as text;
    // 1e-7 tries a very small value. Writing with fewer digits would break the comparisons below.
    ct.ctRatios = {ratio(8, 0, 0.1 + 0.2), ratio(8, 1, 1e-7, 1)};
    ct.ctRatios[1].burdenClass = QStringLiteral("B-0.1");

    const QJsonObject json = ct.toJson();
    QCOMPARE(json.value("isRef"), QJsonValue(true));
    QCOMPARE(json.value("ctRatios").toArray().size(), 2);
    QCOMPARE(throughJson(ct), ct);

    // The row holds text, so the flags become "1" and "0", whereas JSON keeps a real boolean.
    const KeyValues row = ct.toKeyValue();
    QCOMPARE(row.value("isRef"), QStringLiteral("1"));
    QCOMPARE(row.value("ctRetired"), QStringLiteral("0"));
    QVERIFY(!row.contains("ctRatios"));
    // The first four columns are skipped and the remaining ten are compared in order, so adding or
    // moving a Ct column means changing this list.
    QCOMPARE(rowColumns<Ct>().mid(4),
             (QStringList{"ctSerial", "ctModel", "ctManufacturer", "ctDefaultRatioIndex", "isRef", "ctRetired",
                          "ctNotes", "modificationNum", "revReason", "previousKey"}));
    // Ratios are not part of the Ct row, so the record read back has the single default ratio of a
    // new Ct. The real list is put back before the records are compared as a whole.
    Ct fromRow = throughRow(ct);
    QCOMPARE(fromRow.ctRatios, QVector<CtRatio>{CtRatio()});
    fromRow.ctRatios = ct.ctRatios;
    QCOMPARE(fromRow, ct);
    for (const CtRatio& r : ct.ctRatios) {
        QCOMPARE(throughRow(r), r);
        QCOMPARE(throughJson(r), r);
    }
    // Pins the exact text: rounding it to "0.3" would read back as a different double.
    QCOMPARE(ct.ctRatios[0].toKeyValue().value("priNoml"), QStringLiteral("0.30000000000000004"));
    QCOMPARE(rowColumns<CtRatio>().size(), 10);
}

void TestCt::ctReading()
{
    // Values of the wrong JSON type are ignored rather than converted: the number 3 is not taken
    // as a key, nor 1 as true.
    const Ct typed(QJsonValue(QJsonObject{{"previousKey", 3}, {"isRef", 1}}));
    QCOMPARE(typed.previousKey, qint64(0));
    QVERIFY(!typed.isRef);
    QCOMPARE(typed.ctRatios, QVector<CtRatio>{CtRatio()});
    // An empty array really empties the list. A missing entry, or one that is not an array, leaves
    // the default ratio in place.
    QVERIFY(Ct(QJsonValue(QJsonObject{{"ctRatios", QJsonArray()}})).ctRatios.isEmpty());
    QCOMPARE(Ct(QJsonValue(QJsonObject{{"ctRatios", "x"}})).ctRatios, QVector<CtRatio>{CtRatio()});
    QCOMPARE(CtRatio(QJsonValue(QJsonObject{{"ctKey", 5}})).ctKey, qint64(0));
    QVERIFY(!Ct(KeyValues{{"ctSerial", "s"}}).isRef);

    // A row without values gives 0 and empty text here, not the defaults 5 and "0.3" of a new
    // ratio. The braces matter, since with parentheses this would declare a function.
    const CtRatio empty{KeyValues()};
    QCOMPARE(empty.secNoml, 0.0);
    QCOMPARE(empty.accClass, QString());
}

void TestCt::lookups()
{
    Ct ct;
    // The ratios sit at positions 0 to 2 but carry indexes 4 to 6, so mixing up position and
    // ctRatioIndex shows at once. The first differs from 200 by 0.0000001 and must not be taken as
    // a match.
    ct.ctRatios = {ratio(1, 4, 200.0000001), ratio(1, 5, 100), ratio(1, 6, 200)};
    // The result is the position in the list, here 2, and not the ctRatioIndex of that ratio,
    // which is 6. With no match it is -1.
    QCOMPARE(ct.findRatioIndex(200.0, 5.0), 2);
    QCOMPARE(ct.getRatioByNominals(200.0, 5.0), ct.ctRatios[2]);
    // getRatio searches by ctRatioIndex: 5 finds the ratio at position 1. An unknown index gives a
    // default ratio, which has plausible values such as 5 and "0.3", so the caller cannot
    // recognise a miss by zeros.
    QCOMPARE(ct.getRatio(5), ct.ctRatios[1]);
    const CtRatio missing = ct.getRatio(9);
    QCOMPARE(missing, CtRatio());
    QCOMPARE(missing.secNoml, 5.0);
    QCOMPARE(missing.accClass, QStringLiteral("0.3"));
    ct.ctRatios.clear();
    QCOMPARE(ct.findRatioIndex(200.0, 5.0), -1);
}

void TestCt::comparisons()
{
    Ct a = keyedCt();
    a.ctRatios = {ratio(8, 0, 100), ratio(8, 1, 200)};
    Ct b = a;
    b.recordKey = 80;
    for (CtRatio& r : b.ctRatios)
        r.ctKey = 80;
    // Ratios that differ only in their owner key count as equal, so a copy stored under another
    // record does not look changed.
    QVERIFY(!a.ratiosDiffer(b));
    // The comparison must not achieve this by rewriting the keys of its argument.
    QCOMPARE(b.ctRatios[1].ctKey, qint64(80));
    // Order counts: the same two ratios swapped are a difference. So is a changed serial number,
    // even with equal ratios.
    std::swap(b.ctRatios[0], b.ctRatios[1]);
    QVERIFY(a.ratiosDiffer(b));
    b = a;
    b.ctSerial = QStringLiteral("x");
    QVERIFY(a.ratiosDiffer(b));

    // sameDescription leaves out the record key, the default ratio index, the revision reason and
    // the ratios; the notes do take part.
    b = a;
    b.recordKey = 1;
    b.ctDefaultRatioIndex = 1;
    b.revReason = QStringLiteral("r");
    b.ctRatios.clear();
    QVERIFY(a.sameDescription(b));
    b.ctNotes = QStringLiteral("n");
    QVERIFY(!a.sameDescription(b));
}

void TestCt::copies()
{
    const Ct source = keyedCt();
    Ct copy = source;
    // Writing through the copy must detach its list, so the source keeps 200.
    copy.ctRatios[0].priNoml = 1;
    QCOMPARE(source.ctRatios[0].priNoml, 200.0);
    Ct self = source;
    self = *&self;
    QCOMPARE(self, source);
    QCOMPARE(source.toJsonValue(), QJsonValue(source.toJson()));
}

void TestCt::libraryRatioValidation_data()
{
    QTest::addColumn<CtLibraryRatio>("r");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const auto with = [](auto change) {
        CtLibraryRatio x = libRatio(1, 0);
        change(x);
        return x;
    };
    QTest::newRow("valid") << libRatio(1, 0) << true << "";
    QTest::newRow("key") << libRatio(0, 0) << true << "ctKey should not be zero!";
    // Unlike CtRatio, a library ratio refuses a primary value of 0 as well as a secondary one.
    QTest::newRow("primary 0") << with([](CtLibraryRatio& x) { x.priNoml = 0; }) << true
                               << "priNoml should not be negative!";
    QTest::newRow("secondary 0") << with([](CtLibraryRatio& x) { x.secNoml = 0; }) << true
                                 << "secNoml should not be negative!";
    QTest::newRow("class") << with([](CtLibraryRatio& x) { x.accClass = ""; }) << true
                           << "Unsupported accuracy class ''!";
    QTest::newRow("burden 8.0") << with([](CtLibraryRatio& x) { x.burdenClass = "8.0"; }) << true << "";
    QTest::newRow("burden EXT") << with([](CtLibraryRatio& x) { x.burdenClass = "EXT"; }) << true
                                << "Unsupported burden class 'EXT'!";
    QTest::newRow("burden SPECMIN") << with([](CtLibraryRatio& x) { x.burdenClass = "SPECMIN"; }) << true
                                    << "Unsupported burden class 'SPECMIN'!";
    QTest::newRow("rating") << with([](CtLibraryRatio& x) { x.ratingFactor = -1; }) << true
                            << "Rating factor should be greater than or equal to 0!";
    QTest::newRow("max test burden") << with([](CtLibraryRatio& x) { x.maxTestBurden = -1; }) << true
                                     << "Max. Test Burden cannot be less than or equal to 0!";
}

void TestCt::libraryRatioValidation()
{
    QFETCH(CtLibraryRatio, r);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = r.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestCt::libraryValidation_data()
{
    QTest::addColumn<CtLibrary>("entry");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid CtLibrary entry - ");
    // Fails even without key checks, because a new library entry has no ratios, while a new Ct
    // starts with one.
    QTest::newRow("default") << CtLibrary() << false << prefix + "There should be at least 1 ct ratio!";
    CtLibrary e = keyedEntry();
    e.ctDefaultRatioIndex = 1;
    QTest::newRow("default 1") << e << true << "";
    e.ctDefaultRatioIndex = 3;
    QTest::newRow("default 3") << e << true << prefix + "ctDefaultRatioIndex not found in ctRatio list!";
    // With the list emptied as well, this row shows that the negative index is reported before the
    // missing ratios.
    e.ctDefaultRatioIndex = -1;
    e.ctRatios.clear();
    QTest::newRow("negative default") << e << true << prefix + "ctDefaultRatioIndex should not be less than 0!";
    e = keyedEntry();
    e.ctRatios[0].ctLibraryKey = 0;
    QTest::newRow("ratio key unchecked") << e << false << "";
    QTest::newRow("ratio key") << e << true << prefix + "One or more ctRatio is invalid: ctKey should not be zero!";
}

void TestCt::libraryValidation()
{
    QFETCH(CtLibrary, entry);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = entry.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestCt::libraryForms()
{
    CtLibrary e = keyedEntry();
    fillBase(e);
    e.ctManufacturer = trickyText();
    e.ctRatios[1].maxTestBurden = 0.1 + 0.2;
    QCOMPARE(throughJson(e), e);
    // Ratios are missing from this row too, but the list then stays empty instead of holding a
    // default ratio.
    CtLibrary fromRow = throughRow(e);
    QVERIFY(fromRow.ctRatios.isEmpty());
    fromRow.ctRatios = e.ctRatios;
    QCOMPARE(fromRow, e);
    for (const CtLibraryRatio& r : e.ctRatios)
        QCOMPARE(throughRow(r), r);
    QCOMPARE(rowColumns<CtLibrary>().mid(4), (QStringList{"ctModel", "ctManufacturer", "ctDefaultRatioIndex"}));

    // An object in place of the array is ignored and the list stays empty.
    QVERIFY(CtLibrary(QJsonValue(QJsonObject{{"ctRatios", QJsonObject()}})).ctRatios.isEmpty());
    // Equality of library entries depends on the order of their ratios.
    CtLibrary swapped = e;
    std::swap(swapped.ctRatios[0], swapped.ctRatios[1]);
    QVERIFY(swapped != e);
}

KELM_TEST_GUILESS_MAIN(TestCt)
#include "tst_ct.moc"
