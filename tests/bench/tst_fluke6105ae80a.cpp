/*
 * Runs Fluke_6105AE80A against a FakeFluke on a pseudo-terminal and checks both the returned
 * ErrorCodeString and the command lines that reached the fake. Each test that talks to the port
 * opens its own fake, loads it with answers and builds a source on its port path, so no state
 * passes from one test or row to the next. No test opens the source by hand; its first exchange
 * does that. The angle, range, wait and reply-parsing rules are static functions, tested from
 * tables without a port.
 */
#include "bench/Fluke_6105AE80A.h"
#include "records/WfgSetup.h"
#include "support/TestMain.h"
#include "support/bench/FakeFluke.h"

#include <QElapsedTimer>

// A Fluke 6105A on a pseudo-terminal; no network.
namespace {

// Handed to setWaitScale by clearErrors and answersInPiecesSilenceAndNoise. The other tests leave
// the waits as the class sets them.
constexpr double scale = 0.05;

// Puts CR LF after each line, the last included, as the source ends its commands. Comparing one
// block of bytes rather than a list of lines also catches a wrong terminator or stray bytes
// between commands.
QByteArray joinedLines(const QVector<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace

// Qt Test runs the private slots as tests, but a slot ending in _data only fills the table for the
// slot named without that ending, which then runs once per row. Rename both or neither, or QFETCH
// finds no data.
class TestFluke6105AE80A : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleByteForByte();
    void setupSourceChannelsOffAndErrors();
    void setupEnergyTestLines();
    void angles_data();
    void angles();
    void ranges_data();
    void ranges();
    void energyTestWait_data();
    void energyTestWait();
    void parseErrorReply_data();
    void parseErrorReply();
    void clearErrors_data();
    void clearErrors();
    void outputOff_data();
    void outputOff();
    void phaseModules_data();
    void phaseModules();
    void answersInPiecesSilenceAndNoise();
    void energyResults();
};

void TestFluke6105AE80A::workedExampleByteForByte()
{
    FakeFluke fluke;
    QVERIFY(fluke.open());
    Fluke_6105AE80A source(fluke.portPath());
    WfgSetup setup;
    setup.frequency = 60.0;
    setup.rmsVa = 120.0;
    setup.rmsIa = 5.0;
    // A negative rms value means the channel is off. Phases 2 and 3 are not fitted here either,
    // which is why not even a STAT OFF line is expected for them.
    setup.rmsVb = setup.rmsVc = setup.rmsIb = setup.rmsIc = -1.0;
    // Accepted: the no-error entry of the final query.
    QCOMPARE(source.setupSource(setup), ErrorCodeString(0, "\"No error\"\n"));

    // The order is part of the check: the fitted queries and the emptying of the error queue come
    // first, the output goes off before the reset, and OUTP:STAT 1 follows only when both channels
    // are set. 120 V takes range 0,180 because 0,90 is too small; 5 A takes 0.5,5, whose limit it
    // just meets.
    const QByteArray expected = joinedLines({"SOUR:PHASE2:FITT?", "SOUR:PHASE3:FITT?", "SYST:ERR?",
                                             "OUTP:STAT 0",
                                             "*RST",
                                             "++addr 18",
                                             "UNIT:MHAR:VOLT ABS",
                                             "UNIT:MHAR:CURR ABS",
                                             "SOUR:FREQ 60",
                                             "SOUR:PHAS1:VOLT:RANG 0,180",
                                             "SOUR:PHAS1:VOLT:MHAR:HARM1 120,0",
                                             "SOUR:PHAS1:VOLT:MHAR:STAT 0",
                                             "SOUR:PHAS1:VOLT:STAT ON",
                                             "SOUR:PHAS1:CURR:RANG 0.5,5",
                                             "SOUR:PHAS1:CURR:BAND LOW",
                                             "SOUR:PHAS1:CURR:MHAR:HARM1 5,0",
                                             "SOUR:PHAS1:CURR:MHAR:STAT 0",
                                             "SOUR:PHAS1:CURR:STAT ON",
                                             "OUTP:SENS ON",
                                             "OUTP:STAT 1",
                                             "SYST:ERR?"});
    QCOMPARE(fluke.peer().received(), expected);
    // These are read after the exchange, once the source has opened the port and applied its
    // settings. QSerialPort can hold a separate rate for each direction, so both are checked.
    QCOMPARE(source.baudRate(QSerialPort::Input), 115200);
    QCOMPARE(source.baudRate(QSerialPort::Output), 115200);
    QCOMPARE(source.dataBits(), QSerialPort::Data8);
    QCOMPARE(source.parity(), QSerialPort::NoParity);
    QCOMPARE(source.stopBits(), QSerialPort::OneStop);
    QCOMPARE(source.flowControl(), QSerialPort::NoFlowControl);
    QVERIFY(source.isOpen());
}

void TestFluke6105AE80A::setupSourceChannelsOffAndErrors()
{
    FakeFluke fluke;
    QVERIFY(fluke.open());
    // With both extra phases fitted, a channel that is off gets an explicit STAT OFF line instead
    // of no line at all.
    fluke.setFitted(true, true);
    Fluke_6105AE80A source(fluke.portPath());
    WfgSetup setup;
    setup.rmsVa = -1.0;
    setup.rmsIa = 2.0;
    setup.phaseIa = 330.0;
    setup.rmsVb = 240.0;
    setup.phaseVb = 240.0;
    setup.rmsIb = -1.0;
    // Zero is not off: the channel is still given the lowest range and an amplitude of 0, and is
    // switched on. Only the negative values above and below lead to STAT OFF.
    setup.rmsVc = 0.0;
    setup.phaseVc = 120.0;
    setup.rmsIc = 80.5;
    setup.phaseIc = 100.0;
    QCOMPARE(source.setupSource(setup).errorCode, 0);

    QVector<QByteArray> phaseLines;
    for (const QByteArray& line : fluke.lines()) {
        // The fitted queries begin with SOUR:PHASE, so they match the prefix too and have to be
        // left out by their FITT.
        if (line.startsWith("SOUR:PHAS") && !line.contains("FITT"))
            phaseLines.append(line);
    }
    // Angles are sent with the sign turned and wrapped: the 240 degrees of voltage B become 120,
    // and the 120 of voltage C become -120. A current angle is the voltage phase minus the current
    // phase, so channel C gets 120 - 100 = 20. The 80.5 A lie above the top range limit and still
    // use 8,80.
    const QVector<QByteArray> expected{
        "SOUR:PHAS1:VOLT:STAT OFF",
        "SOUR:PHAS1:CURR:RANG 0.2,2", "SOUR:PHAS1:CURR:BAND LOW", "SOUR:PHAS1:CURR:MHAR:HARM1 2,30",
        "SOUR:PHAS1:CURR:MHAR:STAT 0", "SOUR:PHAS1:CURR:STAT ON",
        "SOUR:PHAS2:VOLT:RANG 0,360", "SOUR:PHAS2:VOLT:MHAR:HARM1 240,120", "SOUR:PHAS2:VOLT:MHAR:STAT 0",
        "SOUR:PHAS2:VOLT:STAT ON", "SOUR:PHAS2:CURR:STAT OFF",
        "SOUR:PHAS3:VOLT:RANG 0,23", "SOUR:PHAS3:VOLT:MHAR:HARM1 0,-120", "SOUR:PHAS3:VOLT:MHAR:STAT 0",
        "SOUR:PHAS3:VOLT:STAT ON",
        "SOUR:PHAS3:CURR:RANG 8,80", "SOUR:PHAS3:CURR:BAND LOW", "SOUR:PHAS3:CURR:MHAR:HARM1 80.5,20",
        "SOUR:PHAS3:CURR:MHAR:STAT 0", "SOUR:PHAS3:CURR:STAT ON"};
    QCOMPARE(phaseLines, expected);

    // The standard's error answer to the final query is the result.
    fluke.setFitted(false, false);
    // The order of the two entries matters. Clearing reads until it meets a no-error entry, so
    // with -222 in front it would be used up there and never reach the final query.
    fluke.pushError("0,\"No error\"\n"); // answers the clearing query
    fluke.pushError("-222,\"Data out of range\"\n");
    QCOMPARE(source.setupSource(setup), ErrorCodeString(-222, "\"Data out of range\"\n"));
}

void TestFluke6105AE80A::setupEnergyTestLines()
{
    FakeFluke fluke;
    QVERIFY(fluke.open());
    Fluke_6105AE80A source(fluke.portPath());
    WfgSetup setup;
    setup.frequency = 50.0;
    setup.rmsVa = 120.0;
    setup.rmsIa = -1.0;
    // The three numbers are the meter constant, the warm-up time and the test time in seconds;
    // they return below as CONS 1.8, WUP:DUR SEC,5 and TEST:DUR SEC,60.
    QCOMPARE(source.setupEnergyTest(setup, 1.8, 5.0, 60.0).errorCode, 0);
    const QVector<QByteArray> lines = fluke.lines();
    const int start = lines.indexOf("OUTP:STAT 0");
    // Position 0 fails as well as -1, since queries have to come before the switch-off.
    QVERIFY(start > 0);
    // Unlike setupSource, this path sends no *RST between switching off and addressing.
    QCOMPARE(lines.mid(start, 3), (QVector<QByteArray>{"OUTP:STAT 0", "++addr 18", "UNIT:MHAR:VOLT ABS"}));
    const int energy = lines.indexOf("SOUR:ENER:MODE TCO");
    // The energy block follows directly on the last phase setting, here the current channel that
    // is off.
    QCOMPARE(lines[energy - 1], QByteArray("SOUR:PHAS1:CURR:STAT OFF"));
    QVector<QByteArray> expected{"SOUR:ENER:MODE TCO", "SOUR:ENER:UNIT REAL", "SOUR:ENER:TEST:DUR SEC,60",
                                 "SOUR:ENER:WUP:DUR SEC,5", "SOUR:ENER:MUT:SOUR CH1TO6"};
    // All six warm-up sources come before the six test sources; the two loops must not be merged.
    for (int n = 1; n <= 6; ++n)
        expected.append("SOUR:ENER:WUP:PSOU CH" + QByteArray::number(n));
    for (int n = 1; n <= 6; ++n)
        expected.append("SOUR:ENER:TEST:PSOU CH" + QByteArray::number(n));
    expected << "SOUR:ENER:MUT:CONS:UNIT WHPI" << "SOUR:ENER:MUT:CONS 1.8" << "OUTP:SENS ON" << "OUTP:STAT 1"
             << "SYST:ERR?";
    QCOMPARE(lines.mid(energy), expected);
}

void TestFluke6105AE80A::angles_data()
{
    QTest::addColumn<double>("voltagePhase");
    QTest::addColumn<double>("currentPhase");
    QTest::addColumn<double>("voltageSent");
    QTest::addColumn<double>("currentSent");

    // The voltage angle is the negated phase and the current angle is the voltage phase minus the
    // current phase, both wrapped into -180 up to but not including 180. For 240 and 300 that
    // gives -240, wrapped to 120, and -60.
    QTest::newRow("0") << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("120") << 120.0 << 120.0 << -120.0 << 0.0;
    QTest::newRow("240") << 240.0 << 300.0 << 120.0 << -60.0;
    QTest::newRow("180 wraps to -180") << 180.0 << 0.0 << -180.0 << -180.0;
    QTest::newRow("current 330") << 0.0 << 330.0 << 0.0 << 30.0;
    // Input outside 0 to 360 is wrapped as well: -90 - (-400) = 310, which becomes -50.
    QTest::newRow("negative input") << -90.0 << -400.0 << 90.0 << -50.0;
}

void TestFluke6105AE80A::angles()
{
    QFETCH(double, voltagePhase);
    QFETCH(double, currentPhase);
    QFETCH(double, voltageSent);
    QFETCH(double, currentSent);
    QCOMPARE(Fluke_6105AE80A::voltageAngle(voltagePhase), voltageSent);
    QCOMPARE(Fluke_6105AE80A::currentAngle(voltagePhase, currentPhase), currentSent);
}

void TestFluke6105AE80A::ranges_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("voltage");
    QTest::addColumn<QByteArray>("current");

    // Each value goes through both functions, which pick the smallest range whose upper limit is
    // not below it. Limits are inclusive: 23 stays in 0,23 and 23.01 moves on to 0,90. Above the
    // last limit the top range is used.
    QTest::newRow("0.25") << 0.25 << QByteArray("0,23") << QByteArray("0.05,0.25");
    QTest::newRow("0.3") << 0.3 << QByteArray("0,23") << QByteArray("0.05,0.5");
    QTest::newRow("1") << 1.0 << QByteArray("0,23") << QByteArray("0.1,1");
    QTest::newRow("2") << 2.0 << QByteArray("0,23") << QByteArray("0.2,2");
    QTest::newRow("5") << 5.0 << QByteArray("0,23") << QByteArray("0.5,5");
    QTest::newRow("10") << 10.0 << QByteArray("0,23") << QByteArray("1,10");
    QTest::newRow("21") << 21.0 << QByteArray("0,23") << QByteArray("2,21");
    QTest::newRow("21.5") << 21.5 << QByteArray("0,23") << QByteArray("8,80");
    QTest::newRow("23") << 23.0 << QByteArray("0,23") << QByteArray("8,80");
    QTest::newRow("23.01") << 23.01 << QByteArray("0,90") << QByteArray("8,80");
    QTest::newRow("180") << 180.0 << QByteArray("0,180") << QByteArray("8,80");
    QTest::newRow("360") << 360.0 << QByteArray("0,360") << QByteArray("8,80");
    QTest::newRow("650") << 650.0 << QByteArray("0,650") << QByteArray("8,80");
    QTest::newRow("651") << 651.0 << QByteArray("0,1008") << QByteArray("8,80");
    // NaN compares false with any limit, so it ends in the top range of both tables.
    QTest::newRow("NaN") << qQNaN() << QByteArray("0,1008") << QByteArray("8,80");
}

void TestFluke6105AE80A::ranges()
{
    QFETCH(double, value);
    QFETCH(QByteArray, voltage);
    QFETCH(QByteArray, current);
    QCOMPARE(Fluke_6105AE80A::voltageRange(value), voltage);
    QCOMPARE(Fluke_6105AE80A::currentRange(value), current);
}

void TestFluke6105AE80A::energyTestWait_data()
{
    QTest::addColumn<double>("previous");
    QTest::addColumn<double>("current");
    QTest::addColumn<bool>("changing");
    QTest::addColumn<int>("wait");

    // The long wait is 180 s times the current over the limit of its range, 21 A or 80 A. It
    // applies only if the flag is set and the current differs from the previous one; otherwise the
    // wait is 15 s.
    QTest::newRow("first point at 21 A") << 0.0 << 21.0 << true << 180000;
    QTest::newRow("same current") << 21.0 << 21.0 << true << 15000;
    QTest::newRow("flag off") << 0.0 << 21.0 << false << 15000;
    QTest::newRow("10.5 A") << 0.0 << 10.5 << true << 90000;
    // 11 / 21 * 180000 is 94285.7, so this row fixes rounding to the nearest millisecond instead
    // of cutting off.
    QTest::newRow("11 A") << 0.0 << 11.0 << true << 94286;
    QTest::newRow("40 A") << 0.0 << 40.0 << true << 90000;
    QTest::newRow("80 A") << 0.0 << 80.0 << true << 180000;
    // Currents up to 10 A and the 100 A below fall outside the two scaled ranges and get the short
    // wait.
    QTest::newRow("10 A") << 0.0 << 10.0 << true << 15000;
    QTest::newRow("5 A") << 0.0 << 5.0 << true << 15000;
    QTest::newRow("100 A") << 0.0 << 100.0 << true << 15000;
}

void TestFluke6105AE80A::energyTestWait()
{
    QFETCH(double, previous);
    QFETCH(double, current);
    QFETCH(bool, changing);
    QFETCH(int, wait);
    QCOMPARE(Fluke_6105AE80A::energyTestWaitMs(previous, current, changing), wait);
}

void TestFluke6105AE80A::parseErrorReply_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<ErrorCodeString>("result");

    QTest::newRow("no error") << "0,\"No error\"\n" << ErrorCodeString(0, "\"No error\"\n");
    QTest::newRow("-222") << "-222,\"Data out of range\"\n" << ErrorCodeString(-222, "\"Data out of range\"\n");
    // Only the field after the first comma becomes the text. The rows above show that its quotes
    // and line feed are kept.
    QTest::newRow("further comma dropped") << "-100,\"a\",\"b\"" << ErrorCodeString(-100, "\"a\"");
    // Text without a code and a comma yields the default ErrorCodeString, as does an empty answer.
    QTest::newRow("no comma, no number") << "garbage\n" << ErrorCodeString();
    QTest::newRow("empty") << "" << ErrorCodeString();
}

void TestFluke6105AE80A::parseErrorReply()
{
    QFETCH(QString, answer);
    QFETCH(ErrorCodeString, result);
    QCOMPARE(Fluke_6105AE80A::parseErrorReply(answer), result);
}

void TestFluke6105AE80A::clearErrors_data()
{
    QTest::addColumn<QList<QByteArray>>("queue");
    QTest::addColumn<QByteArray>("noError");
    QTest::addColumn<QByteArray>("stuck");
    QTest::addColumn<ErrorCodeString>("result");
    QTest::addColumn<int>("queries");

    // The count includes the query that reads the no-error entry, so two queued errors take three
    // queries.
    QTest::newRow("two entries") << QList<QByteArray>{"-222,\"a\"\n", "-113,\"b\"\n"} << QByteArray("0,\"No error\"\n")
                                 << QByteArray() << ErrorCodeString() << 3;
    QTest::newRow("CR LF no-error ends") << QList<QByteArray>{} << QByteArray("0,\"No error\"\r\n") << QByteArray()
                                         << ErrorCodeString() << 1;
    // The stuck entry comes back on each query, so only the limit of 32 queries ends the loop,
    // with error 402.
    QTest::newRow("queue never empties")
        << QList<QByteArray>{} << QByteArray() << QByteArray("-350,\"Queue overflow\"\r\n")
        << ErrorCodeString(402, "Clear Errors failed. Error queue not emptied") << 32;
}

void TestFluke6105AE80A::clearErrors()
{
    QFETCH(QList<QByteArray>, queue);
    QFETCH(QByteArray, noError);
    QFETCH(QByteArray, stuck);
    QFETCH(ErrorCodeString, result);
    QFETCH(int, queries);

    FakeFluke fluke;
    QVERIFY(fluke.open());
    for (const QByteArray& entry : queue)
        fluke.pushError(entry);
    // An empty column means that the row leaves this setting of the fake alone.
    if (!noError.isEmpty())
        fluke.setNoErrorLine(noError);
    if (!stuck.isEmpty())
        fluke.setStuckError(stuck);
    Fluke_6105AE80A source(fluke.portPath());
    source.setWaitScale(scale);
    QCOMPARE(source.clearErrors(), result);
    // This must be counted before the transact call below, which clears the queue again and so
    // adds queries.
    QCOMPARE(fluke.queryCount("SYST:ERR?"), queries);

    // Through transact, a failed clearing closes the port and sends nothing more.
    QByteArray answer;
    // The last argument asks for the error queue to be cleared before the command is sent.
    const ErrorCodeString viaTransact = source.transact("STAT:OPER:COND?\r\n", answer, true);
    QCOMPARE(viaTransact, result);
    QCOMPARE(source.isOpen(), result.isOk());
    QCOMPARE(fluke.queryCount("STAT:OPER:COND?"), result.isOk() ? 1 : 0);
}

void TestFluke6105AE80A::outputOff_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<ErrorCodeString>("result");
    QTest::addColumn<int>("exchanges");

    // Each exchange is one OUTP:STAT 0 followed by one condition query. An answer other than 0
    // leads to a second exchange, and if that does not settle either, to error 2.
    QTest::newRow("settled") << QList<QByteArray>{"0\r\n"} << ErrorCodeString() << 1;
    QTest::newRow("settled second time") << QList<QByteArray>{"16\r\n", "0\r\n"} << ErrorCodeString() << 2;
    QTest::newRow("never settles") << QList<QByteArray>{"16\r\n"}
                                   << ErrorCodeString(2, "Fluke did not respond correctly") << 2;
}

void TestFluke6105AE80A::outputOff()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(ErrorCodeString, result);
    QFETCH(int, exchanges);

    FakeFluke fluke;
    QVERIFY(fluke.open());
    fluke.setConditionAnswers(answers);
    Fluke_6105AE80A source(fluke.portPath());
    QCOMPARE(source.outputOff(), result);
    QCOMPARE(fluke.queryCount("STAT:OPER:COND?"), exchanges);
    QCOMPARE(fluke.queryCount("OUTP:STAT 0"), exchanges);
    // Starts as true so that the check below proves the call wrote it. The read has to succeed
    // after the failed row too, so a failed outputOff leaves the source usable.
    bool active = true;
    fluke.setConditionAnswers({"0\r\n"});
    QCOMPARE(source.readOperationCondition(active), ErrorCodeString());
    QVERIFY(!active);
}

void TestFluke6105AE80A::phaseModules_data()
{
    QTest::addColumn<bool>("phase2");
    QTest::addColumn<bool>("phase3");
    QTest::addColumn<ErrorCodeString>("result");
    QTest::addColumn<QStringList>("models");
    QTest::addColumn<QStringList>("serials");

    QTest::newRow("one") << false << false << ErrorCodeString() << QStringList{"6105A-P1"} << QStringList{"S1001"};
    QTest::newRow("two") << true << false << ErrorCodeString() << QStringList{"6105A-P1", "6105A-P2"}
                         << QStringList{"S1001", "S1002"};
    QTest::newRow("three") << true << true << ErrorCodeString()
                           << QStringList{"6105A-P1", "6105A-P2", "6105A-P3"}
                           << QStringList{"S1001", "S1002", "S1003"};
    // Phase 3 without phase 2 is refused with error 4, and the lists stay empty; not even the
    // phase 1 module is reported.
    QTest::newRow("L3 without L2") << false << true
                                   << ErrorCodeString(4, "Can't use L1 and L3. Connect Second flukle to L2")
                                   << QStringList{} << QStringList{};
}

void TestFluke6105AE80A::phaseModules()
{
    QFETCH(bool, phase2);
    QFETCH(bool, phase3);
    QFETCH(ErrorCodeString, result);
    QFETCH(QStringList, models);
    QFETCH(QStringList, serials);

    FakeFluke fluke;
    QVERIFY(fluke.open());
    fluke.setFitted(phase2, phase3);
    Fluke_6105AE80A source(fluke.portPath());
    QStringList gotModels, gotSerials, revisions;
    QCOMPARE(source.readPhaseModules(gotModels), result);
    QCOMPARE(source.readPhaseSerials(gotSerials), result);
    QCOMPARE(gotModels, models);
    QCOMPARE(gotSerials, serials);
    // Succeeds with a single empty string whatever is fitted, even in the row where the two calls
    // above are refused.
    QCOMPARE(source.readPhaseSoftwareRevisions(revisions), ErrorCodeString());
    QCOMPARE(revisions, QStringList{QString()});
}

void TestFluke6105AE80A::answersInPiecesSilenceAndNoise()
{
    FakeFluke fluke;
    QVERIFY(fluke.open());
    // The answer arrives byte by byte, so transact has to collect up to the line feed. The CR LF
    // stays in the answer.
    fluke.setPieceSize(1);
    Fluke_6105AE80A source(fluke.portPath());
    source.setWaitScale(scale);
    QByteArray answer;
    QCOMPARE(source.transact("SOUR:PHASE2:FITT?\r\n", answer, false), ErrorCodeString());
    QCOMPARE(answer, QByteArray("0\r\n"));

    // Silence closes the port. The next transact starts from that closed port, and as it ends in
    // "No response" again, it must have reopened the port itself.
    fluke.setSilent(true);
    QCOMPARE(source.transact("STAT:OPER:COND?\r\n", answer, false), ErrorCodeString(402, "No response from fluke"));
    QVERIFY(!source.isOpen());

    // Noise without a line feed: fails by the deadline of ten waits of
    // 500 ms (bounded at twice that for a loaded machine).
    fluke.peer().setStream("0000000000");
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(source.transact("STAT:OPER:COND?\r\n", answer, false), ErrorCodeString(402, "No response from fluke"));
    QVERIFY2(clock.elapsed() < 2 * 5000, qPrintable(QString::number(clock.elapsed())));
    fluke.peer().setStream(QByteArray());
}

void TestFluke6105AE80A::energyResults()
{
    FakeFluke fluke;
    QVERIFY(fluke.open());
    QList<QByteArray> answers;
    // Answer n reads "n,1.n,2.n,0.00n", so every field has its own value and a mixed-up column
    // shows.
    for (int n = 1; n <= 6; ++n)
        answers.append(QByteArray::number(n) + ",1." + QByteArray::number(n) + ",2." + QByteArray::number(n)
                       + ",0.00" + QByteArray::number(n) + "\r\n");
    fluke.setEnergyAnswers(answers);
    Fluke_6105AE80A source(fluke.portPath());
    // The 9 is old content that has to be gone after the call.
    QVector<double> first{9}, second{9}, third{9};
    QCOMPARE(source.readEnergyResults(first, second, third), ErrorCodeString());
    // The first list takes the third field and the second list takes the second field.
    QCOMPARE(first, (QVector<double>{2.1, 2.2, 2.3, 2.4, 2.5, 2.6}));
    QCOMPARE(second, (QVector<double>{1.1, 1.2, 1.3, 1.4, 1.5, 1.6}));
    QCOMPARE(third.size(), 6);
    // The third list takes the fourth field times 10000: 0.001 becomes 10 and 0.006 becomes 60.
    // The product need not be exact in binary, hence the fuzzy comparison.
    QVERIFY(qFuzzyCompare(third[0], 10.0));
    QVERIFY(qFuzzyCompare(third[5], 60.0));
    // Each result is read with the error queue emptied first.
    QCOMPARE(fluke.queryCount("SYST:ERR?"), 6);

    // The third answer has only three fields. The read stops there with an error, and the lists
    // keep the two results read before it, so a caller must look at the return value before using
    // them.
    fluke.setEnergyAnswers({"1,2,3,4\r\n", "1,2,3,4\r\n", "1,2,3\r\n"});
    QCOMPARE(source.readEnergyResults(first, second, third), ErrorCodeString(402, "Fluke gave wrong response!"));
    QCOMPARE(first, (QVector<double>{3, 3}));
    QCOMPARE(third, (QVector<double>{40000, 40000}));
}

// The moc include has to follow because the Q_OBJECT class is defined in this source file and not
// in a header; without it the class has no meta-object code to link.
KELM_TEST_GUILESS_MAIN(TestFluke6105AE80A)
#include "tst_fluke6105ae80a.moc"
