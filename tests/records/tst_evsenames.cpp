/*
 * Pins the texts used for EVSE states, proximity statuses and port types, and the functions that
 * derive a state, a status or a current limit from measured values. Names are matched exactly,
 * including case. Text that is no known name turns into the unknown, invalid or none value,
 * whereas JSON of another type leaves the target variable untouched. To tell these two outcomes
 * apart, the tests preset the variable to a real value before reading.
 */
#include "records/EvsePortType.h"
#include "records/EvseProxStatus.h"
#include "records/EvseState.h"
#include "support/TestMain.h"

#include <QtTest>

class TestEvseNames : public QObject
{
    Q_OBJECT

private slots:
    void stateNames();
    void proxNames();
    void portTypeNames_data();
    void portTypeNames();
    void portTypeLists();
    void portTypeVectorDefault();
    void predicates();
    void pilot_data();
    void pilot();
    void proximity_data();
    void proximity();
    void dutyCycle_data();
    void dutyCycle();
};

void TestEvseNames::stateNames()
{
    QCOMPARE(evseStateNames().size(), 12);
    QCOMPARE(evseStateToJson(EvseStateB2Df), QJsonValue("STATE B2 DF"));
    // 12 is one past the twelve names and -1 lies below them; both must fall back to a text
    // instead of indexing outside the list.
    QCOMPARE(evseStateToJson(static_cast<EvseState>(12)), QJsonValue("UNKNOWN"));
    QCOMPARE(evseStateToJson(static_cast<EvseState>(-1)), QJsonValue("UNKNOWN"));

    EvseState s = EvseStateC;
    evseStateFromJson(QJsonValue("STATE F DF"), s);
    QCOMPARE(s, EvseStateFDf);
    // Lower case is not recognised, and the old value is overwritten with unknown. The number 0
    // further down is no string and leaves state C in place.
    evseStateFromJson(QJsonValue("state a"), s);
    QCOMPARE(s, EvseStateUnknown);
    s = EvseStateC;
    evseStateFromJson(QJsonValue(0), s);
    QCOMPARE(s, EvseStateC);
    // The generic converters use the names too.
    QCOMPARE(toJsonValue(EvseStateA), QJsonValue("STATE A"));
    fromJsonValue(QJsonValue("STATE E"), s);
    QCOMPARE(s, EvseStateE);
}

void TestEvseNames::proxNames()
{
    QCOMPARE(evseProxStatusToJson(EvseProxButtonPressed), QJsonValue("BUTTON PRESSED"));
    QCOMPARE(evseProxStatusToJson(static_cast<EvseProxStatus>(7)), QJsonValue("LEVEL INVALID"));
    EvseProxStatus p = EvseProxConnected;
    // true is not a string, so the preset status survives. The unknown text "connected" below does
    // replace it.
    evseProxStatusFromJson(QJsonValue(true), p);
    QCOMPARE(p, EvseProxConnected);
    evseProxStatusFromJson(QJsonValue("NOT CONNECTED"), p);
    QCOMPARE(p, EvseProxNotConnected);
    evseProxStatusFromJson(QJsonValue("connected"), p);
    QCOMPARE(p, EvseProxLevelInvalid);
}

void TestEvseNames::portTypeNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    // Differs from type where a number has no name: 2, 3 and 9 are written as "Unknown" and come
    // back as -1, so their number is lost.
    QTest::addColumn<int>("readBack");
    QTest::newRow("CCS1_AC") << 0 << "CCS1_AC" << 0;
    QTest::newRow("CCS1_DC") << 1 << "CCS1_DC" << 1;
    QTest::newRow("2 has no name") << 2 << "Unknown" << -1;
    QTest::newRow("3 has no name") << 3 << "Unknown" << -1;
    QTest::newRow("Tesla_AC") << 4 << "Tesla_AC" << 4;
    QTest::newRow("Tesla_DC") << 5 << "Tesla_DC" << 5;
    QTest::newRow("CHAdeMO") << 6 << "CHAdeMO" << 6;
    QTest::newRow("none") << -1 << "Unknown" << -1;
    QTest::newRow("9") << 9 << "Unknown" << -1;
}

void TestEvseNames::portTypeNames()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(int, readBack);
    const auto t = static_cast<EvsePortType>(type);
    QCOMPARE(evsePortTypeToString(t), name);
    QCOMPARE(toDbText(t), name);
    QCOMPARE(toJsonValue(t), QJsonValue(name));

    // Starts at a real type, so a conversion that writes nothing shows up in the "Unknown" rows.
    // It is preset again before the JSON half for the same reason.
    EvsePortType back = EvsePortChademo;
    fromDbText(name, back);
    QCOMPARE(int(back), readBack);
    back = EvsePortChademo;
    fromJsonValue(QJsonValue(name), back);
    QCOMPARE(int(back), readBack);
}

void TestEvseNames::portTypeLists()
{
    // Both lists hold just the five named types in ascending numeric order, so equal positions
    // belong together.
    QCOMPARE(allEvsePortTypes(),
             (QVector<EvsePortType>{EvsePortCcs1Ac, EvsePortCcs1Dc, EvsePortTeslaAc, EvsePortTeslaDc,
                                    EvsePortChademo}));
    QCOMPARE(allEvsePortTypeNames(),
             (QStringList{"CCS1_AC", "CCS1_DC", "Tesla_AC", "Tesla_DC", "CHAdeMO"}));
    QCOMPARE(stringToEvsePortType("CHADEMO"), EvsePortTypeNone);
    QCOMPARE(stringToEvsePortType(" CHAdeMO"), EvsePortTypeNone);

    // A JSON number is not a name and changes nothing; a row always writes.
    EvsePortType t = EvsePortTeslaAc;
    // 6 is the number of CHAdeMO, and it is still not accepted in place of the name.
    evsePortTypeFromJson(QJsonValue(6), t);
    QCOMPARE(t, EvsePortTeslaAc);
    evsePortTypeFromDbText(QString(), t);
    QCOMPARE(t, EvsePortTypeNone);
}

void TestEvseNames::portTypeVectorDefault()
{
    // Elements that are no name (or no string) become "none", not CCS1_AC.
    QVector<EvsePortType> types;
    // Bad elements are replaced and not skipped, so the vector keeps four entries and each stays
    // at its position.
    fromJsonValue(QJsonArray{"CHAdeMO", 3, "Tesla_DC", "tesla_dc"}, types);
    QCOMPARE(types, (QVector<EvsePortType>{EvsePortChademo, EvsePortTypeNone, EvsePortTeslaDc,
                                           EvsePortTypeNone}));
    QCOMPARE(toJsonValue(types), QJsonValue(QJsonArray{"CHAdeMO", "Unknown", "Tesla_DC", "Unknown"}));
}

void TestEvseNames::predicates()
{
    const auto t = [](int n) { return static_cast<EvsePortType>(n); };
    QStringList dc;
    // The loop also covers -1 and 10, just outside the range. Numbers without a name, such as 3, 8
    // and 9, still count as DC.
    for (int n = -1; n <= 10; ++n) {
        if (isDcPortType(t(n)))
            dc << QString::number(n);
    }
    QCOMPARE(dc, (QStringList{"1", "3", "5", "6", "8", "9"}));
    QVERIFY(isCcs1PortType(t(0)) && isCcs1PortType(t(1)) && !isCcs1PortType(t(2)));
    QVERIFY(isPortType2or3(t(2)) && isPortType2or3(t(3)) && !isPortType2or3(t(4)));
    QVERIFY(isTeslaPortType(t(4)) && isTeslaPortType(t(5)) && !isTeslaPortType(t(6)));
    QVERIFY(isChademoPortType(t(6)) && !isChademoPortType(t(5)));
    QVERIFY(isPortType7or8(t(7)) && isPortType7or8(t(8)) && !isPortType7or8(t(9)));
    QVERIFY(isPortType9(t(9)) && !isPortType9(t(8)));
    // The predicates share one signature, which lets them sit in one list. The none value is -1,
    // so a test with only an upper bound would wrongly accept it.
    for (auto p : {isCcs1PortType, isPortType2or3, isTeslaPortType, isChademoPortType, isPortType7or8,
                   isPortType9, isDcPortType})
        QVERIFY(!p(EvsePortTypeNone));
}

void TestEvseNames::pilot_data()
{
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<int>("state");
    QTest::newRow("A") << 12.0 << 12.0 << 0.0 << int(EvseStateA);
    // A level on the border between A and B1 goes to the lower one. At 4.5 V further down it goes
    // the other way, to C and not to D.
    QTest::newRow("10.5 is B1, not A") << 10.5 << 10.5 << 0.0 << int(EvseStateB1);
    QTest::newRow("B2") << 9.0 << -12.0 << 1000.0 << int(EvseStateB2);
    // The frequency may be off by 20 Hz from 1000: 980 and 1020 are accepted, 1021 is not.
    QTest::newRow("B2 at 1020 Hz") << 9.0 << -12.0 << 1020.0 << int(EvseStateB2);
    QTest::newRow("1021 Hz") << 9.0 << -12.0 << 1021.0 << int(EvseStateUnknown);
    // Same high level and frequency as B2, but the low level reaches only -8 V instead of -12 V,
    // which selects the DF variant.
    QTest::newRow("B2 DF") << 9.0 << -8.0 << 1000.0 << int(EvseStateB2Df);
    QTest::newRow("C at 980 Hz") << 6.0 << -12.0 << 980.0 << int(EvseStateC);
    QTest::newRow("C DF") << 6.0 << -6.0 << 1000.0 << int(EvseStateCDf);
    QTest::newRow("D") << 3.0 << -12.0 << 1000.0 << int(EvseStateD);
    QTest::newRow("4.5 is C, not D") << 4.5 << -12.0 << 1000.0 << int(EvseStateC);
    QTest::newRow("E") << 0.0 << 0.0 << 0.0 << int(EvseStateE);
    QTest::newRow("F") << -12.0 << -12.0 << 0.0 << int(EvseStateF);
    QTest::newRow("F DF") << -8.0 << -8.0 << 0.0 << int(EvseStateFDf);
    // 12 V counts as A only at frequency 0; the same level at 1000 Hz fits no state.
    QTest::newRow("A needs a steady level") << 12.0 << 12.0 << 1000.0 << int(EvseStateUnknown);
    QTest::newRow("above 14 V") << 14.5 << 14.5 << 0.0 << int(EvseStateUnknown);
}

void TestEvseNames::pilot()
{
    QFETCH(double, high);
    QFETCH(double, low);
    QFETCH(double, frequency);
    QFETCH(int, state);
    QCOMPARE(int(evseStateFromPilot(high, low, frequency)), state);
}

void TestEvseNames::proximity_data()
{
    QTest::addColumn<double>("volts");
    QTest::addColumn<int>("status");
    QTest::newRow("4.13") << 4.13 << int(EvseProxNotConnected);
    QTest::newRow("4.78") << 4.78 << int(EvseProxNotConnected);
    QTest::newRow("3.16") << 3.16 << int(EvseProxButtonPressed);
    QTest::newRow("2.38") << 2.38 << int(EvseProxButtonPressed);
    QTest::newRow("1.5") << 1.5 << int(EvseProxConnected);
    // The accepted ranges do not touch: 2.0 V falls between connected at 1.5 V and button pressed
    // at 2.38 V. 5.0 V lies above the highest range.
    QTest::newRow("2.0") << 2.0 << int(EvseProxLevelInvalid);
    QTest::newRow("5.0") << 5.0 << int(EvseProxLevelInvalid);
}

void TestEvseNames::proximity()
{
    QFETCH(double, volts);
    QFETCH(int, status);
    QCOMPARE(int(evseProxStatusFromVoltage(volts)), status);
}

void TestEvseNames::dutyCycle_data()
{
    QTest::addColumn<double>("duty");
    QTest::addColumn<double>("amps");
    QTest::newRow("9.4") << 9.4 << 0.0;
    QTest::newRow("10") << 10.0 << 6.0;
    // Up to 85 % the current is the duty cycle times 0.6, so 50 gives 30 A and 85 gives 51 A.
    // Above that it is (duty - 64) times 2.5: 90 gives 65 A and 96.5 gives 81.25 A. Outside 10 to
    // 96.5, the values 9.4 and 96.6 yield 0.
    QTest::newRow("50") << 50.0 << 30.0;
    QTest::newRow("85") << 85.0 << 51.0;
    QTest::newRow("90") << 90.0 << 65.0;
    QTest::newRow("96.5") << 96.5 << 81.25;
    QTest::newRow("96.6") << 96.6 << 0.0;
}

void TestEvseNames::dutyCycle()
{
    QFETCH(double, duty);
    QFETCH(double, amps);
    // QCOMPARE allows doubles a tiny relative error, which absorbs rounding in the products.
    // Against an expected 0 that tolerance vanishes, so the result must be exactly 0.
    QCOMPARE(maxCurrentFromDutyCycle(duty), amps);
}

KELM_TEST_GUILESS_MAIN(TestEvseNames)
#include "tst_evsenames.moc"
