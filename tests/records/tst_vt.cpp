#include "records/Vt.h"
#include "records/VtAccuracyClass.h"
#include "records/VtBurden.h"
#include "records/VtLibrary.h"
#include "support/RecordRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace RecordRoundTrip;

namespace {

VtRatio ratio(qint64 key, int index, double pri, double sec = 120.0)
{
    VtRatio r;
    r.vtKey = key;
    r.vtRatioIndex = index;
    r.priNoml = pri;
    r.secNoml = sec;
    return r;
}

Vt keyedVt()
{
    Vt vt;
    vt.recordKey = 11;
    vt.vtSerial = QStringLiteral("VT-1");
    vt.vtRatios = {ratio(11, 0, 14400)};
    return vt;
}

VtLibraryRatio libRatio(qint64 key, int index)
{
    VtLibraryRatio r;
    r.vtLibraryKey = key;
    r.vtRatioIndex = index;
    r.priNoml = 7200;
    r.secNoml = 120;
    return r;
}

VtLibrary keyedEntry()
{
    VtLibrary e;
    e.recordKey = 21;
    e.vtModel = QStringLiteral("M");
    e.vtRatios = {libRatio(21, 0), libRatio(21, 1)};
    return e;
}

} // namespace

class TestVt : public QObject
{
    Q_OBJECT

private slots:
    void accuracyClasses();
    void classLimits_data();
    void classLimits();
    void burdens();
    void ratioValidation_data();
    void ratioValidation();
    void vtValidation_data();
    void vtValidation();
    void vtForms();
    void vtReading();
    void lookups();
    void comparisons();
    void libraryRatioValidation_data();
    void libraryRatioValidation();
    void libraryValidation_data();
    void libraryValidation();
    void libraryForms();
};

void TestVt::accuracyClasses()
{
    QCOMPARE(vtAccuracyClassNames(), (QStringList{"1.2", "0.6", "0.3"}));
    QCOMPARE(vtAccuracyClasses().size(), 3);
    QCOMPARE(getVtAccuracyClass("0.6"), VtAccuracyClass("0.6", 0.1, 0.994, 1.006));
    QCOMPARE(getVtAccuracyClass("0.15"), VtAccuracyClass());
    QCOMPARE(getVtAccuracyClass("0.3S"), VtAccuracyClass());
}

void TestVt::classLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("limit");
    QTest::newRow("0.3 below 1") << "0.3" << 0.9999 << 0.997;
    QTest::newRow("0.3 at 1") << "0.3" << 1.0 << 1.003;
    QTest::newRow("0.3 above 1") << "0.3" << 1.2 << 1.003;
    QTest::newRow("1.2 above") << "1.2" << 1.5 << 1.012;
    QTest::newRow("1.2 below") << "1.2" << 0.5 << 0.988;
    QTest::newRow("NaN is the upper limit") << "0.6" << qQNaN() << 1.006;
    QTest::newRow("CT class") << "0.15" << 0.5 << 0.0;
}

void TestVt::classLimits()
{
    QFETCH(QString, name);
    QFETCH(double, x);
    QFETCH(double, limit);
    QCOMPARE(getVtAccuracyClassLimit(name, x), limit);
}

void TestVt::burdens()
{
    QCOMPARE(vtBurdenNames(), (QStringList{"W", "X", "M", "Y", "Z", "ZZ"}));
    QCOMPARE(getVtBurden("M"), VtBurden("M", 35.0, 0.2, 82.3, 1.07, 411.0));
    QCOMPARE(getVtBurden("ZZ").inductance, 0.0503);
    QCOMPARE(getVtBurden(""), VtBurden("EXT", 0, 0, 0, 0, 0));
    QCOMPARE(getVtBurden("EXT"), extVtBurden());
    QCOMPARE(getVtBurden("w"), VtBurden());
    QCOMPARE(getVtBurden("B-0.2"), VtBurden());
    QVERIFY(!vtBurdenNames().contains("EXT"));
    VtBurden nan = getVtBurden("W");
    nan.va = qQNaN();
    QVERIFY(!(nan == nan));
}

void TestVt::ratioValidation_data()
{
    QTest::addColumn<VtRatio>("r");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    QTest::newRow("default unchecked") << VtRatio() << false << "";
    QTest::newRow("default checked") << VtRatio() << true << "vtKey should not be zero!";
    QTest::newRow("negative index") << ratio(1, -1, -5, 0) << true << "vtRatioIndex must not be negative!";
    QTest::newRow("negative primary") << ratio(1, 0, -5, 0) << true << "priNoml should not be negative!";
    QTest::newRow("zero primary passes") << ratio(1, 0, 0) << true << "";
    QTest::newRow("zero secondary") << ratio(1, 0, 100, 0) << true << "secNoml should be greater than 0!";
    QTest::newRow("secondary under 1 V") << ratio(1, 0, 100, 0.5) << true << "secNoml should be greater than 0!";
    QTest::newRow("secondary 1 V") << ratio(1, 0, 100, 1.0) << true << "";
    QTest::newRow("NaN nominals pass") << ratio(1, 0, qQNaN(), qQNaN()) << true << "";
    VtRatio r = ratio(1, 0, 100);
    r.accClass = QStringLiteral("2.4");
    QTest::newRow("CT accuracy class") << r << true << "Unsupported accuracy class '2.4'!";
    r = ratio(1, 0, 100);
    r.burdenClass = QStringLiteral("EXT");
    QTest::newRow("EXT burden") << r << true << "Unsupported burden class 'EXT'!";
    r.burdenClass = QStringLiteral("w");
    QTest::newRow("lower-case burden") << r << true << "Unsupported burden class 'w'!";
}

void TestVt::ratioValidation()
{
    QFETCH(VtRatio, r);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = r.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestVt::vtValidation_data()
{
    QTest::addColumn<Vt>("vt");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid Vt entry - ");

    QTest::newRow("default unchecked") << Vt() << false << "";
    QTest::newRow("default checked") << Vt() << true << prefix + "RecordKey should not be empty!";
    Vt vt = keyedVt();
    QTest::newRow("valid") << vt << true << "";
    vt.vtSerial.clear();
    QTest::newRow("no serial") << vt << true << prefix + "vtSerial should not be empty!";
    QTest::newRow("no serial unchecked") << vt << false << "";

    vt = keyedVt();
    vt.vtDefaultRatioIndex = -1;
    vt.vtRatios.clear();
    QTest::newRow("negative default before empty list") << vt << false
                                                        << prefix + "vtDefaultRatioIndex should be positive";
    vt.vtDefaultRatioIndex = 0;
    QTest::newRow("no ratios") << vt << false << prefix + "There should be at least 1 vt ratio!";

    vt = keyedVt();
    vt.vtRatios[0].vtKey = 0;
    QTest::newRow("ratio key") << vt << true << prefix + "One or more VtRatio is invalid: vtKey should not be zero!";
    QTest::newRow("ratio key unchecked") << vt << false << "";

    vt = keyedVt();
    vt.vtRatios = {ratio(11, 1, 100), ratio(11, 2, 200)};
    QTest::newRow("default missing") << vt << true << prefix + "vtDefaultRatioIndex not found in VtRatio list!";
    vt.vtRatios[1].burdenClass = QStringLiteral("EXT");
    QTest::newRow("bad ratio before missing default")
        << vt << true << prefix + "One or more VtRatio is invalid: Unsupported burden class 'EXT'!";
}

void TestVt::vtValidation()
{
    QFETCH(Vt, vt);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = vt.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestVt::vtForms()
{
    Vt vt = keyedVt();
    fillBase(vt);
    vt.vtSerial = trickyText();
    vt.vtModel = QStringLiteral("Modèle 100%");
    vt.vtManufacturer = QStringLiteral("A\"B'C");
    vt.vtDefaultRatioIndex = 7;
    vt.vtNotes = QStringLiteral("line1\r\nline2");
    vt.vtRetired = true;
    vt.modificationNum = 3;
    vt.revReason = QStringLiteral("why?");
    vt.previousKey = -42;
    vt.vtRatios = {ratio(5, 7, 14400.5, 0.1 + 0.2), ratio(5, 8, 1e21)};
    vt.vtRatios[0].accClass = QStringLiteral("a'b");

    const QJsonObject json = vt.toJson();
    QVERIFY(!json.contains("isRef"));
    QCOMPARE(json.value("previousKey"), QJsonValue("-42"));
    QCOMPARE(json.value("vtRatios").toArray().at(0).toObject().value("vtKey"), QJsonValue("5"));
    QCOMPARE(throughJson(vt), vt);

    const KeyValues row = vt.toKeyValue();
    QVERIFY(!row.contains("isRef"));
    QVERIFY(!row.contains("vtRatios"));
    QCOMPARE(row.value("vtRetired"), QStringLiteral("1"));
    QCOMPARE(rowColumns<Vt>().mid(4),
             (QStringList{"vtSerial", "vtModel", "vtManufacturer", "vtDefaultRatioIndex", "vtNotes", "vtRetired",
                          "modificationNum", "revReason", "previousKey"}));
    Vt fromRow = throughRow(vt);
    QCOMPARE(fromRow.vtRatios, QVector<VtRatio>{VtRatio()});
    fromRow.vtRatios = vt.vtRatios;
    QCOMPARE(fromRow, vt);

    for (const VtRatio& r : vt.vtRatios) {
        QCOMPARE(throughRow(r), r);
        QCOMPARE(throughJson(r), r);
    }
    QCOMPARE(vt.vtRatios[0].toKeyValue().value("secNoml"), QStringLiteral("0.30000000000000004"));
    QCOMPARE(ratio(0, 0, 14400).toKeyValue().value("priNoml"), QStringLiteral("14400"));

    // isRef travels in neither form.
    vt.isRef = true;
    Vt back = throughJson(vt);
    QVERIFY(!back.isRef);
    QVERIFY(back != vt);
    back.isRef = true;
    QCOMPARE(back, vt);
}

void TestVt::vtReading()
{
    const Vt noRatios(QJsonValue(QJsonObject{{"vtSerial", "S"}}));
    QCOMPARE(noRatios.vtRatios, QVector<VtRatio>{VtRatio()});
    const Vt emptyRatios(QJsonValue(QJsonObject{{"vtRatios", QJsonArray()}}));
    QVERIFY(emptyRatios.vtRatios.isEmpty());

    const VtRatio typed(QJsonValue(QJsonObject{{"vtRatioIndex", "1"}, {"vtKey", 5}, {"priNoml", 2.5}}));
    QCOMPARE(typed.vtRatioIndex, 0);
    QCOMPARE(typed.vtKey, qint64(0));
    QCOMPARE(typed.priNoml, 2.5);
    const Vt numberKey(QJsonValue(QJsonObject{{"previousKey", 5}, {"vtRetired", 1}}));
    QCOMPARE(numberKey.previousKey, qint64(0));
    QVERIFY(!numberKey.vtRetired);

    const VtRatio fromRow{KeyValues{{"vtKey", "3"}, {"priNoml", "7200"}}};
    QCOMPARE(fromRow.secNoml, 0.0);
    QCOMPARE(fromRow.accClass, QString());
    QCOMPARE(fromRow.validate(true).errorString, QStringLiteral("secNoml should be greater than 0!"));
}

void TestVt::lookups()
{
    Vt vt;
    vt.vtRatios = {ratio(1, 5, 14400), ratio(1, 7, 7200)};
    QCOMPARE(vt.findRatioIndex(7200, 120), 1);
    QCOMPARE(vt.findRatioIndex(7200, 240), -1);
    QCOMPARE(vt.getRatio(7), vt.vtRatios[1]);
    QCOMPARE(vt.getRatio(6), VtRatio());
    QCOMPARE(vt.getRatioByNominals(14400, 120), vt.vtRatios[0]);
    QCOMPARE(vt.getRatioByNominals(1, 1), VtRatio());
}

void TestVt::comparisons()
{
    Vt a = keyedVt();
    a.vtRatios = {ratio(11, 0, 100), ratio(11, 1, 200)};
    Vt b = a;
    b.recordKey = 12;
    for (VtRatio& r : b.vtRatios)
        r.vtKey = 12;
    QVERIFY(!a.ratiosDiffer(b));
    QCOMPARE(b.vtRatios[0].vtKey, qint64(12));
    std::swap(b.vtRatios[0], b.vtRatios[1]);
    QVERIFY(a.ratiosDiffer(b));
    b = a;
    b.vtSerial = QStringLiteral("other");
    QVERIFY(a.ratiosDiffer(b));

    b = a;
    b.vtDefaultRatioIndex = 1;
    b.modificationNum = 9;
    b.vtRatios.clear();
    QVERIFY(a.sameDescription(b));
    b.isRef = true;
    QVERIFY(!a.sameDescription(b));

    // Two records with a NaN nominal never compare equal (a list shared by
    // plain copies is equal at once).
    Vt nan = a;
    nan.vtRatios[0].priNoml = qQNaN();
    Vt otherNan = nan;
    otherNan.vtRatios.detach();
    QVERIFY(nan != otherNan);

    // Copies never share a changed ratio.
    Vt copy = a;
    copy.vtRatios[0].priNoml = 1;
    QCOMPARE(a.vtRatios[0].priNoml, 100.0);
}

void TestVt::libraryRatioValidation_data()
{
    QTest::addColumn<VtLibraryRatio>("r");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    QTest::newRow("valid") << libRatio(1, 0) << true << "";
    QTest::newRow("key") << libRatio(0, 0) << true << "vtKey should not be zero!";
    QTest::newRow("key unchecked") << libRatio(0, 0) << false << "";
    QTest::newRow("index") << libRatio(1, -1) << true << "vtRatioIndex must not be negative!";
    VtLibraryRatio r = libRatio(1, 0);
    r.priNoml = 0;
    QTest::newRow("zero primary") << r << true << "priNoml should not be negative!";
    r = libRatio(1, 0);
    r.secNoml = -1;
    QTest::newRow("negative secondary") << r << true << "secNoml should not be negative!";
    r = libRatio(1, 0);
    r.accClass = QStringLiteral("0.3S");
    QTest::newRow("class") << r << true << "Unsupported accuracy class '0.3S'!";
    r = libRatio(1, 0);
    r.burdenClass = QStringLiteral("B-0.2");
    QTest::newRow("burden") << r << true << "Unsupported burden class 'B-0.2'!";
}

void TestVt::libraryRatioValidation()
{
    QFETCH(VtLibraryRatio, r);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = r.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestVt::libraryValidation_data()
{
    QTest::addColumn<VtLibrary>("entry");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid VtLibrary entry - ");
    QTest::newRow("default") << VtLibrary() << false << prefix + "There should be at least 1 pt ratio!";
    QTest::newRow("default checked") << VtLibrary() << true << prefix + "RecordKey should not be empty!";
    QTest::newRow("valid") << keyedEntry() << true << "";
    VtLibrary e = keyedEntry();
    e.vtDefaultRatioIndex = -1;
    e.vtRatios[0].burdenClass = QStringLiteral("B-0.2");
    QTest::newRow("negative default first") << e << true
                                            << prefix + "ptDefaultRatioIndex should not be less than 0!";
    e.vtDefaultRatioIndex = 0;
    e.vtRatios = {e.vtRatios[0]};
    QTest::newRow("bad burden") << e << true
                                << prefix + "One or more ptRatio is invalid: Unsupported burden class 'B-0.2'!";
    e = keyedEntry();
    e.vtDefaultRatioIndex = 2;
    QTest::newRow("default missing") << e << true << prefix + "ptDefaultRatioIndex not found in ptRatio list!";
    e = keyedEntry();
    e.vtRatios[1].vtLibraryKey = 0;
    QTest::newRow("ratio key") << e << true << prefix + "One or more ptRatio is invalid: vtKey should not be zero!";
}

void TestVt::libraryValidation()
{
    QFETCH(VtLibrary, entry);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = entry.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestVt::libraryForms()
{
    VtLibrary e = keyedEntry();
    fillBase(e);
    e.vtManufacturer = trickyText();
    e.vtDefaultRatioIndex = 1;
    e.vtRatios[1].priNoml = 1.0 / 3;
    QCOMPARE(throughJson(e), e);

    VtLibrary fromRow = throughRow(e);
    QVERIFY(fromRow.vtRatios.isEmpty());
    QCOMPARE(fromRow.vtManufacturer, trickyText());
    fromRow.vtRatios = e.vtRatios;
    QCOMPARE(fromRow, e);
    for (const VtLibraryRatio& r : e.vtRatios)
        QCOMPARE(throughRow(r), r);

    VtLibrary swapped = e;
    std::swap(swapped.vtRatios[0], swapped.vtRatios[1]);
    QVERIFY(swapped != e);
    QCOMPARE(rowColumns<VtLibraryRatio>(),
             (QStringList{"vtLibraryKey", "vtRatioIndex", "priNoml", "secNoml", "accClass", "burdenClass"}));
}

KELM_TEST_GUILESS_MAIN(TestVt)
#include "tst_vt.moc"
