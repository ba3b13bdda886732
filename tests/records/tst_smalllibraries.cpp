#include "records/CompanyVehicleLibrary.h"
#include "records/LocationCodeLibrary.h"
#include "support/RecordRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace RecordRoundTrip;

namespace {

CompanyVehicleLibrary vehicle(int year, const QString& make, const QString& model)
{
    CompanyVehicleLibrary v;
    v.vehicleYear = year;
    v.vehicleMake = make;
    v.vehicleModel = model;
    return v;
}

} // namespace

class TestSmallLibraries : public QObject
{
    Q_OBJECT

private slots:
    void vehicleValidation_data();
    void vehicleValidation();
    void vehicleForms();
    void locationCodes_data();
    void locationCodes();
    void locationCodeForms();
};

void TestSmallLibraries::vehicleValidation_data()
{
    QTest::addColumn<CompanyVehicleLibrary>("v");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid CompanyVehicleLibrary entry - ");
    QTest::newRow("default") << CompanyVehicleLibrary() << false << prefix + "vehicleMake should not be empty!";
    QTest::newRow("default checked") << CompanyVehicleLibrary() << true << prefix + "RecordKey should not be empty!";
    QTest::newRow("negative year first") << vehicle(-1, "", "") << false << prefix + "vehicleYear is invalid!";
    QTest::newRow("no model") << vehicle(2021, "Make", "") << false << prefix + "vehicleModel shoudld not be empty!";
    QTest::newRow("no VIN, no trim") << vehicle(2021, "Make", "Model") << false << "";
    QTest::newRow("year 0") << vehicle(0, "Make", "Model") << false << "";
}

void TestSmallLibraries::vehicleValidation()
{
    QFETCH(CompanyVehicleLibrary, v);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = v.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestSmallLibraries::vehicleForms()
{
    CompanyVehicleLibrary v = vehicle(2021, QStringLiteral("Ford's"), trickyText());
    fillBase(v);
    v.vehicleVin = QStringLiteral("1FT%s\n");
    v.vehicleModelTrim = QStringLiteral("Lariat é");
    QCOMPARE(throughJson(v), v);
    QCOMPARE(throughRow(v), v);
    QCOMPARE(v.toKeyValue().value("vehicleMake"), QStringLiteral("Ford's"));
    QCOMPARE(v.toJson().keys().size(), 9);
    QCOMPARE(rowColumns<CompanyVehicleLibrary>().mid(4),
             (QStringList{"vehicleVin", "vehicleYear", "vehicleMake", "vehicleModel", "vehicleModelTrim"}));

    QCOMPARE(CompanyVehicleLibrary(QJsonValue(QJsonObject{{"vehicleYear", "2021"}})).vehicleYear, 0);
    QCOMPARE(CompanyVehicleLibrary(QJsonValue(QJsonObject{{"vehicleYear", 2021}})).vehicleYear, 2021);
    QCOMPARE(CompanyVehicleLibrary(KeyValues{{"vehicleYear", "20x"}}).vehicleYear, 0);

    CompanyVehicleLibrary other = v;
    other.vehicleMake = QStringLiteral("ford's");
    QVERIFY(other != v);
}

void TestSmallLibraries::locationCodes_data()
{
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid LocationCodeLibrary entry - ");
    QTest::newRow("no key, unchecked") << qint64(0) << "A1" << false << "";
    QTest::newRow("no key, checked") << qint64(0) << "A1" << true << prefix + "RecordKey should not be empty!";
    QTest::newRow("empty code") << qint64(5) << "" << true << prefix + "locationCode should not be empty!";
    QTest::newRow("a blank is a code") << qint64(5) << " " << true << "";
}

void TestSmallLibraries::locationCodes()
{
    QFETCH(qint64, key);
    QFETCH(QString, code);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    LocationCodeLibrary l;
    l.recordKey = key;
    l.locationCode = code;
    const ErrorCodeString e = l.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestSmallLibraries::locationCodeForms()
{
    LocationCodeLibrary l;
    fillBase(l);
    l.locationCode = trickyText();
    QCOMPARE(throughJson(l), l);
    QCOMPARE(throughRow(l), l);
    QCOMPARE(l.toKeyValue().value("locationCode"), trickyText());

    const LocationCodeLibrary numeric(QJsonValue(QJsonObject{{"locationCode", 12}}));
    QVERIFY(numeric.locationCode.isEmpty());
    QCOMPARE(numeric.validate(false).errorCode, 4);

    LocationCodeLibrary upper = l;
    upper.locationCode = l.locationCode.toUpper();
    QVERIFY(upper != l);
    QCOMPARE(l.getTableName(), QStringLiteral("LocationCodeLibrary"));
}

KELM_TEST_GUILESS_MAIN(TestSmallLibraries)
#include "tst_smalllibraries.moc"
