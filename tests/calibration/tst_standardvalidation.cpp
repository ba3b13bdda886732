/*
 * Runs the validation handler against a fake board and checks the statuses it reports, the
 * sequences and meter data the board receives, and the CSV file it writes. init() gives a test its
 * own folder, address and board; params() turns these into a valid job, run() drives the job to
 * its 100 percent status, and resultFile() reads back what was written. The board lives in another
 * thread, so tests reach its state through board->call(). A test that runs sequences sets the
 * error lists before the job starts, because the fake computes its results when a sequence begins.
 * The remaining tests call the handler's static calculations or the parameter check directly,
 * without running a job.
 */
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/validation/StandardValidationHandler.h"
#include "records/WfgSetup.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/bench/FakeRdStandard.h"
#include "support/instrument/FakeVorel.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <memory>

using H = StandardValidationHandler;

namespace {

// The defaults ask for three iterations, so a test that gives just voltage, current and phase
// needs three errors per sequence from the fake. Fewer count as a wrong result count.
StandardValidationTestPoint point(double v, double i, double phase, QChar element = QLatin1Char('S'),
                                  int seconds = 5, int iterations = 3)
{
    StandardValidationTestPoint p;
    p.voltage = v;
    p.current = i;
    p.phase = phase;
    p.element = element;
    p.seconds = seconds;
    p.iterations = iterations;
    return p;
}

// One status signal, stored as it arrived. The list keeps the order of arrival, so its last entry
// is the end status; prompt marks a question that waits for an answer.
struct Status
{
    QString msg;
    double percent;
    bool prompt;
    int index;
};

} // namespace

// QTest calls init() and cleanup() around each test function and also around each data row, so no
// row sees the board or the files of another.
class TestStandardValidation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void paramsCheck_data();
    void paramsCheck();
    void pulseConstant_data();
    void pulseConstant();
    void waveform();
    void percents();
    void rowPerIteration();
    void groupedTable();
    void wrongResultCountRetried();
    void stopWithoutQuestion();
    void rdStandardArmedAndRested();

private:
    StandardValidationParams params(const QVector<StandardValidationTestPoint>& points) const;
    QVector<Status> run(const StandardValidationParams& p, const QVector<bool>& answers = {});
    QByteArray resultFile() const;

    // Owns the output folder; resetting the pointer deletes the folder with the files a run left
    // in it.
    std::unique_ptr<QTemporaryDir> out;
    // The board and what its handlers keep, in a thread of their own.
    struct Board {
        explicit Board(const QString& address)
            : fake(address)
        {
        }
        FakeVorel fake;
        // Per started sequence: the error (percent) of each iteration; a run
        // beyond the list repeats the last. A shorter list than the point
        // asks for gives fewer results.
        QVector<QVector<double>> runErrors;
        // One entry per started sequence. Its size also picks the error list for the next run, so
        // clearing it starts the lists again from the first.
        QVector<QJsonObject> sequences;
        // Filled together with sequences, so entry n is the meter info that was in force when
        // sequence n started.
        QVector<QJsonArray> metersSent;
        // Status requests since the latest sequence started; the run handler sets it back to 0.
        int statusPolls = 0;
    };
    // Destroyed before the folder in cleanup(). While it lives, its Board is touched through
    // call(), not directly from the test thread.
    std::unique_ptr<FakeOnThread<Board>> board;
    QString boardAddress;

    // Replaces the whole list but leaves the count of started sequences, so a second job in one
    // test goes on from the old index unless sequences is cleared as well.
    void setRunErrors(const QVector<QVector<double>>& errors)
    {
        board->call([&errors](Board& b) { b.runErrors = errors; });
    }
    QVector<QJsonObject> sequences()
    {
        // The lambda returns by value, so the test works on a copy and not on a vector that the
        // board's thread may still append to.
        return board->call([](Board& b) { return b.sequences; });
    }
    QVector<QJsonArray> metersSent()
    {
        return board->call([](Board& b) { return b.metersSent; });
    }
};

// The scale shortens the job's waits a thousandfold: a wait of 1 s takes about 1 ms.
// stopWithoutQuestion() sets its own handler back to 1.0.
void TestStandardValidation::initTestCase()
{
    FakeInstrument::installTestSuffix();
    BlockingJobWorker::setDefaultWaitScale(0.001);
}

// Claims an address, builds the board on it and installs configuration and handlers before
// start(), so that no request can reach a half-prepared board.
void TestStandardValidation::init()
{
    // Static, so it counts on through the whole process: the first call uses host 1, the next host
    // 2. The ten rows of paramsCheck alone take ten numbers.
    static int host = 0;
    out = std::make_unique<QTemporaryDir>();
    boardAddress = LoopbackClaim::claim(QStringLiteral("127.75.2.%1").arg(++host));
    board = std::make_unique<FakeOnThread<Board>>(boardAddress);
    // The lambda returns what start() returned, so a board that did not start fails here and not
    // later as a job that finds no board.
    QVERIFY(board->call([](Board& state) {
        FakeVorel* b = &state.fake;
        QJsonObject config = FakeVorel::defaultConfiguration();
        // The waveforms and the service depend on this type; rowPerIteration() expects the
        // four-wire wye service because of it.
        config.insert("synthType", "ThreePhaseUnit");
        b->setConfiguration(config);
        QJsonObject fixed = FakeVorel::defaultFixedConfig();
        // A model with a path separator and a parent reference. The CSV must show it unchanged,
        // while the folder name must hold it as "_.._VKB" and stay inside the output folder.
        fixed.insert("deviceModel", "../VKB");
        b->setFixedConfig(fixed);
        QJsonObject prefs = FakeVorel::defaultUserPreferences();
        // Switched on beforehand, so that rowPerIteration() can tell a setting that was restored
        // from one that was left off.
        prefs.insert("captureTestNotes", true);
        b->setUserPreferences(prefs);
        // The handlers keep plain pointers to the Board and to its fake. The fake is a member of
        // that Board, so both pointers live as long as the handlers do.
        Board* s = &state;
        // Records the sequence first and then computes its results, because the index below relies
        // on the new entry being counted already.
        b->instrument().setHandler("run", "sequenceMode", [s, b](const QJsonObject& request) {
            s->sequences.append(request.value("sequence").toObject());
            s->metersSent.append(b->lastMeterInfo());
            // value() gives an empty vector for an index outside the list. With two lists, the
            // third sequence asks for index 2, finds nothing and takes index 1, the last. With no
            // list at all the sequence yields no results.
            const QVector<double> errors
                = s->runErrors.value(s->sequences.size() - 1, s->runErrors.value(s->runErrors.size() - 1));
            QJsonArray results;
            for (int k = 0; k < errors.size(); ++k) {
                const double measured = 2.0;
                // Only totalWh carries the error. For -0.5 it is 2.0 * 0.995 = 1.99 against 2.0
                // measured, which the file must show as -0.5000.
                results.append(QJsonObject{{"testIndex", 0},
                                           {"testIteration", k},
                                           {"meterMeasured", measured},
                                           {"metrologyResult",
                                            QJsonObject{{"totalWh", measured * (1 + errors[k] / 100)},
                                                        {"totalVarh", -measured},
                                                        {"totalVah", measured}}}});
            }
            // Results are in place before the mode leaves idle, and the poll count restarts, so a
            // second sequence lasts as long as the first.
            b->setSequenceResults(QJsonArray{QJsonObject{{"results", results}}});
            b->setOperatingMode("sequence");
            s->statusPolls = 0;
            return QJsonObject();
        });
        // The board stays in its sequence for two polls.
        b->instrument().setHandler("get", "systemStatus", [s, b](const QJsonObject&) {
            // Counts before comparing: polls 1 and 2 still report the sequence, and poll 3
            // switches to idle before its reply is built, so that reply already says idle.
            if (++s->statusPolls > 2)
                b->setOperatingMode("idle");
            return QJsonObject{{"systemStatus", b->status()}};
        });
        return b->start();
    }));
}

// QTest calls this after a failed test too, so a failure does not leave its board running for the
// next test. The board goes before the folder.
void TestStandardValidation::cleanup()
{
    board.reset();
    out.reset();
}

// Gives a job that passes validate() when the points are valid. Measure type, output format and
// reference port keep their defaults; tests change those fields on the returned copy.
StandardValidationParams TestStandardValidation::params(const QVector<StandardValidationTestPoint>& points) const
{
    StandardValidationParams p;
    p.technician = QStringLiteral("Ann");
    p.outputDir = out->path();
    p.appName = QStringLiteral("Kelmworks");
    p.appVersion = Version(2, 1, 3, 'r');
    p.dutIp = boardAddress;
    // Model and serial are required here because no port for a reference standard is set; the
    // "ref" row of paramsCheck removes one of them to show it.
    p.refModel1 = QStringLiteral("RM-1");
    p.refSerial1 = QStringLiteral("RS-1");
    p.testPoints = points;
    return p;
}

// Starts the job and collects its statuses until one reports 100 percent. If that does not come
// within 30 s it warns and returns what it has, and the caller's check of the last message then
// fails.
QVector<Status> TestStandardValidation::run(const StandardValidationParams& p, const QVector<bool>& answers)
{
    QVector<Status> statuses;
    auto* handler = new H(p);
    int answered = 0;
    bool ended = false;
    // Taken before the start and copied into the lambda, so the answers go through the handle and
    // not through the handler object.
    const BlockingJobWorker::Handle control = handler->handle();
    connect(handler, &H::statusChanged, this, [&, handler, control](QString msg, double percent, bool prompt, int index) {
        statuses.append({msg, percent, prompt, index});
        // Answers are used up in order, one per question. A question beyond the end of the list
        // gets none, so a test must list as many as it expects.
        if (prompt && answered < answers.size())
            control.answer(answers[answered++]);
        // Comparing for exact equality works because pointPercent() stops at 99, which leaves 100
        // to the end status.
        if (percent == 100.0) {
            ended = true;
            // Deferred, since the handler is still emitting the signal that led here; a plain
            // delete would destroy it in the middle of its own call.
            handler->deleteLater();
        }
    });
    handler->startWorker(false);
    // qWaitFor processes events while it waits. Statuses queued from another thread and the
    // deferred delete would not be delivered during a plain sleep.
    if (!QTest::qWaitFor([&ended]() { return ended; }, 30000))
        qWarning("validation did not end");
    return statuses;
}

// Returns the file only if there is exactly one matching folder with exactly one matching file. A
// missing or a second result gives an empty array, which fails the comparison in the caller.
QByteArray TestStandardValidation::resultFile() const
{
    QDir dir(out->path());
    const QStringList folders = dir.entryList({"6-_.._VKB-40001-01-0001-StdValidation-*"}, QDir::Dirs);
    if (folders.size() != 1)
        return QByteArray();
    QDir folder(dir.filePath(folders.first()));
    const QStringList files = folder.entryList({"StdValidation-*.csv"}, QDir::Files);
    // An empty name cannot be opened, so a wrong number of files takes the same way out as an
    // unreadable one.
    QFile file(files.size() == 1 ? folder.filePath(files.first()) : QString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "tweak" names the change made to a valid job, and an empty "expected" means that the job must
// still pass.
void TestStandardValidation::paramsCheck_data()
{
    QTest::addColumn<QString>("tweak");
    QTest::addColumn<QString>("expected");
    // No branch of paramsCheck() handles the tweak "b", so the job stays as built; its second
    // point has the lower-case element b, which must be accepted.
    QTest::newRow("valid, element b") << "b" << "";
    QTest::newRow("tech") << "tech" << "Provide name of tech";
    QTest::newRow("ip") << "ip" << "Vorel needs an IP";
    QTest::newRow("out") << "out" << "Out file needs a fileName";
    QTest::newRow("no reference") << "ref" << "If no RD comport is provided, then the serial and model must be provided";
    QTest::newRow("RD port replaces the reference") << "rd" << "";
    QTest::newRow("no points") << "points" << "Test points must be provided";
    // Both points are wrong, the first in its iterations and the second in its seconds. The error
    // must be that of the first.
    QTest::newRow("first failing point decides") << "two" << "Iterations must be 1 or more";
    QTest::newRow("element") << "element" << "Invalid element";
    // The message speaks of Wh although this row measures VARh; the text is the same for both.
    QTest::newRow("zero voltage, VARh") << "zero" << "Cannot run a test with 0 or negative Wh";
}

void TestStandardValidation::paramsCheck()
{
    QFETCH(QString, tweak);
    QFETCH(QString, expected);
    // Two valid points, so a row can spoil the second one and show that the check does not end
    // after the first.
    StandardValidationParams p = params({point(120, 5, 0), point(120, 5, 0, 'b')});
    if (tweak == "tech") p.technician.clear();
    if (tweak == "ip") p.dutIp.clear();
    if (tweak == "out") p.outputDir.clear();
    if (tweak == "ref") p.refSerial1.clear();
    if (tweak == "rd") { p.refSerial1.clear(); p.rdComPort = "/dev/ttyX"; }
    if (tweak == "points") p.testPoints.clear();
    if (tweak == "two") { p.testPoints[0].iterations = 0; p.testPoints[1].seconds = 0; }
    if (tweak == "element") p.testPoints[1].element = 'D';
    if (tweak == "zero") { p.measureType = 1; p.testPoints[1].voltage = 0; }
    // Every refusal has code 4; a valid job compares equal to a default-constructed result.
    QCOMPARE(p.validate(), expected.isEmpty() ? ErrorCodeString() : ErrorCodeString(4, expected));
}

// The constant is the energy of one second, power * elements / 3600, rounded to two decimals: 120
// V * 3 A = 360 W gives 0.1, and three elements give 1080 / 3600 = 0.3.
void TestStandardValidation::pulseConstant_data()
{
    QTest::addColumn<double>("volts");
    QTest::addColumn<double>("amps");
    QTest::addColumn<double>("phase");
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("measure");
    QTest::addColumn<double>("kh");
    QTest::newRow("360 W") << 120.0 << 3.0 << 0.0 << "A" << 0 << 0.1;
    QTest::newRow("three elements") << 120.0 << 3.0 << 0.0 << "s" << 0 << 0.3;
    // 17 / 3600 is 0.0047, which rounds to 0.00; the result is then 0.01, so the constant does not
    // become zero.
    QTest::newRow("17 W rounds to 0") << 17.0 << 1.0 << 0.0 << "A" << 0 << 0.01;
    // At 90 degrees the sine is 1, so the full 360 count; the cosine would give zero.
    QTest::newRow("VARh takes the sine") << 120.0 << 3.0 << 90.0 << "A" << 1 << 0.1;
    // Using the cosine of 60 degrees by mistake would halve this to 0.05.
    QTest::newRow("VAh ignores the phase") << 120.0 << 3.0 << 60.0 << "A" << 2 << 0.1;
    QTest::newRow("half rounds away from zero") << 90.0 << 1.0 << 0.0 << "A" << 0 << 0.03; // 0.025
}

void TestStandardValidation::pulseConstant()
{
    QFETCH(double, volts);
    QFETCH(double, amps);
    QFETCH(double, phase);
    QFETCH(QString, element);
    QFETCH(int, measure);
    QFETCH(double, kh);
    QCOMPARE(H::pulseConstant(point(volts, amps, phase, element.at(0)), measure), kh);
}

// The currents add the phase angle to 0, 120 and 240 degrees and wrap above 180: 200 becomes -160,
// 320 becomes -40 and 440 becomes 80. The voltage angles are not wrapped, so phase C stays at 240.
void TestStandardValidation::waveform()
{
    const WfgSetup s = H::waveformFor(point(120, 5, 200, 's'), ThreePhaseUnit);
    QCOMPARE(s.rmsVa, 120.0);
    QCOMPARE(s.rmsVb, 120.0);
    QCOMPARE(s.phaseVb, 120.0);
    QCOMPARE(s.rmsVc, 120.0);
    QCOMPARE(s.phaseVc, 240.0);
    QCOMPARE(s.phaseIa, -160.0);
    QCOMPARE(s.phaseIb, -40.0);
    QCOMPARE(s.phaseIc, 80.0);
    QCOMPARE(s.rmsIc, 5.0);
    // Series-parallel board, element B: Va and Ib only.
    const WfgSetup b = H::waveformFor(point(120, 5, 30, 'B'), SeriesParallelUnit);
    QCOMPARE(b.rmsVa, 120.0);
    QCOMPARE(b.rmsVb, 0.0);
    QCOMPARE(b.rmsIa, 0.0);
    QCOMPARE(b.rmsIb, 5.0);
    QCOMPARE(b.phaseIb, 30.0);
}

// The percentage is 100 * (index + 1) / count, held between 1 and 99. The last point of three
// would be 100 and gives 99; the first of 500 would be 0.2 and gives 1.
void TestStandardValidation::percents()
{
    QCOMPARE(H::pointPercent(0, 3), 100.0 / 3);
    QCOMPARE(H::pointPercent(1, 3), 200.0 / 3);
    QCOMPARE(H::pointPercent(2, 3), 99.0);
    QCOMPARE(H::pointPercent(0, 1), 99.0);
    QCOMPARE(H::pointPercent(0, 500), 1.0);
}

void TestStandardValidation::rowPerIteration()
{
    // A single list serves both points, since the second sequence falls back to the last list.
    setRunErrors({{0.0123, -0.5, 0.0}});
    const QVector<Status> statuses = run(params({point(120, 0.5, 60, 's', 5, 3), point(240, 1, 0, 'A', 2, 3)}));
    QCOMPARE(statuses.last().msg, QStringLiteral("Done"));
    QCOMPARE(statuses.last().percent, 100.0);
    QStringList seen;
    for (const Status& s : statuses)
        seen << QStringLiteral("%1|%2|%3").arg(s.msg).arg(s.percent).arg(s.index);
    // With two points the first reports 1 / 2 = 50 and the second 99 because of the cap. The end
    // status goes back to index 0.
    QCOMPARE(seen, (QStringList{"initializing...|1|0", "Connecting to test board...|1|0", "Running test 1 / 2|50|0",
                                "Running test 2 / 2|99|1", "Done|100|0"}));

    // None mode: a timed run with Kh 1, in the three-phase service.
    QCOMPARE(sequences().size(), 2);
    const QJsonObject setup = sequences()[0].value("setups").toArray().at(0).toObject();
    QCOMPARE(sequences()[0].value("service").toString(), QStringLiteral("4-Wire, Wye"));
    QCOMPARE(setup.value("mtTag").toString(), QStringLiteral("ESV Test 1 / 2"));
    QCOMPARE(setup.value("mtTargetSeconds").toDouble(), 5.0);
    QCOMPARE(metersSent()[0].at(0).toObject().value("meterKh").toDouble(), 1.0);
    // Test notes were switched off for the run and restored after it.
    QCOMPARE(board->call([](Board& b) { return b.fake.currentUserPreferences(); }).value("captureTestNotes").toBool(),
             true);

    const QByteArray file = resultFile();
    // Date and time cannot be known in advance, so they are cut from the second line, columns 12
    // and 13 counted from 0; the + 2 steps over the CR LF of the header.
    const QByteArray date = file.mid(file.indexOf("\r\n") + 2).split(',').value(12);
    const QByteArray time = file.mid(file.indexOf("\r\n") + 2).split(',').value(13);
    // The last two columns follow from the error: the registration is 100 + error, and the PPM
    // value is error * 10000, so 0.0123 gives 100.0123 and 123.0.
    QCOMPARE(file,
             "Tech,Calibration Type,App Manufacturer,App Name,App Sw Rev,DUT Manufacturer,DUT Model,DUT Serial,"
             "DUT Sw Rev,Ref 1 Model,Ref 1 Serial,Measure Type,Date,Time,\r\n"
             "Ann,Vorel - External Standards Validation,Orvane,Kelmworks,2.1.3r,Orvane,../VKB,40001-01-0001,3.2.1r,"
             "RM-1,RS-1,kWh," + date + "," + time + ",\r\n\r\n"
             "Voltage,Current,Phase,Frequency,Element,Seconds,Iterations,,mIndex,Error (%), Error (Reg),Error (PPM)\r\n"
             "120,0.5,60,60,s,5,3,,0,0.0123,100.0123,123.0\r\n"
             "120,0.5,60,60,s,5,3,,1,-0.5000,99.5000,-5000.0\r\n"
             "120,0.5,60,60,s,5,3,,2,0.0000,100.0000,0.0\r\n"
             "240,1,0,60,A,2,3,,0,0.0123,100.0123,123.0\r\n"
             "240,1,0,60,A,2,3,,1,-0.5000,99.5000,-5000.0\r\n"
             "240,1,0,60,A,2,3,,2,0.0000,100.0000,0.0\r\n");
    // The comparison above took the date from the file itself, so its form needs a check of its
    // own.
    QVERIFY(QDate::fromString(QString::fromLatin1(date), "yyyy-MM-dd").isValid());
}

void TestStandardValidation::groupedTable()
{
    // Current varies slowest and phase fastest, so the points fill the table from left to right
    // and row by row: point 4 is the first cell of the 2 A row.
    QVector<StandardValidationTestPoint> points;
    for (double i : {1.0, 2.0})
        for (double v : {120.0, 240.0})
            for (double ph : {0.0, 60.0})
                points << point(v, i, ph, 'A', 1, 2);
    // Point n (from 0) has the errors n and n + 1: its cell is n + 0.5.
    QVector<QVector<double>> errors;
    for (int n = 0; n < points.size(); ++n)
        errors << QVector<double>{double(n), double(n + 1)};
    setRunErrors(errors);
    StandardValidationParams p = params(points);
    // Selects the grouped table in place of one row per iteration. This format ends its lines with
    // a bare LF.
    p.outputFormat = 1;
    QCOMPARE(run(p).last().msg, QStringLiteral("Done"));

    const QByteArray file = resultFile();
    // The first run of three line feeds closes the heading block, and the table starts three bytes
    // further on.
    const int tableAt = file.indexOf("\n\n\n");
    QVERIFY(tableAt > 0);
    QVERIFY(file.startsWith("Test Board Serial No:, 40001-01-0001,,Test Date:, "));
    QVERIFY(file.contains(",,Mode:, Watthours,,Standard No:, ,\nExternal Master, ,,Element:, element,,"
                          "External Std No:, RS-1,\n\n\n"));
    // The column for 120 V and 0 degrees holds 0.5 and 4.5: average 2.5, and a standard deviation
    // of sqrt((4 + 4) / 1) = 2.8284. Dividing by n in place of n - 1 would give 2.0.
    QCOMPARE(QString::fromUtf8(file.mid(tableAt + 3)),
             QStringLiteral(",120.00 Volts,,,240.00 Volts,,\n"
                            "Amps,0.0°,60.0°,,0.0°,60.0°,,\n"
                            "1.00,0.5000,1.5000,,2.5000,3.5000,\n"
                            "2.00,4.5000,5.5000,,6.5000,7.5000,\n\n"
                            "Average:,2.5000,3.5000,,4.5000,5.5000,,\n"
                            "Max:,4.5000,5.5000,,6.5000,7.5000,,\n"
                            "Min:,0.5000,1.5000,,2.5000,3.5000,,\n"
                            "Std Dev:,2.8284,2.8284,,2.8284,2.8284,"));
}

// A sequence with too few results leads to a question. Yes runs the same point again, which takes
// the second error list with its three results; No ends the job.
void TestStandardValidation::wrongResultCountRetried()
{
    setRunErrors({{0.0, 0.0}, {0.0, 0.0, 0.0}}); // the first run gives 2 of 3 results
    const QVector<Status> statuses = run(params({point(120, 5, 0)}), {true});
    QCOMPARE(statuses.last().msg, QStringLiteral("Done"));
    int questions = 0;
    for (const Status& s : statuses) {
        if (s.prompt) {
            ++questions;
            QCOMPARE(s.msg, QStringLiteral("Test results do not match expected.\r\n\r\nTry again?"));
            // The only point of the job stands at 99 percent, and the question keeps that value.
            QCOMPARE(s.percent, 99.0);
        }
    }
    QCOMPARE(questions, 1);
    // The first attempt and its repeat, no more.
    QCOMPARE(sequences().size(), 2);
    // Answered No: the run ends cancelled.
    setRunErrors({{0.0}});
    // Without this the count of earlier sequences would carry over into the second job.
    board->call([](Board& b) { b.sequences.clear(); });
    const QVector<Status> declined = run(params({point(120, 5, 0)}), {false});
    QCOMPARE(declined.last().msg, QStringLiteral("Cancelled"));
}

// Does not use run(), because the stop has to come from within a status and the waits must have
// their real length.
void TestStandardValidation::stopWithoutQuestion()
{
    setRunErrors({{0.0, 0.0, 0.0}});
    auto* handler = new H(params({point(120, 5, 0), point(120, 5, 0)}));
    handler->setWaitScale(1.0); // the 1 s waits between steps are real
    QVector<Status> statuses;
    const BlockingJobWorker::Handle control = handler->handle();
    connect(handler, &H::statusChanged, this, [&](QString msg, double percent, bool prompt, int index) {
        statuses.append({msg, percent, prompt, index});
        if (msg == QLatin1String("Running test 1 / 2")) {
            control.answer(false); // no question open: ignored
            control.stop();
        }
        if (percent == 100.0)
            handler->deleteLater();
    });
    QElapsedTimer clock;
    clock.start();
    handler->startWorker(false);
    // The emptiness test comes first because last() must not be called on an empty vector. The
    // macro processes events between its tries, which lets the statuses arrive.
    QTRY_VERIFY_WITH_TIMEOUT(!statuses.isEmpty() && statuses.last().percent == 100.0, 10000);
    QCOMPARE(statuses.last().msg, QStringLiteral("Cancelled"));
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(sequences().isEmpty()); // the stop was seen at the end of the first wait
}

// Checks the packets sent to a reference standard on a serial port. The first five and the last
// two are compared by position; what is sent between them is left open.
void TestStandardValidation::rdStandardArmedAndRested()
{
    FakeRdStandard rd;
    QVERIFY(rd.open());
    rd.setHandler([](const FakeRdStandard::Request& r) {
        // The identity reply is filled up with zero bytes to 45. Of its comma-separated fields,
        // the first, second and fourth must appear in the file as model, serial and revision.
        if (r.type == 2) {
            QByteArray id("RD-33,S-77,X,2.1.0");
            id.append(QByteArray(45 - id.size(), '\0'));
            return FakeRdStandard::data(2, id);
        }
        return FakeRdStandard::ack(r.type);
    });
    setRunErrors({{0.0}});
    StandardValidationParams p = params({point(120, 3, 0, 'A', 4, 1)});
    p.rdComPort = rd.portPath();
    p.measureType = 2;
    QCOMPARE(run(p).last().msg, QStringLiteral("Done"));

    QStringList packets;
    for (const FakeRdStandard::Request& r : rd.requests())
        packets << QStringLiteral("%1:%2").arg(r.type).arg(QString::fromLatin1(r.payload.toHex()));
    // value() below returns an empty string for a missing packet, so a short exchange fails a
    // comparison and does not run past the end of the list.
    QCOMPARE(packets.mid(0, 3), (QStringList{"0:", "2:", "29:020003"}));
    QCOMPARE(packets.value(3), QStringLiteral("29:020303")); // VAh
    QVERIFY(packets.value(4).startsWith(QLatin1String("50:000300")));
    QCOMPARE(packets.value(packets.size() - 2), QStringLiteral("29:020000"));
    QVERIFY(packets.last().startsWith(QLatin1String("50:000000")));
    const QJsonObject setup = sequences()[0].value("setups").toArray().at(0).toObject();
    // With a reference standard the run is set in pulses. The constant 0.1 is the energy of one
    // second at 360 VA, so 4 s need 4 pulses.
    QCOMPARE(setup.value("mtTargetPulses").toInt(), 4);
    QCOMPARE(metersSent()[0].at(0).toObject().value("meterKh").toDouble(), 0.1);
    const QByteArray file = resultFile();
    QVERIFY(file.contains(",Ref 1 Model,Ref 1 Serial,Ref 1 Sw Rev,Measure Type,"));
    // These come from the reply of the standard and take the place of the model and serial that
    // params() filled in.
    QVERIFY(file.contains(",RD-33,S-77,2.1.0,kVAh,"));
}

// The class has Q_OBJECT in a .cpp file, so its .moc must be included after the class; QTest finds
// the test slots through it.
KELM_TEST_GUILESS_MAIN(TestStandardValidation)
#include "tst_standardvalidation.moc"
