#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"
#include "records/WfgSetup.h"

#include <QMetaType>
#include <QStringList>
#include <QVector>

#include <cstdint>

// One test of a sequence: its kind, how often it runs and the parameters of
// its family. Only the members of the set-up's own family are written, read
// and compared; the others keep whatever they hold.
class TestSetup : public I_DbRecord
{
public:
    enum TestType : int32_t {
        MeterAccuracy = 0,
        MeterDrive = 1,
        MeterTimeRun = 2,
        MeterTimedRegister = 3,
        MeterEnergyDelivery = 4,
        MeterDemand = 5,
        MeterReadings = 6,
        CtAdmittance = 7,
        CtRatio = 8,
        CtBurden = 9,
        CtRatioAndBurden = 10,
        CtDemagnetization = 11,
        CtVerification = 12,
        VtRatioAndBurden = 13,
        VtVerification = 14,
        SiteScanSimple = 15,
        SiteScanPlus = 16,
        EvseSimulation = 17,
        EvseManInTheMiddle = 18,
        EvsePub14 = 19,
        EvseGfci = 20,
        EvseDiode = 21,
        Ombrel3RatioAndBurden = 22,
        Ombrel3Demagnetization = 23,
    };
    enum MeasureType : int32_t { Wh = 0, VARh = 1, VAh = 2 };

    TestSetup() = default;
    explicit TestSetup(const QJsonValue& value);
    explicit TestSetup(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("TestSetup"); }

    bool operator==(const TestSetup& other) const;
    bool operator!=(const TestSetup& other) const { return !(*this == other); }

    // Against the service of the owning sequence: a meter service name, or
    // "AC" / "DC" for EVSE tests.
    ErrorCodeString validateForService(const QString& serviceName) const;

    // The per-test parameters back to their blank values (the EVSE wizard).
    void resetTestParameters();

    // The short tag a new test gets, and the long text of the test.
    QString getDefaultTag() const;
    QString getDescription() const;

    static bool isMeterTest(int type);
    static bool isCtTest(int type);
    static bool isVtTest(int type);
    static bool isSiteScanTest(int type);
    static bool isEvseTest(int type);
    static bool isOmbrel3Test(int type);

    static const QVector<int>& allTestTypes();
    static const QVector<int>& allMeasureTypes();
    static const QStringList& loadPointCodes();

    // Every column the record may write, in declaration order.
    static QStringList columns();

    qint64 sequenceKey = 0;
    int testIndex = 0;
    int testIterations = 1;
    TestType testType = static_cast<TestType>(-1);
    QString mtTag;
    double mtWeight = 1.0;
    double mtTolerance = 0.5;
    MeasureType mtMeasureType = Wh;
    int mtTargetPulses = 1;
    double mtTargetSeconds = 5.0;
    double mtTargetEnergyDeliver = 10.0;
    double mtTargetIntervalSeconds = 900.0;
    double mtTargetSubIntervalSeconds = 180.0;
    bool mtSyncToClock = false;
    QString wfgSetupName;
    WfgSetup wfgSetup;
    double xfrmTargetSec = -1.0;
    QString xfrmTargetBurden;
    double evseTolerance = 1.0;
    QString evseSimTestName = QStringLiteral("NL");
    double evseSimTargetCurrent = 0.0;
    // Memory only: EVSE results made from the set-up take it over.
    double evseSimTargetVoltage = 0.0;
    double evseSimTargetSeconds = 600.0;
    double evseSimTargetEnergy = 500.0;
    bool evseSimIs800Vdc = false;
    // Memory only: CT and VT results made from the set-up take it over.
    int phase = 0;
};

// Stored names of the test types; "Unknown" for any other value.
QString testTypeToString(TestSetup::TestType type);
// Exact, case-sensitive names; -1 for any other text.
TestSetup::TestType stringToTestType(const QString& text);
QJsonValue testTypeToJson(TestSetup::TestType type);
// Only a JSON string is read.
void testTypeFromJson(const QJsonValue& value, TestSetup::TestType& target);
QString testTypeToDbText(TestSetup::TestType type);
void testTypeFromDbText(const QString& text, TestSetup::TestType& target);

// "Wh", "VARh", "VAh"; "MeasureTypeUnknown" for any other value.
QString measureTypeToString(TestSetup::MeasureType type);
TestSetup::MeasureType stringToMeasureType(const QString& text);
QJsonValue measureTypeToJson(TestSetup::MeasureType type);
void measureTypeFromJson(const QJsonValue& value, TestSetup::MeasureType& target);
QString measureTypeToDbText(TestSetup::MeasureType type);
void measureTypeFromDbText(const QString& text, TestSetup::MeasureType& target);

Q_DECLARE_METATYPE(TestSetup)
