/*
 * Starts Kelmworks and Kelmremote as child processes with the driver plug-in loaded, and gathers
 * what went wrong into one list so that a failing run shows its problems together. initTestCase()
 * first reads the build's paths, on which both tests rest. tour() combines the exit state, the
 * verdict, leftover processes, the logs and both output streams. resources() collects resource
 * paths from the sources, hands them to the driver in a file and traces each unresolved one back
 * to the places that name it. Settings travel to the child in environment variables, and the
 * driver's result comes back in verdict.json.
 */
#include "ProcessTable.h"
#include "ProgramRun.h"
#include "ResourcePathScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

// Runs the built programs as a user starts them, driven from inside by the
// generic plug-in of this folder, and judges them from the outside: exit
// code, standard output and error, the log files and the plug-in's verdict.
class tst_ProgramStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tour();
    void resources_data();
    void resources();

private:
    // Points the program at the driver plug-in in `mode`; the verdict goes
    // to the run's "verdict.json".
    void useDriver(ProgramRun& run, const QString& mode) const;
    static QJsonObject readVerdict(const ProgramRun& run);
    // The verdict's own failures, or why there is no final verdict.
    static QStringList verdictProblems(const QJsonObject& verdict);
    static QStringList exitProblems(const ProgramRun& run, const QString& name);

    // Filled by initTestCase() from the ini file. pluginRoot is the folder above generic/, and
    // sourceRoot the one above src/ and resources/.
    QString kelmworks;
    QString kelmremote;
    QString pluginRoot;
    QString sourceRoot;
};

namespace {

// Lines that show a broken connection, a missing picture or resource.
const char* const faultMarks[] = {"Cannot queue arguments", "QObject::connect", "Could not create pixmap",
                                  "Cannot open file ':/"};

// The lines of `text` with a fault mark, as "source: line"; lines that
// `known` already holds are left out.
QStringList faultLines(const QByteArray& text, const QString& source, const QByteArray& known = QByteArray())
{
    QStringList lines;
    const QList<QByteArray> all = text.split('\n');
    for (const QByteArray& line : all) {
        for (const char* mark : faultMarks) {
            // The trimmed line is sought as a substring of `known`, so it is also left out when
            // the log holds it with more text in front. The default empty `known` leaves nothing
            // out.
            if (line.contains(mark) && !known.contains(line.trimmed())) {
                lines << QStringLiteral("%1: %2").arg(source, QString::fromUtf8(line.trimmed()));
                // One entry for each line, however many marks it has: "QObject::connect: Cannot
                // queue arguments" holds two.
                break;
            }
        }
    }
    return lines;
}

} // namespace

void tst_ProgramStart::initTestCase()
{
    // Taken from the test executable's folder, so the working directory does not matter.
    const QString ini = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("programstart-paths.ini"));
    QVERIFY2(QFileInfo::exists(ini), qPrintable(ini + QStringLiteral(" is missing; configure the build again")));
    // Plain "key=value" lines: a path is taken as it is.
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> paths;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The cut is at the first '=', so a path may contain more of them: "a=/x=y" gives the key
        // "a" and the value "/x=y". Lines with no '=' or with nothing before it are passed over.
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            paths.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    // A missing key gives an empty string; for the two programs the isFile() check below then
    // fails.
    kelmworks = paths.value(QStringLiteral("kelmworks"));
    kelmremote = paths.value(QStringLiteral("kelmremote"));
    pluginRoot = paths.value(QStringLiteral("pluginRoot"));
    sourceRoot = paths.value(QStringLiteral("sourceRoot"));
    // Qt looks for generic plug-ins in the "generic" subfolder of a plug-in path, so the driver
    // has to lie there for pluginRoot to work as QT_PLUGIN_PATH.
    const QString driver = QDir(pluginRoot).filePath(QStringLiteral("generic/libkelm_startup_driver.so"));
    for (const QString& file : {kelmworks, kelmremote, driver})
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file + QStringLiteral(" is not built")));
    const QString folder = QFileInfo(kelmworks).path();
    for (const char* plugin : {"libPellory.so", "libTarnwick.so"})
        QVERIFY2(QFileInfo::exists(QDir(folder).filePath(QLatin1String(plugin))),
                 qPrintable(QStringLiteral("%1 is not built beside Kelmworks").arg(QLatin1String(plugin))));
}

void tst_ProgramStart::useDriver(ProgramRun& run, const QString& mode) const
{
    // Qt itself loads the driver at start-up through these first two variables. They have to be
    // set before run.run(), as a child gets its environment when it starts.
    run.setVariable(QStringLiteral("QT_PLUGIN_PATH"), pluginRoot);
    run.setVariable(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("kelmstartupdriver"));
    run.setVariable(QStringLiteral("KELM_STARTUP_MODE"), mode);
    run.setVariable(QStringLiteral("KELM_STARTUP_REPORT"), run.file(QStringLiteral("verdict.json")));
}

QJsonObject tst_ProgramStart::readVerdict(const ProgramRun& run)
{
    QFile file(run.file(QStringLiteral("verdict.json")));
    // A file that cannot be opened and one that holds no JSON object both end as an empty object,
    // which verdictProblems() reports as a missing verdict.
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QStringList tst_ProgramStart::verdictProblems(const QJsonObject& verdict)
{
    QStringList problems;
    // VerdictFile writes its fixed keys even before the first step, so an empty object cannot come
    // from a report that was written and parsed.
    if (verdict.isEmpty())
        return {QStringLiteral("the driver wrote no verdict (was the plug-in loaded?)")};
    // The last name in the list is the last step that ended; the script stopped somewhere after
    // it.
    if (!verdict.value(QStringLiteral("finished")).toBool()) {
        QStringList done;
        const QJsonArray steps = verdict.value(QStringLiteral("steps")).toArray();
        for (const QJsonValue& s : steps)
            done << s.toObject().value(QStringLiteral("name")).toString();
        problems << QStringLiteral("the driver's script did not finish; steps done: ")
                        + done.join(QStringLiteral(" | "));
    }
    const QJsonArray failures = verdict.value(QStringLiteral("failures")).toArray();
    for (const QJsonValue& f : failures)
        problems << QStringLiteral("driver: ") + f.toString();
    return problems;
}

QStringList tst_ProgramStart::exitProblems(const ProgramRun& run, const QString& name)
{
    QStringList problems;
    // The order matters: QProcess also counts a killed program as crashed, so the deadline is
    // asked first. The exit code means something only after a normal exit, so it comes last.
    if (run.timedOut)
        problems << QStringLiteral("%1 did not end within the deadline and was killed").arg(name);
    else if (run.exitStatus != QProcess::NormalExit)
        problems << QStringLiteral("%1 crashed").arg(name);
    else if (run.exitCode != 0)
        problems << QStringLiteral("%1 ended with code %2").arg(name).arg(run.exitCode);
    return problems;
}

void tst_ProgramStart::tour()
{
    ProgramRun run;
    QVERIFY(run.isValid());
    useDriver(run, QStringLiteral("tour"));
    const QString witness = run.file(QStringLiteral("kelmremote-shown.txt"));
    run.setVariable(QStringLiteral("KELM_STARTUP_WITNESS"), witness);
    QVERIFY2(run.run(kelmworks, 45000), qPrintable(run.startError));
    qInfo("Kelmworks ran %lld ms", run.elapsedMs);

    // From here on problems are collected rather than asserted one by one, so a crash does not
    // hide the faults in the logs, and a leftover Kelmremote is still ended.
    QStringList problems = exitProblems(run, QStringLiteral("Kelmworks"));
    const QJsonObject verdict = readVerdict(run);
    problems << verdictProblems(verdict);
    const QJsonArray steps = verdict.value(QStringLiteral("steps")).toArray();
    for (const QJsonValue& s : steps)
        qInfo("  %5lld ms  %s", static_cast<qint64>(s.toObject().value(QStringLiteral("ms")).toDouble()),
              qPrintable(s.toObject().value(QStringLiteral("name")).toString()));
    const QJsonArray notes = verdict.value(QStringLiteral("notes")).toArray();
    for (const QJsonValue& n : notes)
        qInfo("  note: %s", qPrintable(n.toString()));

    // A Kelmremote that outlived the tour is ended here, and is a fault.
    const QByteArray homeEntry = "HOME=" + QFile::encodeName(run.variable(QStringLiteral("HOME")));
    // The run's HOME goes into the search beside the program's path, to tell this run's Kelmremote
    // from one started elsewhere.
    const QList<qint64> left = ProcessTable::find(kelmremote, homeEntry);
    for (const qint64 pid : left) {
        // SIGKILL cannot be caught or ignored, so a hanging process ends too.
        ProcessTable::sendSignal(pid, SIGKILL);
        problems << QStringLiteral("Kelmremote (pid %1) was still running after the tour").arg(pid);
    }

    // The per-user data folder of Kelmworks (AppDataLocation) holds Logs/.
    const QDir logs(QDir(run.variable(QStringLiteral("XDG_DATA_HOME"))).filePath(QStringLiteral("Kelmworks/Logs")));
    const QStringList logFiles = logs.entryList({QStringLiteral("Log*.log")}, QDir::Files, QDir::Name);
    if (logFiles.isEmpty())
        problems << QStringLiteral("no log file in ") + logs.path();
    // The text of all log files joined: it filters standard output below, and the load and close
    // lines may stand in any of the files.
    QByteArray allLogs;
    for (const QString& name : logFiles) {
        QFile log(logs.filePath(name));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        allLogs += text;
        problems << faultLines(text, QStringLiteral("log ") + name);
    }
    // Not compared with the logs, so a fault written to both is listed under each source.
    problems << faultLines(run.standardError, QStringLiteral("stderr"));
    // Standard output repeats the log's lines; it also carries those of the
    // Kelmremote started from the tour.
    problems << faultLines(run.standardOutput, QStringLiteral("stdout"), allLogs);
    for (const char* loaded : {"Pellory .so loaded.", "Tarnwick .so loaded."}) {
        if (!allLogs.contains(loaded))
            problems << QStringLiteral("the log lacks \"%1\"").arg(QLatin1String(loaded));
    }
    // The \b keeps the match to a plain zero: "code:  0" passes, while "code: 10" and "code: 01"
    // do not.
    static const QRegularExpression closedWell(QStringLiteral("Closed with error code:\\s+0\\b"));
    if (!closedWell.match(QString::fromUtf8(allLogs)).hasMatch())
        problems << QStringLiteral("the log lacks \"Closed with error code: 0\"");

    if (!problems.isEmpty())
        qInfo("stderr of Kelmworks:\n%s", run.standardError.constData());
    QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
}

// Qt Test runs this after initTestCase(), so the program paths are already set; resources() then
// runs once for each row.
void tst_ProgramStart::resources_data()
{
    QTest::addColumn<QString>("program");
    // Kelmremote is a program of its own: its sources name its resources.
    QTest::addColumn<bool>("remoteSources");
    QTest::newRow("Kelmworks with its plug-ins") << kelmworks << false;
    QTest::newRow("Kelmremote") << kelmremote << true;
}

void tst_ProgramStart::resources()
{
    QFETCH(QString, program);
    QFETCH(bool, remoteSources);

    ResourcePathScanner scanner(sourceRoot);
    scanner.scan({QStringLiteral("src"), QStringLiteral("resources")});
    // The closing slash is part of the test: "src/remote/x.cpp" belongs to Kelmremote,
    // "src/remoteview/x.cpp" to Kelmworks.
    const auto isRemote = [](const QString& location) {
        return location.startsWith(QLatin1String("src/remote/"))
               || location.startsWith(QLatin1String("resources/remote/"));
    };
    // Maps each path to the places of this row's program that name it. A path named in the sources
    // of both programs is checked in both rows, each time with its own places.
    QMap<QString, QStringList> paths;
    const QMap<QString, QStringList>& all = scanner.paths();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        for (const QString& location : it.value()) {
            if (isRemote(location) == remoteSources)
                paths[it.key()].append(location);
        }
    }
    // Texts the scanner passed over are only logged; they do not fail the test.
    for (const ResourcePathScanner::Skip& skip : scanner.skipped()) {
        if (isRemote(skip.location) == remoteSources)
            qInfo("skipped %s at %s: %s", qPrintable(skip.text), qPrintable(skip.location), qPrintable(skip.reason));
    }
    // Without this, an empty scan would pass unnoticed, as 0 looked-up paths would equal 0
    // expected ones.
    QVERIFY2(!paths.isEmpty(), "no resource path found in the sources");

    ProgramRun run;
    QVERIFY(run.isValid());
    useDriver(run, QStringLiteral("resources"));
    const QString list = run.file(QStringLiteral("paths.txt"));
    QFile listFile(list);
    QVERIFY(listFile.open(QIODevice::WriteOnly));
    // One path to a line. Map keys are unique, so a path named in five places is looked up once,
    // and the driver's count can be compared with paths.size().
    listFile.write(paths.keys().join(QLatin1Char('\n')).toUtf8() + '\n');
    // Closing flushes the buffered text, so the list is complete on disk before the program
    // starts.
    listFile.close();
    run.setVariable(QStringLiteral("KELM_STARTUP_PATHS"), list);
    QVERIFY2(run.run(program, 25000), qPrintable(run.startError));
    qInfo("%s ran %lld ms; %d paths", qPrintable(QFileInfo(program).fileName()), run.elapsedMs, paths.size());

    const QJsonObject verdict = readVerdict(run);
    QStringList problems = verdictProblems(verdict) + exitProblems(run, QFileInfo(program).fileName());
    // Catches a driver that read only part of the list and so reported nothing missing. An absent
    // "checked" reads as 0, which fails too, since the list is not empty.
    if (verdict.value(QStringLiteral("checked")).toInt() != paths.size())
        problems << QStringLiteral("the driver looked up %1 of %2 paths")
                        .arg(verdict.value(QStringLiteral("checked")).toInt())
                        .arg(paths.size());
    const QJsonArray missing = verdict.value(QStringLiteral("missing")).toArray();
    for (const QJsonValue& m : missing) {
        const QString path = m.toString();
        problems << QStringLiteral("%1 does not resolve; named at %2")
                        .arg(path, paths.value(path).join(QStringLiteral(", ")));
    }
    // The program's error output is shown when the driver failed or did not finish; for unresolved
    // paths alone, the places listed above tell enough.
    if (!verdictProblems(verdict).isEmpty())
        qInfo("stderr of %s:\n%s", qPrintable(QFileInfo(program).fileName()), run.standardError.constData());
    QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
}

// The windows belong to the child processes, so the test itself gets by with a QCoreApplication.
QTEST_GUILESS_MAIN(tst_ProgramStart)
#include "tst_programstart.moc"
