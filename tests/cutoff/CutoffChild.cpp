/*
 * Runs one chosen work in a process that its parent can kill part-way, and reports progress as
 * lines on standard output. run() reads the stop settings and registers an SQLite hook, then hands
 * over to the work. Database works prepare their input first, call begin() to start counting SQL
 * statements and end with finish(), which prints the total. The hook acts at the chosen statement,
 * either waiting there or interrupting a search build. Preferences and export works count no
 * statements and go through repeat() instead, which runs rounds until killed or until the given
 * number is reached.
 */
#include "CutoffChild.h"

#include "CutoffFixtures.h"
#include "app/KelmPreferencesFile.h"
#include "database/DatabaseHandle.h"
#include "exports/plugin-api/I_Pellory.h"
#include "import/VorelDataImporter.h"
#include "support/SearchMakingPieces.h"
#include "support/instrument/FakeInstrumentIdentity.h"
#include "support/instrument/FakeInstrumentOnThread.h"
#include "support/sync/SyncFixtures.h"
#include "sync/device/DBVorelSyncHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <sqlite3.h>
#include <sys/prctl.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// --- Progress lines ---------------------------------------------------------

void say(const QByteArray& line)
{
    const QByteArray text = line + '\n';
    // write(2) at once: a line is whole even when the process dies after it.
    ssize_t done = 0;
    // write() may take only part of the text, so the rest is sent in further turns. An error or a
    // zero result ends the attempt, and nothing is reported to the caller.
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.constData() + done, size_t(text.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

// Returns 2 so that a work can report and leave in one statement. No "done" line follows an error
// line.
int fail(const QString& text)
{
    say("error " + text.toUtf8());
    return 2;
}

// --- Statement count --------------------------------------------------------

std::atomic<bool> armed{false};
// Counters are atomic because the hook runs on whichever thread executes a statement. stopAt and
// pauseThere are plain, since run() sets them before any work starts.
std::atomic<qint64> statements{0};
// Counting starts at 1, so 0 never matches and the work runs to its end. Such a run prints the
// total, which bounds the useful stop numbers.
qint64 stopAt = 0;
bool pauseThere = false;
// A stopped making counts only its pieces' statements, and interrupts the
// one at `stopAt` through its connection as the program's stop does.
std::atomic<SqliteConnection*> stoppedMaker{nullptr};
std::atomic<bool> interrupted{false};

// SQLite calls this as a statement begins to run, and possibly again for trigger programs inside
// it, so the count can exceed the number of statements issued.
int onStatement(unsigned type, void*, void*, void*)
{
    if (type != SQLITE_TRACE_STMT || !armed.load())
        return 0;
    SqliteConnection* const maker = stoppedMaker.load();
    // In this mode the pause setting plays no part. The hook does not check which connection the
    // statement belongs to; the span during which makeSearchStopped() keeps counting armed decides
    // what is counted.
    if (maker) {
        if (++statements == stopAt) {
            // The flag goes up before the interrupt, so it is already set when the failing
            // statement returns to the builder.
            interrupted = true;
            maker->interrupt();
            say("interrupted " + QByteArray::number(stopAt));
        }
        return 0;
    }
    // The incremented value is kept in a local, so with several threads exactly one of them sees
    // the number equal to stopAt.
    const qint64 n = ++statements;
    if (n != stopAt)
        return 0;
    // The line goes out before the wait, which tells the parent that the statement has been
    // reached. Without the pause setting the work simply carries on. pause() returns after a
    // handled signal, hence the loop around it.
    say("at " + QByteArray::number(n));
    // The statement does not start: the parent kills the process here.
    while (pauseThere)
        ::pause();
    return 0;
}

// Has the form of an SQLite extension entry point and runs for each newly opened connection. Any
// result other than SQLITE_OK would make the opening fail.
int watchConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    // A connection holds one trace callback, so setting another one on it later would replace this
    // and end the counting there.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatement, nullptr);
    return SQLITE_OK;
}

// Called once the input is ready, so statements run during preparation do not shift the numbering.
// The counter is cleared before it is armed, and "ready" tells the parent that counting is on.
void begin()
{
    statements = 0;
    armed = true;
    say("ready");
}

// Disarms first, so the printed total stays fixed whatever statements run afterwards, for example
// while connections close.
int finish()
{
    armed = false;
    say("statements " + QByteArray::number(statements.load()));
    say("done");
    return 0;
}

// --- The works --------------------------------------------------------------

int importMeters(const QStringList& args)
{
    if (args.size() < 2)
        return fail(QStringLiteral("import needs the CSV file and kelm.db"));
    VorelDataImporter importer(args.at(1));
    // The CSV is read before begin(); only the statements of save() are numbered.
    const ErrorCodeString read = importer.getMetersFromCsv(args.at(0));
    if (read.errorCode != 0)
        return fail(read.toString());
    begin();
    const ErrorCodeString saved = importer.save();
    if (saved.errorCode != 0)
        return fail(saved.toString() + QLatin1Char(' ') + importer.getErrorList().join(QLatin1Char(';')));
    return finish();
}

// Result appears in no parameter, so callers must name it, while Read and Save are deduced from
// the lambdas. Read fetches all results from the source, and Save stores one at a time in the
// target.
template <class Result, class Read, class Save>
int saveResults(const QStringList& args, Read read, Save save)
{
    if (args.size() < 2)
        return fail(QStringLiteral("the result saves need the source database and kelm.db"));
    DatabaseHandle source(args.at(0), true);
    const QVector<Result> results = read(source);
    // The source is closed before counting starts, so the numbered statements belong to the saving
    // side.
    source.close();
    // Without this check an empty source would reach "done" without a single save.
    if (results.isEmpty())
        return fail(QStringLiteral("no results in the source"));
    // Constructed before begin(), so statements run by its constructor are not counted.
    DatabaseHandle db(args.at(1));
    begin();
    for (const Result& result : results) {
        const ErrorCodeString saved = save(db, result);
        if (saved.errorCode != 0)
            return fail(saved.toString());
    }
    return finish();
}

// A result's row made again while meter results are being ranked: the end
// time of the result whose row was filled last moved by an UPDATE, then
// that result deleted and a new one saved.
ErrorCodeString writeWhileRanked(DatabaseHandle& db)
{
    // A key of 0 stands for no row, both when the kind is not found and when no row is listed.
    const LocalSearch::Kind* results = SearchMakingPieces::kindTagged(QStringLiteral("mr"));
    const qint64 moved = results ? SearchMakingPieces::newestRowKey(db, *results) : 0;
    if (moved == 0)
        return ErrorCodeString(1, QStringLiteral("no meter result is listed"));
    ErrorCodeString r = SearchMakingPieces::moveRow(db, *results, moved, 0);
    // The newest row is looked up again because the move may have changed which row that is.
    const qint64 deleted = SearchMakingPieces::newestRowKey(db, *results);
    // Read before the deletion, since the new result takes its meter key and serial from this one.
    const MeterSequenceResult old = db.getMeterSequenceResult(deleted);
    // An error from the move takes precedence over an unreadable result, and either one stops the
    // function before anything is deleted.
    if (r.errorCode != 0 || old.recordKey == 0)
        return r.errorCode != 0 ? r : ErrorCodeString(1, QStringLiteral("the listed result cannot be read"));
    db.deleteMeterSequenceResult(deleted);
    Meter meter;
    meter.recordKey = old.meterKey;
    meter.meterSerial = old.meterSerial;
    MeterSequenceResult anew = SyncFixtures::result(meter, 5, 2);
    anew.sequenceResultId = QStringLiteral("{cut-result-anew}");
    anew.endTime = SearchMakingPieces::endTime(30);
    anew.startTime = anew.endTime.addSecs(-45);
    return db.saveMeterSequenceResult(anew);
}

// The search tables made a few items to a transaction, as the program
// makes them in the background, with writes as meter results' ranking
// begins (writeWhileRanked()), then meters saved one by one: each save
// commits kelm.db and its search file together.
int makeSearch(const QStringList& args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("the search tables need kelm.db"));
    DatabaseHandle db(args.at(0));
    begin();
    bool written = false;
    // The callback writes once, when the ranking of "mr" stands at 0 items. The written flag
    // guards against a second call with the same values, and the writes are counted too because
    // begin() has already run.
    const ErrorCodeString made = SearchMakingPieces::make(args.at(0), 3, [&](const QString& ranking, qint64 ranked) {
        if (ranking != QLatin1String("mr") || ranked != 0 || written)
            return ErrorCodeString();
        written = true;
        return writeWhileRanked(db);
    });
    if (made.errorCode != 0)
        return fail(made.toString());
    // If that moment never came, the run would have covered none of the writes made during
    // ranking, so it counts as a failure.
    if (!written)
        return fail(QStringLiteral("meter results were not ranked"));
    for (int i = 0; i < 20; ++i) {
        const ErrorCodeString saved = db.saveMeter(SyncFixtures::meter(QStringLiteral("CUT-%1").arg(i), i));
        if (saved.errorCode != 0)
            return fail(saved.toString());
    }
    return finish();
}

// The search tables made as makeSearch() makes them up to its writes, then
// stopped as the program stops its builder: statement n of the pieces from
// the first after meter results are made is interrupted (each piece first
// reads how far each kind is made), and no piece follows that one's end.
int makeSearchStopped(const QStringList& args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("the search tables need kelm.db"));
    DatabaseHandle db(args.at(0));
    bool written = false;
    bool counted = false;
    // begin() clears the counter and prints "ready", but counting is switched off again at once
    // and stays off until the wanted piece begins.
    begin();
    armed = false;
    const ErrorCodeString made = SearchMakingPieces::make(
        args.at(0), 3,
        [&](const QString& ranking, qint64 ranked) {
            // Once the interrupt has happened, this error tells the builder to stop, so no further
            // writes are made from here.
            if (interrupted.load())
                return ErrorCodeString(1, QStringLiteral("stopped"));
            // Stays true once set. It needs the writes to be done and the ranking to have moved
            // from "mr" to another kind.
            counted = counted || (written && ranking != QLatin1String("mr"));
            if (ranking != QLatin1String("mr") || ranked != 0 || written)
                return ErrorCodeString();
            written = true;
            return writeWhileRanked(db);
        },
        [&](SqliteConnection& maker, bool begins) {
            // The connection is published only between a piece's beginning and its end, and it is
            // stored before counting is armed, so the first counted statement already finds it.
            stoppedMaker = counted && begins ? &maker : nullptr;
            armed = counted && begins;
        });
    // After an interrupt an error is the expected outcome; without one it is a real failure. A
    // stop number beyond the last statement leaves the build to complete.
    if (made.errorCode != 0 && !interrupted.load())
        return fail(made.toString());
    if (!written)
        return fail(QStringLiteral("meter results were not ranked"));
    return finish();
}

int syncDevice(const QStringList& args)
{
    if (args.size() < 3)
        return fail(QStringLiteral("the sync needs the instrument's database, kelm.db and an address"));
    QFile file(args.at(0));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + args.at(0));
    // The same name and serial go to the fake instrument and to the worker's identity check, so
    // the two agree.
    const QString name = QStringLiteral("VOREL-BOARD");
    const QString serial = QStringLiteral("V-2001");
    FakeInstrument::installTestSuffix();
    // It answers from a thread of its own while this one runs the sync.
    FakeInstrumentOnThread fake(args.at(2));
    fake.call([&](FakeInstrument& f) { FakeInstrumentIdentity::install(f, name, serial); });
    fake.setDatabaseContent(file.readAll(), 65536);
    fake.setRecording(false);
    if (!fake.start())
        return fail(QStringLiteral("the fake instrument cannot listen on ") + args.at(2));

    auto* worker = new DBVorelSyncHandler(args.at(1), fake.address(), true, 0, {}, {}, QString());
    worker->setInstrumentIdentity(InstrumentIdentityCheck(name, serial));
    worker->setConnectTimeoutMs(3000);
    QEventLoop loop;
    QString failure;
    bool ended = false;
    // Progress below 100 percent is ignored. At 100 the message is the outcome: an empty text
    // means success, anything else is the failure.
    QObject::connect(worker, &DeviceSyncWorker::syncProgressUpdate, &loop,
                     [&](const QString& msg, double percent) {
                         if (percent < 100.0)
                             return;
                         ended = true;
                         failure = msg;
                         loop.quit();
                     });
    // Limits the wait to two minutes; the loop then ends with ended still false, which is reported
    // below.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    begin();
    worker->startWorker(false);
    // The final signal can arrive inside startWorker(). quit() has no effect on a loop that is not
    // yet running, so entering it then would wait for the timeout.
    if (!ended)
        loop.exec();
    // Statements run while the worker is torn down are left out of the count.
    armed = false;
    // The guarded pointer becomes null when the worker is destroyed. Events are processed until
    // then, for at most 2000 passes, so that the worker can go before the loop and the fake
    // instrument it was using.
    QPointer<QObject> guard(worker);
    worker->deleteLater();
    for (int i = 0; guard && i < 2000; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!ended)
        return fail(QStringLiteral("the sync did not end"));
    if (!failure.isEmpty())
        return fail(failure);
    return finish();
}

// Rounds of a work that alternates between two outcomes, until killed.
int repeat(int rounds, const std::function<QString(int round)>& work)
{
    QElapsedTimer timer;
    timer.start();
    say("ready");
    for (int round = 0; rounds == 0 || round < rounds; ++round) {
        const QString failure = work(round);
        if (!failure.isEmpty())
            return fail(failure);
    }
    say("elapsed " + QByteArray::number(timer.nsecsElapsed() / 1000));
    say("done");
    return 0;
}

int savePreferences(int rounds, const QStringList& args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("the preferences save needs the file"));
    const QString path = args.at(0);
    // Both sets are built once, before the clock starts. Even rounds write the first and odd
    // rounds the second.
    const KelmPreferences sets[2] = {CutoffFixtures::preferences(true), CutoffFixtures::preferences(false)};
    return repeat(rounds, [&](int round) {
        const ErrorCodeString written = KelmPreferencesFile::write(path, sets[round % 2]);
        return written.errorCode == 0 ? QString() : written.toString();
    });
}

int exportBilling(int rounds, const QStringList& args)
{
    if (args.size() < 2)
        return fail(QStringLiteral("the export needs the plug-in and the export folder"));
    QPluginLoader loader(args.at(0));
    // The cast gives null both when loading failed and when the plug-in lacks the interface, so
    // one check covers the two cases.
    auto* plugin = qobject_cast<I_Pellory*>(loader.instance());
    if (!plugin)
        return fail(QStringLiteral("cannot load the plug-in: ") + loader.errorString());
    plugin->initExporter();
    plugin->setSettings(QJsonObject{{QStringLiteral("csv"), QJsonObject{{QStringLiteral("fileFormat"),
                                                                         QStringLiteral("cutoff")}}}});
    plugin->exportDir = args.at(1);
    const auto rows = CutoffFixtures::exportRows();
    return repeat(rounds, [&](int round) {
        plugin->setData(CutoffFixtures::exportSerials(round % 2 == 1), rows);
        QString failure;
        // The lambda refers to this round's local failure text, so the connection must be removed
        // before the round returns.
        const auto link = QObject::connect(plugin, &I_Pellory::exportFinished,
                                           [&failure](const QString& err) { failure = err; });
        const bool exported = plugin->exportCsv();
        QObject::disconnect(link);
        // A false result without a message gets a general text. A message that arrives with a true
        // result still counts as a failure.
        if (!exported && failure.isEmpty())
            failure = QStringLiteral("the export failed");
        return failure;
    });
}

} // namespace

int CutoffChild::run(const QStringList& arguments)
{
    // Four fixed fields come first and the work's own arguments follow. For example, "import 12 1
    // 0 meters.csv kelm.db" waits at the twelfth statement of the save.
    if (arguments.size() < 4)
        return fail(QStringLiteral("usage: <work> <stop at> <pause> <rounds> [arguments]"));
    const QString work = arguments.at(0);
    // Text that is not a number becomes 0, which means no stop here and endless rounds in the
    // field below.
    stopAt = arguments.at(1).toLongLong();
    pauseThere = arguments.at(2) == QLatin1String("1");
    const int rounds = arguments.at(3).toInt();
    const QStringList args = arguments.mid(4);
    // A child waiting at its statement goes with a parent that ended early.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Affects only connections opened afterwards, so it must come before any work opens a
    // database. The cast fits the general function type that SQLite expects.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchConnection));

    if (work == QLatin1String("import"))
        return importMeters(args);
    if (work == QLatin1String("result"))
        return saveResults<MeterSequenceResult>(
            args, [](DatabaseHandle& db) { return CutoffFixtures::meterResults(db); },
            [](DatabaseHandle& db, const MeterSequenceResult& r) { return db.saveMeterSequenceResult(r); });
    if (work == QLatin1String("site"))
        return saveResults<MeterStationSequenceResult>(
            args, [](DatabaseHandle& db) { return CutoffFixtures::siteResults(db); },
            [](DatabaseHandle& db, const MeterStationSequenceResult& r) {
                return db.saveMeterStationSequenceResult(r);
            });
    if (work == QLatin1String("sync"))
        return syncDevice(args);
    // This work and "export" use the rounds and ignore the stop and pause fields, because they
    // never arm the counter. The database works do the reverse.
    if (work == QLatin1String("prefs"))
        return savePreferences(rounds, args);
    if (work == QLatin1String("export"))
        return exportBilling(rounds, args);
    if (work == QLatin1String("search"))
        return makeSearch(args);
    if (work == QLatin1String("searchstop"))
        return makeSearchStopped(args);
    return fail(QStringLiteral("unknown work ") + work);
}
