/*
 * Checks that the connections between KelmCore and a main window carry requests, answers and
 * published state across two threads. One core and one window double serve the whole run:
 * initTestCase wires and starts them, cleanupTestCase shuts the core down. A request leaves as a
 * window signal, runs in the core, and its callback fills a Reply in the test thread, where the
 * test waits by spinning the event loop. Qt Test runs the slots in declaration order, and that
 * matters here: the first test counts the start-up's single preferences message, and the second
 * stops the status timer for those after it.
 */
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/app/FakeMainWindow.h"

#include <QDir>
#include <QJsonDocument>
#include <QThread>

#include <memory>
#include <QtTest>

// Gives the tests their reach into the core's snapshot flag and status timer. The flag is read and
// written with load() and store(), so the test thread may poll it while the core runs; the timer
// has to be stopped in the core's own thread, so callers queue that call to the core.
struct KelmCoreTestAccess
{
    static bool snapshotInFlight(const KelmCore& core) { return core.snapshotInFlight.load(); }
    static void setSnapshotInFlight(KelmCore& core) { core.snapshotInFlight.store(true); }
    static void stopStateMachine(KelmCore& core) { core.stateMachineTimer.stop(); }
};

namespace {

// Keeps what an answer callback delivered. The callbacks hold a reference to it, so a Reply has to
// stay alive until its answer has arrived.
struct Reply
{
    bool arrived = false;
    ErrorCodeString result;
    QThread* thread = nullptr;
    void take(const ErrorCodeString& r)
    {
        arrived = true;
        result = r;
        // Taken inside the callback, so it names the thread that delivered the answer and not the
        // one that sent the request.
        thread = QThread::currentThread();
    }
};

// Compact form without line breaks, because the result is searched for as a piece of a single log
// line.
QString jsonText(const DeviceId& id)
{
    return QString::fromUtf8(QJsonDocument(id.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace

// The core runs in its own thread as in the program; the window's double
// lives in the test thread, so every request and every answer is queued.
class TestCoreWiring : public QObject
{
    Q_OBJECT

    KelmCore* core = nullptr;
    FakeMainWindow window;
    // No scan runs in this class, so the core does not know this board and device requests end in
    // a refusal. The type matters too: being a Vorel, it passes the type check of Vorel requests
    // and fails that of the other families.
    const DeviceId id{OrvaneDevice::VOREL, QStringLiteral("VR-3"), QStringLiteral("SN-60-5-1"),
                      QStringLiteral("127.60.5.1")};

private slots:
    void initTestCase()
    {
        // Has to come before the first queued emission: Qt can copy arguments into a queued call
        // only when their types are registered, and drops the call with a warning otherwise.
        registerKelmCoreMetaTypes();
        // Removes preferences saved by an earlier run before the core is created, since the first
        // test expects the default user name.
        QDir(KelmCore::appDataPath()).removeRecursively();
        core = new KelmCore();
        // Wired before the worker starts, because the start-up publishes the preferences once and
        // a signal emitted without a receiver is lost.
        wireCoreToMainWindow(core, &window);
        // The spy is in place before startWorker, so an initialization that finishes quickly is
        // still recorded.
        QSignalSpy initialized(core, &ThreadedWorker::initialized);
        core->startWorker(false);
        QVERIFY(initialized.wait(20000));
        // The later comparisons with the current thread prove a crossing only if the core lives
        // elsewhere; with one shared thread they would hold for direct calls as well.
        QVERIFY(core->thread() != QThread::currentThread());
    }

    void cleanupTestCase()
    {
        QVERIFY(KelmCore::shutDownAndWait(core, 10000));
        // Objects released with deleteLater wait for an event loop to delete them. None runs after
        // this point in the test, so their deletion is forced here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void coreSignalsReachTheWindow()
    {
        // The start-up publishes the preferences.
        QTRY_COMPARE(window.preferences.size(), 1);
        QCOMPARE(window.preferences.first().userName, KelmPreferences().userName);

        // Counted relative to the present value, since updates may have arrived before this test
        // began.
        const int databaseUpdates = window.databaseUpdates;
        // The lambda is queued to the core's thread, so the signal is emitted from where the
        // program would emit it and has to cross back to the window.
        QMetaObject::invokeMethod(core, [this]() { emit core->databaseUpdated(); });
        QTRY_COMPARE(window.databaseUpdates, databaseUpdates + 1);
    }

    // The acknowledgement runs in the window's thread after the window took
    // the snapshot.
    void snapshotAcknowledgedAfterDelivery()
    {
        // Quiet the status loop so that only the snapshot sent here travels.
        QMetaObject::invokeMethod(core, [this]() { KelmCoreTestAccess::stopStateMachine(*core); },
                                  Qt::BlockingQueuedConnection);
        // A snapshot sent before the timer stopped may still be on its way. Its late
        // acknowledgement would clear the flag that is set below, so the test first waits until
        // the flag is down.
        QTRY_VERIFY(!KelmCoreTestAccess::snapshotInFlight(*core));
        struct Seen {
            bool taken = false;
            bool inFlightWhileTaken = false;
            QThread* takenIn = nullptr;
        };
        // Shared ownership, because a failing check returns from this function while
        // window.onStatus still holds the closure; a reference to a local would then dangle.
        const auto seen = std::make_shared<Seen>();
        KelmCore* watched = core;
        window.onStatus = [this, seen, watched]() {
            // The progress of 42 marks the snapshot sent by this test; others are passed over. The
            // value is exact in a double and is never computed with, so comparing for inequality
            // is sound. After the first match nothing is overwritten.
            if (seen->taken || window.statuses.last().scanProgress != 42.0)
                return;
            seen->taken = true;
            seen->inFlightWhileTaken = KelmCoreTestAccess::snapshotInFlight(*watched);
            seen->takenIn = QThread::currentThread();
        };
        KelmStatus sent;
        sent.scanProgress = 42.0;
        // The signal is emitted by hand, so the flag has to be raised by hand too. Both happen in
        // one step in the core's thread, flag first; in the other order the acknowledgement could
        // clear the flag before it was set and leave it up.
        QMetaObject::invokeMethod(core, [this, sent]() {
            KelmCoreTestAccess::setSnapshotInFlight(*core);
            emit core->systemStatusChanged(sent);
        });
        QTRY_VERIFY(seen->taken);
        // Takes the hook off the shared window so that statuses in later tests do not run it.
        window.onStatus = nullptr;
        QVERIFY(seen->inFlightWhileTaken);
        QCOMPARE(seen->takenIn, QThread::currentThread());
        // Polled and not checked at once: the window has taken the snapshot by now, but the
        // acknowledgement may still be to come.
        QTRY_VERIFY(!KelmCoreTestAccess::snapshotInFlight(*core));
    }

    // Each request reaches the slot that serves it, in the core's thread,
    // with its arguments, and the answer comes back to the window's thread.
    void requestsReachTheirSlots_data()
    {
        // The request and its slot are separate columns because two requests are served by slots
        // of another name: updateUnit by softwareUpdateDevice, and genGetMetCalibration by
        // genGetMetrologyCalibration.
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("slot");
        for (const char* name :
             {"dbSyncWithDevice", "loadItemsAndSequencesToVorel", "loadItemsAndSequencesToTrennic",
              "loadItemsAndSequencesToQuibex", "loadItemsAndSequencesToOmbrel3", "loadItemsAndSequencesToDallix",
              "fennickSetCtInfo", "fennickSetVtInfo", "vorelGotoIdleMode", "vorelGotoDriveMode",
              "vorelGotoPulseAlign", "vorelStartSequence", "vorelCancelSequence", "vorelSkipCurrentTest",
              "vorelRedoTest", "vorelSetMeterInfos", "vorelSetUserPrefs", "vorelSaveMeterSequenceResult",
              "vorelWaveformsGetNames", "vorelWaveformsRead", "vorelInfoReply", "vorelErrorReply",
              "vorelBoolReply", "vorelIntReply", "vorelDoubleReply", "vorelStringReply", "vorelMeterReadingsReply",
              "ombrel3InfoReply", "ombrel3ErrorReply", "ombrel3BoolReply", "ombrel3IntReply", "ombrel3DoubleReply",
              "ombrel3StringReply", "ombrel3CancelSequence", "ombrel3SetCtInfos", "ombrel3StartSequence"})
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(name);
        QTest::newRow("updateUnit") << "updateUnit" << "softwareUpdateDevice";
        QTest::newRow("genGetMetCalibration") << "genGetMetCalibration" << "genGetMetrologyCalibration";
    }

    void requestsReachTheirSlots()
    {
        QFETCH(QString, signal);
        QFETCH(QString, slot);
        FakeMainWindow& w = window;
        Reply reply;
        // Each emission hands a copy of this callback to the core. The copies share the one local
        // Reply, which the wait below keeps in scope until the answer comes.
        const eLambda cb = [&reply](ErrorCodeString r) { reply.take(r); };
        const QVector<int64_t> keys{7, 8};
        // The signals differ in their arguments, so each is wrapped in a closure without
        // parameters and looked up by the row's name. Requests that answer with a payload, such as
        // waveform names or a calibration, get a small adapter that drops the payload and passes
        // on the error, so one Reply fits them all.
        const QMap<QString, std::function<void()>> emitters = {
            {"dbSyncWithDevice", [&] { emit w.dbSyncWithDevice(id, true, cb); }},
            {"loadItemsAndSequencesToVorel", [&] { emit w.loadItemsAndSequencesToVorel(id, keys, keys, cb); }},
            {"loadItemsAndSequencesToTrennic", [&] { emit w.loadItemsAndSequencesToTrennic(id, keys, keys, cb); }},
            {"loadItemsAndSequencesToQuibex", [&] { emit w.loadItemsAndSequencesToQuibex(id, keys, keys, cb); }},
            {"loadItemsAndSequencesToOmbrel3", [&] { emit w.loadItemsAndSequencesToOmbrel3(id, keys, keys, cb); }},
            {"loadItemsAndSequencesToDallix", [&] { emit w.loadItemsAndSequencesToDallix(id, keys, keys, cb); }},
            {"updateUnit", [&] { emit w.updateUnit(id, cb); }},
            {"performNetworkSharedSync", [&] { emit w.performNetworkSharedSync(cb); }},
            {"migrateZEDRAData", [&] { emit w.migrateZEDRAData(QStringLiteral("/z.db"), cb); }},
            {"fennickSetCtInfo", [&] { emit w.fennickSetCtInfo(id, Ct(), 2, cb); }},
            {"fennickSetVtInfo", [&] { emit w.fennickSetVtInfo(id, Vt(), 2, cb); }},
            {"vorelGotoIdleMode", [&] { emit w.vorelGotoIdleMode(id, cb); }},
            {"vorelGotoDriveMode", [&] { emit w.vorelGotoDriveMode(id, "w", WfgSetup(), "s", cb); }},
            {"vorelGotoPulseAlign", [&] { emit w.vorelGotoPulseAlign(id, "w", WfgSetup(), "s", cb); }},
            {"vorelStartSequence", [&] { emit w.vorelStartSequence(id, Sequence(), cb); }},
            {"vorelCancelSequence", [&] { emit w.vorelCancelSequence(id, cb); }},
            {"vorelSkipCurrentTest", [&] { emit w.vorelSkipCurrentTest(id, cb); }},
            {"vorelRedoTest", [&] { emit w.vorelRedoTest(id, 1, 2, cb); }},
            {"vorelSetMeterInfos", [&] { emit w.vorelSetMeterInfos(id, QVector<Meter>(2), "s", cb); }},
            {"vorelSetUserPrefs", [&] { emit w.vorelSetUserPrefs(id, VorelPreferences(), cb); }},
            {"vorelSaveMeterSequenceResult", [&] { emit w.vorelSaveMeterSequenceResult(id, cb); }},
            {"vorelWaveformsGetNames",
             [&] { emit w.vorelWaveformsGetNames(id, [cb](ErrorCodeString r, QStringList) { cb(r); }); }},
            {"vorelWaveformsRead",
             [&] { emit w.vorelWaveformsRead(id, "w", [cb](ErrorCodeString r, QString) { cb(r); }); }},
            {"vorelInfoReply", [&] { emit w.vorelInfoReply(id, cb); }},
            {"vorelErrorReply", [&] { emit w.vorelErrorReply(id, cb); }},
            {"vorelBoolReply", [&] { emit w.vorelBoolReply(true, id, cb); }},
            {"vorelIntReply", [&] { emit w.vorelIntReply(4, id, cb); }},
            {"vorelDoubleReply", [&] { emit w.vorelDoubleReply(0.5, id, cb); }},
            {"vorelStringReply", [&] { emit w.vorelStringReply("r", id, cb); }},
            {"vorelMeterReadingsReply", [&] { emit w.vorelMeterReadingsReply(1, 2, 3, 4, 5, 6, id, cb); }},
            {"ombrel3InfoReply", [&] { emit w.ombrel3InfoReply(id, cb); }},
            {"ombrel3ErrorReply", [&] { emit w.ombrel3ErrorReply(id, cb); }},
            {"ombrel3BoolReply", [&] { emit w.ombrel3BoolReply(false, id, cb); }},
            {"ombrel3IntReply", [&] { emit w.ombrel3IntReply(4, id, cb); }},
            {"ombrel3DoubleReply", [&] { emit w.ombrel3DoubleReply(0.5, id, cb); }},
            {"ombrel3StringReply", [&] { emit w.ombrel3StringReply("r", id, cb); }},
            {"ombrel3CancelSequence", [&] { emit w.ombrel3CancelSequence(id, cb); }},
            {"ombrel3SetCtInfos", [&] { emit w.ombrel3SetCtInfos(id, JArray<Ct, 5>(), Complex(), cb); }},
            {"ombrel3StartSequence", [&] { emit w.ombrel3StartSequence(id, Sequence(), cb); }},
            {"genGetMetCalibration",
             [&] { emit w.genGetMetCalibration(id, [cb](ErrorCodeString r, MetCalibration_4_0_0) { cb(r); }); }},
        };
        // value() on an unknown name would return an empty function, and calling that throws; a
        // row without an emitter fails here with a clear message instead.
        QVERIFY(emitters.contains(signal));
        // Capturing starts before the request is sent, because the core may log from its own
        // thread at once.
        LogCapture log;
        emitters.value(signal)();
        QTRY_VERIFY(reply.arrived);
        QCOMPARE(reply.thread, QThread::currentThread());
        // The device requests refuse the unknown board (loads to another
        // family first refuse the type); the others answer that they are
        // not available yet.
        ErrorCodeString expected(10, QStringLiteral("Not available in this version"));
        // The expected refusal follows from the id being an unknown Vorel. For example,
        // loadItemsAndSequencesToDallix stops at the type with code 6,
        // loadItemsAndSequencesToVorel gets past it and ends with code 4, and ombrel3BoolReply
        // gives code 4 with its own text. The load branch has to leave out the Vorel load, or that
        // request would be expected to fail on its type.
        if (slot.startsWith(QLatin1String("loadItemsAndSequencesTo"))
            && slot != QLatin1String("loadItemsAndSequencesToVorel"))
            expected = ErrorCodeString(6, QStringLiteral("Wrong device type"));
        else if (slot.startsWith(QLatin1String("vorel")) || slot == QLatin1String("softwareUpdateDevice")
                 || slot == QLatin1String("genGetMetrologyCalibration") || slot == QLatin1String("dbSyncWithDevice")
                 || slot == QLatin1String("loadItemsAndSequencesToVorel"))
            expected = ErrorCodeString(4, QStringLiteral("Unknown devId"));
        else if (slot.startsWith(QLatin1String("fennick")))
            expected = ErrorCodeString(4, QStringLiteral("DevId must be a Fennick device"));
        else if (slot.startsWith(QLatin1String("ombrel3")))
            expected = ErrorCodeString(4, QStringLiteral("DevId must be a Ombrel3 device"));
        QCOMPARE(reply.result.errorCode, expected.errorCode);
        // Code 4 is shared by several refusals, so the text is what shows which check answered.
        QCOMPARE(reply.result.errorString, expected.errorString);
        // The sync gate refuses without a log line of its own.
        if (slot == QLatin1String("dbSyncWithDevice") || slot.startsWith(QLatin1String("loadItemsAndSequencesTo")))
            return;
        // The opening bracket ends the name, so a slot whose name merely begins the same way does
        // not match. Exactly one line is expected: a request connected twice would run and log
        // twice.
        QStringList lines = log.messages().filter(QStringLiteral("KelmCore::") + slot + QLatin1Char('('));
        QCOMPARE(lines.size(), 1);
        if (signal != QLatin1String("performNetworkSharedSync") && signal != QLatin1String("migrateZEDRAData"))
            QVERIFY2(lines.first().contains(jsonText(id)), qPrintable(lines.first()));
    }

    void preferencesAndPromptRequests()
    {
        Reply prefsReply;
        KelmPreferences prefs;
        prefs.userName = QStringLiteral("Wired User");
        prefs.phaseBColor = 3;
        // The window already holds the start-up's message, so the test looks for one more than
        // before.
        const int before = window.preferences.size();
        emit window.setNewPreferences(prefs, [&](ErrorCodeString r) { prefsReply.take(r); });
        QTRY_VERIFY(prefsReply.arrived);
        QCOMPARE(prefsReply.result.errorCode, 0);
        // The answer and the published preferences are separate deliveries, so each is waited for
        // on its own.
        QTRY_COMPARE(window.preferences.size(), before + 1);
        QCOMPARE(window.preferences.last().userName, QStringLiteral("Wired User"));
        QCOMPARE(window.preferences.last().phaseBColor, 3);

        // No prompt is pending: each answer is refused by its own slot.
        const QVector<QPair<std::function<void(eLambda)>, QString>> answers = {
            {[this](eLambda cb) { emit window.continuePressed(cb); }, QStringLiteral("Not expecting continue signal")},
            {[this](eLambda cb) { emit window.infoPopupClosed(cb); }, QStringLiteral("No info popup to close")},
            {[this](eLambda cb) { emit window.errorPopupClosed(cb); }, QStringLiteral("No error popup to close")},
            {[this](eLambda cb) { emit window.yesNoPopupClosed(true, cb); }, QStringLiteral("Not expecting a boolean")},
        };
        // The four refusals share code 5 and differ in their text. Two prompt requests wired to
        // each other's slots would therefore fail on the string, not on the code.
        for (const auto& answer : answers) {
            // A fresh Reply for each pass: arrived has to start false, or the wait would end on
            // the previous answer.
            Reply reply;
            answer.first([&reply](ErrorCodeString r) { reply.take(r); });
            QTRY_VERIFY(reply.arrived);
            QCOMPARE(reply.result.errorCode, 5);
            QCOMPARE(reply.result.errorString, answer.second);
        }
    }

    // Counts receivers directly, which also covers requests that no other test here sends. With
    // none, a request would go unanswered; with two, it would be carried out twice. The end of the
    // test then sends two unserved requests to confirm that nothing comes back.
    void connections()
    {
        // Exactly one receiver for each connected request.
        for (const char* signal :
             {SIGNAL(setNewPreferences(KelmPreferences, eLambda)), SIGNAL(beginDeviceScan(QVector<QString>, eLambda)),
              SIGNAL(forgetDevice(DeviceId, eLambda)), SIGNAL(clearFullSyncPopupFlag(DeviceId)),
              SIGNAL(dbSyncWithDevice(DeviceId, bool, eLambda)), SIGNAL(continuePressed(eLambda)),
              SIGNAL(yesNoPopupClosed(bool, eLambda)), SIGNAL(genGetMetCalibration(DeviceId, ErrorMetCalibrationLambda)),
              SIGNAL(ombrel3SetCtInfos(DeviceId, JArray<Ct, 5>, Complex, eLambda)),
              // The calibration and validation dialogs' requests.
              SIGNAL(standardValidationStart(StandardValidationParams, eLambda)),
              SIGNAL(standardValidationStop(eLambda)), SIGNAL(standardValidationUserInput(bool, eLambda)),
              SIGNAL(trFlukeCalibrationStart(TrFlukeCalibrationParams, eLambda)),
              SIGNAL(trFlukeCalibrationStop(eLambda)), SIGNAL(trFlukeCalibrationUserInput(bool, eLambda)),
              SIGNAL(vrRdCalibrationStart(VorelToRdCalibrationParams, eLambda)), SIGNAL(vrRdCalibrationStop(eLambda)),
              SIGNAL(vrRdCalibrationUserInput(bool, eLambda)),
              SIGNAL(evseRolvCalibrationStart(EvseRolvCalibrationParams, eLambda)),
              SIGNAL(evseRolvCalibrationStop(eLambda)), SIGNAL(evseRolvCalibrationUserInput(bool, eLambda)),
              SIGNAL(evseRolvValidationStart(EvseRolvValidationParams, eLambda)),
              SIGNAL(evseRolvValidationStop(eLambda)), SIGNAL(evseRolvValidationUserInput(bool, eLambda)),
              SIGNAL(evseSarnCalibrationStart(EvseSarnCalibrationParams, eLambda)),
              SIGNAL(evseSarnCalibrationStop(eLambda)), SIGNAL(evseSarnCalibrationUserInput(bool, eLambda))})
            QVERIFY2(window.receiverCount(signal) == 1, signal);
        // The window's signals that the core does not serve reach nothing.
        for (const char* signal :
             {SIGNAL(setNewTags(KelmTags)), SIGNAL(refreshDB()), SIGNAL(aboutToClose()),
              SIGNAL(vorelWaveformsWrite(DeviceId, QString, QString, eLambda)),
              SIGNAL(vorelContinueReply(DeviceId, eLambda)), SIGNAL(migrateFennickTesterDB(QString, eLambda)),
              SIGNAL(migrateFennickTesterDBError(ErrorCodeString))})
            QVERIFY2(window.receiverCount(signal) == 0, signal);

        LogCapture log;
        Reply reply;
        emit window.vorelWaveformsWrite(id, "w", "data", [&reply](ErrorCodeString r) { reply.take(r); });
        emit window.vorelContinueReply(id, [&reply](ErrorCodeString r) { reply.take(r); });
        // A request that is served, sent after them, arrives first or alone.
        Reply marker;
        // Serves as a fence in place of a fixed delay. Calls queued from one thread to the same
        // receiver run in the order they were posted, so once this answer is in, a handler of the
        // two earlier requests would have had its turn. A refusal is enough, since arrival is what
        // counts.
        emit window.vorelInfoReply(id, [&marker](ErrorCodeString r) { marker.take(r); });
        QTRY_VERIFY(marker.arrived);
        QVERIFY(!reply.arrived);
        QVERIFY(!log.contains(QStringLiteral("vorelWaveformsWrite")));
        QVERIFY(!log.contains(QStringLiteral("vorelContinueReply")));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
KELM_TEST_GUILESS_MAIN(TestCoreWiring)
#include "tst_core_wiring.moc"
