/*
 * Drives the EVSE ROLV validation job from start to end against a bench of fake instruments on
 * loopback addresses. For each test init() builds a fresh bench and an empty output folder, run()
 * starts the handler and collects its statuses until the handler is destroyed, and the test then
 * inspects the statuses, the CSV file and the requests the fakes recorded. The bench lives on its
 * own thread, so tests reach its state through call(). Waits are shortened for the whole program
 * in initTestCase(); only the stop test goes back to real time.
 */
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/evse/EvseRolvValidationHandler.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeEvseBench.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using H = EvseRolvValidationHandler;
using Cal = MetCalibration_4_0_0;

namespace {

EvseCalTestPoint point(double v, double i, int seconds, int iterations)
{
    EvseCalTestPoint p;
    p.voltage = v;
    p.current = i;
    p.seconds = seconds;
    p.iterations = iterations;
    return p;
}

// The serial number is fixed because result folders are named model, dash, serial:
// onlyResultFile() and the blocked-folder refusal both spell out "-W7-1".
QJsonObject calibration(const QString& model)
{
    Cal cal;
    cal.model = model;
    cal.serialNo = QStringLiteral("W7-1");
    return cal.toJson();
}

int requestsOf(FakeInstrument& fake, const QString& type)
{
    int n = 0;
    // The conditional binds looser than the || before it, so a request whose type and mode both
    // match still adds just 1.
    for (const QJsonObject& r : fake.requests())
        n += r.value("type").toString() == type || r.value("mode").toString() == type ? 1 : 0;
    return n;
}

} // namespace

class TestEvseValidation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void goldenFileAndResults();
    void refusals_data();
    void refusals();
    void driveTolerance_data();
    void driveTolerance();
    void stopDuringSettling();
    void instrumentNamesStayInTheOutputFolder();

private:
    // Statuses are kept in order of arrival. The flag turns true only through the handler's
    // destroyed signal, so false after run() means the job outlasted the time limit.
    struct Run
    {
        QVector<EvseRolvValidationStatus> statuses;
        bool ended = false;
    };
    EvseRolvValidationParams params(const QVector<EvseCalTestPoint>& points) const;
    // Prompts take the answers in order and the last answer repeats for later prompts; an empty
    // list leaves prompts unanswered. stopAtFirstPoint also switches the job to real waiting
    // times.
    Run run(const EvseRolvValidationParams& p, const QVector<bool>& answers, bool stopAtFirstPoint = false);
    QString onlyResultFile(const QString& model = QStringLiteral("W7180")) const;

    std::unique_ptr<QTemporaryDir> out;
    // The bench answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeEvseBench>> bench;
    QString dutAddress;
    QString standardAddress;
};

void TestEvseValidation::initTestCase()
{
    FakeInstrument::installTestSuffix();
    // At this scale a 15 s wait takes 15 ms. run() overrides it per handler when a test needs the
    // true duration.
    BlockingJobWorker::setDefaultWaitScale(0.001);
}

void TestEvseValidation::init()
{
    static int host = 0;
    ++host;
    out = std::make_unique<QTemporaryDir>();
    dutAddress = LoopbackClaim::claim(QStringLiteral("127.86.1.%1").arg(2 * host));
    standardAddress = LoopbackClaim::claim(QStringLiteral("127.86.1.%1").arg(2 * host + 1));
    bench = std::make_unique<FakeOnThread<FakeEvseBench>>(dutAddress, standardAddress, FakeEvseMetrology::Ac,
                                                          QStringLiteral("ROLV100"));
    // Set before start(), so the DUT already has its model and serial number when it begins to
    // answer.
    bench->call([&](FakeEvseBench& e) { e.dutMetrology.setCalibration(calibration(QStringLiteral("W7180"))); });
    QVERIFY(bench->call([&](FakeEvseBench& e) { return e.start(); }));
}

void TestEvseValidation::cleanup()
{
    // Qt Test calls cleanup() after a failed test as well, so neither the bench nor the result
    // folder carries over into the next one.
    bench.reset();
    out.reset();
}

// Several of these values reappear as literal text in goldenFileAndResults(): the version as
// 2.1.3r, the temperature as 23.5, the humidity 41.0 as 41. Change them in both places.
EvseRolvValidationParams TestEvseValidation::params(const QVector<EvseCalTestPoint>& points) const
{
    EvseRolvValidationParams p;
    p.technician = QStringLiteral("Ann");
    p.appName = QStringLiteral("Kelmworks");
    p.appVersion = Version(2, 1, 3, 'r');
    p.dutAddress = ipFromString(dutAddress);
    p.standardAddress = ipFromString(standardAddress);
    p.testPoints = points;
    p.outputDir = out->path();
    p.temperature = 23.5;
    p.humidity = 41.0;
    p.portType = 0;
    return p;
}

TestEvseValidation::Run TestEvseValidation::run(const EvseRolvValidationParams& p, const QVector<bool>& answers,
                                               bool stopAtFirstPoint)
{
    Run result;
    // Nothing here deletes the handler: it is expected to destroy itself when the job is over, and
    // that is the signal run() waits for.
    auto* handler = new H(p);
    if (stopAtFirstPoint)
        handler->setWaitScale(1.0);
    // Fetched before the job starts and captured by value below, so the callback can stop or
    // answer the job without going through the handler pointer.
    const BlockingJobWorker::Handle control = handler->handle();
    int answered = 0;
    // With this as context object the callback runs on the test's thread, so the list and the
    // answer counter need no lock. The stop is triggered by the exact text for a single point;
    // with more points it would not match.
    connect(handler, &H::statusChanged, this, [&, control](const EvseRolvValidationStatus& s) {
        result.statuses.append(s);
        if (stopAtFirstPoint && s.msg == QLatin1String("Running test 1 / 1"))
            control.stop();
        // With answers {true, false} the first prompt gets Yes, the second No, and any later one
        // No again through the default value.
        if (s.tryAgainPrompt && !answers.isEmpty())
            control.answer(answers.value(answered++, answers.last()));
    });
    connect(handler, &QObject::destroyed, this, [&result]() { result.ended = true; });
    handler->startWorker(false);
    // Waiting this way keeps the event loop running, which queued statuses need in order to
    // arrive. A timeout only warns here; the tests fail on their own check of ended.
    if (!QTest::qWaitFor([&result]() { return result.ended; }, 60000))
        qWarning("job did not end");
    // Delivers what is still queued for this thread before the list is handed back.
    QCoreApplication::processEvents();
    return result;
}

// Expects the layout model-serial/stamp/file.csv. The result is empty unless there is exactly one
// stamp folder holding exactly one CSV file, so a single isEmpty() check in the caller catches
// both a missing and a duplicate result.
QString TestEvseValidation::onlyResultFile(const QString& model) const
{
    const QDir modelFolder(QDir(out->path()).filePath(model + QStringLiteral("-W7-1")));
    const QStringList stamps = modelFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (stamps.size() != 1)
        return QString();
    const QDir folder(modelFolder.filePath(stamps.first()));
    const QStringList files = folder.entryList({QStringLiteral("*.csv")}, QDir::Files);
    return files.size() == 1 ? folder.filePath(files.first()) : QString();
}

void TestEvseValidation::goldenFileAndResults()
{
    bench->call([&](FakeEvseBench& e) { e.dutMetrology.setGain(0, 1.001); }); // the DUT reads 0.1 % high
    const Run r = run(params({point(240, 10, 1, 3)}), {});
    QVERIFY(r.ended);
    QCOMPARE(r.statuses.last().msg, QStringLiteral("Done"));

    const QString path = onlyResultFile();
    QVERIFY(!path.isEmpty());
    // Cutting the "W7180-W7-1-" prefix off the base name leaves the stamp, which must equal the
    // name of the enclosing folder.
    const QString stamp = QFileInfo(path).completeBaseName().mid(QStringLiteral("W7180-W7-1-").size());
    QCOMPARE(QFileInfo(path).dir().dirName(), stamp);
    // The stamp has a two-digit year, so the century is put in front: 260304-050607 becomes
    // 20260304-050607 and parses as 4 March 2026, 05:06:07.
    const QDateTime created = QDateTime::fromString(QStringLiteral("20") + stamp, QStringLiteral("yyyyMMdd-hhmmss"));
    QVERIFY(created.isValid());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Energies are in watt-hours: 240 V x 10 A x 1 s / 3600 = 0.6667 for the standard and 240.24 x
    // 10 / 3600 = 0.66733 for the DUT. %1 is the mIndex column, which counts from 0 although the
    // statuses count iterations from 1. The trailing comma is part of the format.
    const QByteArray row = "240,10,0,1,3,,%1,,240,10,0.6666666666666666,240.24,10,0.6673333333333332,\n";
    // Date and time in the header are built from the parsed stamp, so the header and the file name
    // must show the same second.
    const QByteArray expected =
        "Tech,Validation Type,App Manufacturer,App Name,App Sw Rev,DUT Manufacturer,DUT Model,DUT Serial,"
        "DUT Sw Rev,Ref Manufacturer,Ref Model,Ref Serial,Ref Sw Rev,Temperature,Humidity,Date,Time,Applied CAL\n"
        "Ann,Dallix - ROLV SARN Validation,Orvane,Kelmworks,2.1.3r,Orvane,W7180,W7-1,1.4.11r,Lambda,ROLV100,R-7,"
        "3.1.9r,23.5,41," +
        created.toString("yyyy-MM-dd,hh:mm:ss").toLatin1() + ",No\n\n" +
        "Voltage,Current,Phase,Seconds,Iterations,,mIndex,,Standard Voltage,Standard Current,Standard Energy,"
        "DUT Voltage,DUT Current,DUT Energy\n" +
        QByteArray(row).replace("%1", "0") + QByteArray(row).replace("%1", "1") + QByteArray(row).replace("%1", "2");
    QCOMPARE(file.readAll(), expected);

    // Each acquisition is announced once, numbered 1 to 3, standard minus DUT.
    QVector<int> announced;
    for (const EvseRolvValidationStatus& s : r.statuses) {
        if (!s.newResult)
            continue;
        announced << s.iteration;
        QCOMPARE(s.voltage, 240.0);
        // The error is relative to the standard: (240 - 240.24) / 240 = -1000 ppm. Dividing by the
        // DUT reading would give about -999 ppm, which the narrow tolerance rejects.
        QVERIFY(std::fabs(s.errPpm - -1000.0) < 1e-6);
        QVERIFY(std::fabs(s.standardEnergy - 2400.0 / 3600.0) < 1e-12);
    }
    QCOMPARE(announced, (QVector<int>{1, 2, 3}));
    // count is progress as a fraction, not a number of iterations: it starts at 0 and ends at 1
    // although three acquisitions were made.
    QCOMPARE(r.statuses.first().count, 0.0);
    QCOMPARE(r.statuses.last().count, 1.0);
    // Port type 0: external calibration of CCS1_AC, one power pair.
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutCalibrationPortType(); }), QStringLiteral("CCS1_AC"));
    const QJsonArray pairs
        = bench->call([&](FakeEvseBench& e) { return e.dutMetrology.lastAcquire().value("powerPair").toArray(); });
    QCOMPARE(pairs.at(0).toObject().value("ena").toBool(), true);
    QCOMPARE(pairs.at(1).toObject().value("ena").toBool(), false);
    // Its end leaves both idle; nothing was written to the DUT.
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dut.instrument().lastRequest().value("mode").toString(); }),
             QStringLiteral("idleMode"));
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.calibrationsSet(); }), 0);
}

// Each row breaks one condition the job needs. The status column holds only the beginning of the
// last message, "code: text", because the row with the blocked folder goes on with a path that
// differs from run to run.
void TestEvseValidation::refusals_data()
{
    QTest::addColumn<QString>("tweak");
    QTest::addColumn<QString>("status");
    QTest::newRow("no test points") << "points" << "4: Test points must be provided";
    QTest::newRow("not a Dallix") << "name" << "4: Not a Dallix device";
    QTest::newRow("battery unknown") << "battery"
                                     << "3019: Unit battery is less than 10%. Please charge the device and try again later";
    QTest::newRow("standard not a Vorel") << "standard" << "4: Not a AC device";
    QTest::newRow("output folder is a file") << "folder" << "101: Failed to open file: ";
    QTest::newRow("calibration mode refused") << "mode" << "4: Unknown port type";
}

void TestEvseValidation::refusals()
{
    QFETCH(QString, tweak);
    QFETCH(QString, status);
    EvseRolvValidationParams p = params({point(240, 10, 1, 1)});
    if (tweak == "points")
        p.testPoints.clear();
    if (tweak == "name")
        bench->call([&](FakeEvseBench& e) {
            // A software name of "dallix" in lower case has to be refused.
            e.dut.instrument().setHandler("get", "softwareName", [](const QJsonObject&) {
                return QJsonObject{{"softwareName", "dallix"}};
            });
        });
    // A charge of -1 falls under the same 10 % limit as a low battery and yields the same message.
    if (tweak == "battery")
        bench->call([&](FakeEvseBench& e) { e.dut.setBatteryCharge(-1.0); });
    if (tweak == "standard")
        bench->call([&](FakeEvseBench& e) { e.standard.setSoftwareName(QStringLiteral("Trennic")); });
    // A plain file that already has the name of the model folder keeps the job from creating that
    // folder, so the result file cannot be opened.
    if (tweak == "folder") {
        QFile blocker(QDir(out->path()).filePath("W7180-W7-1"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    if (tweak == "mode")
        bench->call([&](FakeEvseBench& e) {
            // The job must report the instrument's own code and text, which is why the expected
            // status repeats this reply.
            e.dut.instrument().setHandler("elevated", "gotoExternalCalMode", [](const QJsonObject&) {
                return QJsonObject{{"errorCode", 4}, {"errorString", "Unknown port type"}};
            });
        });
    const Run r = run(p, {});
    QVERIFY(r.ended);
    const QString last = r.statuses.last().msg;
    QVERIFY2(last.startsWith(status), qPrintable(last));
    // Whatever the reason, the refusal has to come before the DUT begins to measure. Missing test
    // points are found even earlier, before the DUT has received a single request.
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.acquisitionsStarted(); }), 0);
    if (tweak == "points")
        QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dut.instrument().requestCount(); }), 0);
}

// The limit is inclusive: a gain of 0.9 turns 240 V into 216 V, exactly 10 % low, and passes on
// the first drive, while 0.8999 gives 215.976 V and fails. Each round allows five drives before
// the prompt, so one Yes followed by No makes 5 + 5 = 10.
void TestEvseValidation::driveTolerance_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<QVector<bool>>("answers");
    QTest::addColumn<int>("drives");
    QTest::addColumn<QString>("ending");
    QTest::newRow("exactly 10 % low passes") << 0.9 << QVector<bool>{} << 1 << "Done";
    QTest::newRow("above 10 %: five tries, then No") << 0.8999 << QVector<bool>{false} << 5 << "";
    QTest::newRow("Yes gives five more tries") << 0.8999 << QVector<bool>{true, false} << 10 << "";
}

void TestEvseValidation::driveTolerance()
{
    QFETCH(double, gain);
    QFETCH(QVector<bool>, answers);
    QFETCH(int, drives);
    QFETCH(QString, ending);
    bench->call([&](FakeEvseBench& e) { e.standardMetrology.setGain(0, gain); });
    const Run r = run(params({point(240, 10, 1, 1)}), answers);
    QVERIFY(r.ended);
    QCOMPARE(bench->call([](FakeEvseBench& e) { return requestsOf(e.standard.instrument(), QStringLiteral("drive")); }),
             drives);
    QCOMPARE(r.statuses.last().msg, ending);
    // After a No the job sends "2: Canceled" and then an empty status, so the cancellation is the
    // last but one entry. The DUT must not have measured at a point the standard never confirmed.
    if (ending.isEmpty()) {
        QStringList texts;
        for (const EvseRolvValidationStatus& s : r.statuses)
            texts << s.msg;
        QVERIFY(texts.contains(QStringLiteral("Vorel Error after retries! Try Again?")));
        QCOMPARE(texts.at(texts.size() - 2), QStringLiteral("2: Canceled"));
        QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.acquisitionsStarted(); }), 0);
    }
}

void TestEvseValidation::stopDuringSettling()
{
    // Real waits: the 15 s settling ends at the stop.
    QElapsedTimer clock;
    clock.start();
    const Run r = run(params({point(240, 10, 1, 1)}), {}, true);
    QVERIFY(r.ended);
    // The bound lies well under the 15 s settling time, so the test passes only if the stop cuts
    // the wait short.
    QVERIFY2(clock.elapsed() < 8000, QByteArray::number(clock.elapsed()));
    QStringList texts;
    for (const EvseRolvValidationStatus& s : r.statuses)
        texts << s.msg;
    const int at = texts.indexOf(QStringLiteral("Stop Validation was pressed."));
    // Rules out both a missing message (-1) and one at the very start, since "Running test 1 / 1"
    // has to come before it.
    QVERIFY(at > 0);
    // Compares everything from the stop message to the end, so any further status after the stop
    // fails the test.
    QCOMPARE(texts.mid(at), (QStringList{"Stop Validation was pressed.", "2: Stop Validation was pressed.", ""}));
    QCOMPARE(bench->call([&](FakeEvseBench& e) { return e.dutMetrology.acquisitionsStarted(); }), 0);
}

// A model of "../x" joined to the output folder unchanged would put the results next to that
// folder instead of in it. The test looks for exactly one CSV file below the folder, whatever its
// name, and for nothing at the outside path.
void TestEvseValidation::instrumentNamesStayInTheOutputFolder()
{
    bench->call([&](FakeEvseBench& e) { e.dutMetrology.setCalibration(calibration(QStringLiteral("../x"))); });
    const Run r = run(params({point(240, 10, 1, 1)}), {});
    QCOMPARE(r.statuses.last().msg, QStringLiteral("Done"));
    QStringList files;
    QDirIterator it(out->path(), {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    QCOMPARE(files.size(), 1);
    QVERIFY(!QFileInfo::exists(QDir(out->path()).filePath(QStringLiteral("../x-W7-1"))));
    // The file itself still names the model as the instrument gave it.
    QFile file(files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Skips the line with the column names; the next one holds the values.
    file.readLine();
    QVERIFY(file.readLine().contains(",Orvane,../x,W7-1,"));
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc file has to be included
// after it.
KELM_TEST_GUILESS_MAIN(TestEvseValidation)
#include "tst_evsevalidation.moc"
