#include "app/KelmCoreWiring.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

QString summary(const DeviceId& id) { return id.deviceIp; }
QString summary(const QString& s) { return s; }
QString summary(const QVector<QString>& v) { return QStringList(v.toList()).join(QLatin1Char(',')); }
QString summary(const QVector<int64_t>& v) { return QStringLiteral("keys:%1").arg(v.size()); }
QString summary(const QVector<Meter>& v) { return QStringLiteral("meters:%1").arg(v.size()); }
QString summary(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
QString summary(int32_t i) { return QString::number(i); }
QString summary(double d) { return QString::number(d); }
template <typename T>
QString summary(const T&)
{
    return QStringLiteral("value");
}

// What a request's callback received, and in which thread.
struct Reply
{
    struct State
    {
        int calls = 0;
        ErrorCodeString result;
        QString payload;
        QThread* thread = nullptr;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    void take(const ErrorCodeString& e, const QString& payload) const
    {
        ++state->calls;
        state->result = e;
        state->payload = payload;
        state->thread = QThread::currentThread();
    }
    eLambda callback() const
    {
        const Reply self = *this;
        return [self](ErrorCodeString e) { self.take(e, QString()); };
    }
};

using Emitter = std::function<void(u_MainWindow*, const Reply&)>;

} // namespace

Q_DECLARE_METATYPE(Emitter)

// The core as the window sees it: the same request slots, run in a thread of
// its own; each records its call and answers like the core does, posted to
// the requester's thread with the requester as context.
class CoreDouble : public QObject
{
    Q_OBJECT

public:
    struct Call
    {
        QString slot;
        QStringList args;
        QThread* thread = nullptr;
    };

    void snapshotDelivered() { ++delivered; }

    QVector<Call> calls;
    QAtomicInt delivered;
    ErrorCodeString answerWith{4, QStringLiteral("Unknown devId")};

signals:
    void systemStatusChanged(KelmStatus status);
    void userPrefChanged(KelmPreferences prefs);
    void databaseUpdated();

public slots:
    void setUserPreferences(KelmPreferences a0, eLambda cb)
    {
        record("setUserPreferences", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void setScanLists(QStringList a0, QStringList a1, eLambda cb)
    {
        record("setScanLists", QStringList{a0.join(QLatin1Char(',')), a1.join(QLatin1Char(','))});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void scanForDevices(QVector<QString> a0, eLambda cb)
    {
        record("scanForDevices", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void forgetDevice(DeviceId a0, eLambda cb)
    {
        record("forgetDevice", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void dbSyncWithDevice(DeviceId a0, bool a1, eLambda cb)
    {
        record("dbSyncWithDevice", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void clearFullSyncPopupFlag(DeviceId a0) { record("clearFullSyncPopupFlag", QStringList{summary(a0)}); }
    void loadItemsAndSequencesToVorel(DeviceId a0, QVector<int64_t> a1, QVector<int64_t> a2, eLambda cb)
    {
        record("loadItemsAndSequencesToVorel", QStringList{summary(a0), summary(a1), summary(a2)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void loadItemsAndSequencesToTrennic(DeviceId a0, QVector<int64_t> a1, QVector<int64_t> a2, eLambda cb)
    {
        record("loadItemsAndSequencesToTrennic", QStringList{summary(a0), summary(a1), summary(a2)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void loadItemsAndSequencesToQuibex(DeviceId a0, QVector<int64_t> a1, QVector<int64_t> a2, eLambda cb)
    {
        record("loadItemsAndSequencesToQuibex", QStringList{summary(a0), summary(a1), summary(a2)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void loadItemsAndSequencesToOmbrel3(DeviceId a0, QVector<int64_t> a1, QVector<int64_t> a2, eLambda cb)
    {
        record("loadItemsAndSequencesToOmbrel3", QStringList{summary(a0), summary(a1), summary(a2)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void loadItemsAndSequencesToDallix(DeviceId a0, QVector<int64_t> a1, QVector<int64_t> a2, eLambda cb)
    {
        record("loadItemsAndSequencesToDallix", QStringList{summary(a0), summary(a1), summary(a2)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void softwareUpdateDevice(DeviceId a0, eLambda cb)
    {
        record("softwareUpdateDevice", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void dbSyncWithNetwork(eLambda cb)
    {
        record("dbSyncWithNetwork", QStringList{});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void migrateZedraData(QString a0, eLambda cb)
    {
        record("migrateZedraData", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void fennickSetCtInfo(DeviceId a0, Ct a1, int32_t a2, eLambda cb)
    {
        record("fennickSetCtInfo", QStringList{summary(a0), summary(a1), summary(a2)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void fennickSetVtInfo(DeviceId a0, Vt a1, int32_t a2, eLambda cb)
    {
        record("fennickSetVtInfo", QStringList{summary(a0), summary(a1), summary(a2)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelGotoIdleMode(DeviceId a0, eLambda cb)
    {
        record("vorelGotoIdleMode", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelGotoDriveMode(DeviceId a0, QString a1, WfgSetup a2, QString a3, eLambda cb)
    {
        record("vorelGotoDriveMode", QStringList{summary(a0), summary(a1), summary(a2), summary(a3)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelGotoPulseAlign(DeviceId a0, QString a1, WfgSetup a2, QString a3, eLambda cb)
    {
        record("vorelGotoPulseAlign", QStringList{summary(a0), summary(a1), summary(a2), summary(a3)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelStartSequence(DeviceId a0, Sequence a1, eLambda cb)
    {
        record("vorelStartSequence", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelCancelSequence(DeviceId a0, eLambda cb)
    {
        record("vorelCancelSequence", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelSkipCurrentTest(DeviceId a0, eLambda cb)
    {
        record("vorelSkipCurrentTest", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelRedoTest(DeviceId a0, int32_t a1, int32_t a2, eLambda cb)
    {
        record("vorelRedoTest", QStringList{summary(a0), summary(a1), summary(a2)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelSetMeterInfos(DeviceId a0, QVector<Meter> a1, QString a2, eLambda cb)
    {
        record("vorelSetMeterInfos", QStringList{summary(a0), summary(a1), summary(a2)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelSetUserPrefs(DeviceId a0, VorelPreferences a1, eLambda cb)
    {
        record("vorelSetUserPrefs", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelSaveMeterSequenceResult(DeviceId a0, eLambda cb)
    {
        record("vorelSaveMeterSequenceResult", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelWaveformsGetNames(DeviceId a0, ErrorStringListLambda cb)
    {
        record("vorelWaveformsGetNames", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result, QStringList{QStringLiteral("payload")}); }, bool(cb));
    }
    void vorelWaveformsRead(DeviceId a0, QString a1, ErrorStringLambda cb)
    {
        record("vorelWaveformsRead", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result, QStringLiteral("payload")); }, bool(cb));
    }
    void vorelInfoReply(DeviceId a0, eLambda cb)
    {
        record("vorelInfoReply", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelErrorReply(DeviceId a0, eLambda cb)
    {
        record("vorelErrorReply", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelBoolReply(bool a0, DeviceId a1, eLambda cb)
    {
        record("vorelBoolReply", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelIntReply(int32_t a0, DeviceId a1, eLambda cb)
    {
        record("vorelIntReply", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelDoubleReply(double a0, DeviceId a1, eLambda cb)
    {
        record("vorelDoubleReply", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelStringReply(QString a0, DeviceId a1, eLambda cb)
    {
        record("vorelStringReply", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void vorelMeterReadingsReply(double a0, double a1, double a2, double a3, double a4, double a5, DeviceId a6, eLambda cb)
    {
        record("vorelMeterReadingsReply", QStringList{summary(a0), summary(a1), summary(a2), summary(a3), summary(a4), summary(a5), summary(a6)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void ombrel3InfoReply(DeviceId a0, eLambda cb)
    {
        record("ombrel3InfoReply", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void ombrel3ErrorReply(DeviceId a0, eLambda cb)
    {
        record("ombrel3ErrorReply", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void ombrel3BoolReply(bool a0, DeviceId a1, eLambda cb)
    {
        record("ombrel3BoolReply", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void ombrel3IntReply(int32_t a0, DeviceId a1, eLambda cb)
    {
        record("ombrel3IntReply", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void ombrel3DoubleReply(double a0, DeviceId a1, eLambda cb)
    {
        record("ombrel3DoubleReply", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void ombrel3StringReply(QString a0, DeviceId a1, eLambda cb)
    {
        record("ombrel3StringReply", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void ombrel3CancelSequence(DeviceId a0, eLambda cb)
    {
        record("ombrel3CancelSequence", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void ombrel3SetCtInfos(DeviceId a0, JArray<Ct, 5> a1, Complex a2, eLambda cb)
    {
        record("ombrel3SetCtInfos", QStringList{summary(a0), summary(a1), summary(a2)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void ombrel3StartSequence(DeviceId a0, Sequence a1, eLambda cb)
    {
        record("ombrel3StartSequence", QStringList{summary(a0), summary(a1)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void genGetMetrologyCalibration(DeviceId a0, ErrorMetCalibrationLambda cb)
    {
        record("genGetMetrologyCalibration", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result, MetCalibration_4_0_0()); }, bool(cb));
    }
    void userInputContinue(eLambda cb)
    {
        record("userInputContinue", QStringList{});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void infoPopupClosed(eLambda cb)
    {
        record("infoPopupClosed", QStringList{});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void errorPopupClosed(eLambda cb)
    {
        record("errorPopupClosed", QStringList{});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }
    void yesNoPopupClosed(bool a0, eLambda cb)
    {
        record("yesNoPopupClosed", QStringList{summary(a0)});
        answer([cb](const ErrorCodeString& result) { cb(result); }, bool(cb));
    }

private:
    void record(const char* slot, const QStringList& args)
    {
        calls.append(Call{QString::fromLatin1(slot), args, QThread::currentThread()});
    }

    void answer(const std::function<void(const ErrorCodeString&)>& reply, bool wanted)
    {
        QObject* requester = sender();
        if (!wanted || !requester)
            return;
        const ErrorCodeString result = answerWith;
        QTimer::singleShot(0, requester, [reply, result]() { reply(result); });
    }
};

class TestRequests : public QObject
{
    Q_OBJECT

    QThread coreThread;
    CoreDouble* core = nullptr;
    std::unique_ptr<ScriptedPromptService> prompts;
    std::unique_ptr<u_MainWindow> window;

    // The calls the double has recorded, read in its own thread.
    QVector<CoreDouble::Call> recorded()
    {
        QVector<CoreDouble::Call> out;
        QMetaObject::invokeMethod(core, [this, &out]() { out = core->calls; }, Qt::BlockingQueuedConnection);
        return out;
    }

private slots:
    void initTestCase()
    {
        registerKelmCoreMetaTypes();
        prompts = std::make_unique<ScriptedPromptService>();
        window = std::make_unique<u_MainWindow>();
        core = new CoreDouble;
        core->moveToThread(&coreThread);
        connect(&coreThread, &QThread::finished, core, &QObject::deleteLater);
        coreThread.start();
        connectCoreToMainWindow(core, window.get());
    }

    void cleanupTestCase()
    {
        coreThread.quit();
        QVERIFY(coreThread.wait(5000));
        window.reset();
    }

    void requestReachesTheCoreAndReplyComesBack_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("argCount");
        QTest::addColumn<bool>("replies");
        QTest::addColumn<Emitter>("emitter");
        const DeviceId dev(OrvaneDevice::VOREL, QStringLiteral("VR-3"), QStringLiteral("SN-1"), QStringLiteral("127.73.0.9"));
        const QVector<int64_t> keys{1, 2, 3};
        QTest::newRow("setNewPreferences") << QStringLiteral("setUserPreferences") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->setNewPreferences(KelmPreferences(), r.callback()); });
        QTest::newRow("setScanLists") << QStringLiteral("setScanLists") << 2 << true << Emitter([](u_MainWindow* w, const Reply& r) { emit w->setScanLists(QStringList{QStringLiteral("127.73.0.9")}, QStringList{QStringLiteral("127.73.0")}, r.callback()); });
        QTest::newRow("beginDeviceScan") << QStringLiteral("scanForDevices") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->beginDeviceScan(QVector<QString>{QStringLiteral("127.73.0.1")}, r.callback()); });
        QTest::newRow("forgetDevice") << QStringLiteral("forgetDevice") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->forgetDevice(dev, r.callback()); });
        QTest::newRow("dbSyncWithDevice") << QStringLiteral("dbSyncWithDevice") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->dbSyncWithDevice(dev, true, r.callback()); });
        QTest::newRow("clearFullSyncPopupFlag") << QStringLiteral("clearFullSyncPopupFlag") << 1 << false << Emitter([dev, keys](u_MainWindow* w, const Reply&) { emit w->clearFullSyncPopupFlag(dev); });
        QTest::newRow("loadItemsAndSequencesToVorel") << QStringLiteral("loadItemsAndSequencesToVorel") << 3 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->loadItemsAndSequencesToVorel(dev, keys, keys, r.callback()); });
        QTest::newRow("loadItemsAndSequencesToTrennic") << QStringLiteral("loadItemsAndSequencesToTrennic") << 3 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->loadItemsAndSequencesToTrennic(dev, keys, keys, r.callback()); });
        QTest::newRow("loadItemsAndSequencesToQuibex") << QStringLiteral("loadItemsAndSequencesToQuibex") << 3 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->loadItemsAndSequencesToQuibex(dev, keys, keys, r.callback()); });
        QTest::newRow("loadItemsAndSequencesToOmbrel3") << QStringLiteral("loadItemsAndSequencesToOmbrel3") << 3 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->loadItemsAndSequencesToOmbrel3(dev, keys, keys, r.callback()); });
        QTest::newRow("loadItemsAndSequencesToDallix") << QStringLiteral("loadItemsAndSequencesToDallix") << 3 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->loadItemsAndSequencesToDallix(dev, keys, keys, r.callback()); });
        QTest::newRow("updateUnit") << QStringLiteral("softwareUpdateDevice") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->updateUnit(dev, r.callback()); });
        QTest::newRow("performNetworkSharedSync") << QStringLiteral("dbSyncWithNetwork") << 0 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->performNetworkSharedSync(r.callback()); });
        QTest::newRow("migrateZEDRAData") << QStringLiteral("migrateZedraData") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->migrateZEDRAData(QStringLiteral("/tmp/z.db"), r.callback()); });
        QTest::newRow("fennickSetCtInfo") << QStringLiteral("fennickSetCtInfo") << 3 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->fennickSetCtInfo(dev, Ct(), int32_t(2), r.callback()); });
        QTest::newRow("fennickSetVtInfo") << QStringLiteral("fennickSetVtInfo") << 3 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->fennickSetVtInfo(dev, Vt(), int32_t(2), r.callback()); });
        QTest::newRow("vorelGotoIdleMode") << QStringLiteral("vorelGotoIdleMode") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelGotoIdleMode(dev, r.callback()); });
        QTest::newRow("vorelGotoDriveMode") << QStringLiteral("vorelGotoDriveMode") << 4 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelGotoDriveMode(dev, QStringLiteral("w"), WfgSetup(), QStringLiteral("s"), r.callback()); });
        QTest::newRow("vorelGotoPulseAlign") << QStringLiteral("vorelGotoPulseAlign") << 4 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelGotoPulseAlign(dev, QStringLiteral("w"), WfgSetup(), QStringLiteral("s"), r.callback()); });
        QTest::newRow("vorelStartSequence") << QStringLiteral("vorelStartSequence") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelStartSequence(dev, Sequence(), r.callback()); });
        QTest::newRow("vorelCancelSequence") << QStringLiteral("vorelCancelSequence") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelCancelSequence(dev, r.callback()); });
        QTest::newRow("vorelSkipCurrentTest") << QStringLiteral("vorelSkipCurrentTest") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelSkipCurrentTest(dev, r.callback()); });
        QTest::newRow("vorelRedoTest") << QStringLiteral("vorelRedoTest") << 3 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelRedoTest(dev, int32_t(1), int32_t(2), r.callback()); });
        QTest::newRow("vorelSetMeterInfos") << QStringLiteral("vorelSetMeterInfos") << 3 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelSetMeterInfos(dev, QVector<Meter>(2), QStringLiteral("s"), r.callback()); });
        QTest::newRow("vorelSetUserPrefs") << QStringLiteral("vorelSetUserPrefs") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelSetUserPrefs(dev, VorelPreferences(), r.callback()); });
        QTest::newRow("vorelSaveMeterSequenceResult") << QStringLiteral("vorelSaveMeterSequenceResult") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelSaveMeterSequenceResult(dev, r.callback()); });
        QTest::newRow("vorelWaveformsGetNames") << QStringLiteral("vorelWaveformsGetNames") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelWaveformsGetNames(dev, [r](ErrorCodeString e, QStringList p) { r.take(e, p.join(QString())); }); });
        QTest::newRow("vorelWaveformsRead") << QStringLiteral("vorelWaveformsRead") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelWaveformsRead(dev, QStringLiteral("w"), [r](ErrorCodeString e, QString p) { r.take(e, p); }); });
        QTest::newRow("vorelInfoReply") << QStringLiteral("vorelInfoReply") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelInfoReply(dev, r.callback()); });
        QTest::newRow("vorelErrorReply") << QStringLiteral("vorelErrorReply") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelErrorReply(dev, r.callback()); });
        QTest::newRow("vorelBoolReply") << QStringLiteral("vorelBoolReply") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelBoolReply(true, dev, r.callback()); });
        QTest::newRow("vorelIntReply") << QStringLiteral("vorelIntReply") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelIntReply(int32_t(5), dev, r.callback()); });
        QTest::newRow("vorelDoubleReply") << QStringLiteral("vorelDoubleReply") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelDoubleReply(2.5, dev, r.callback()); });
        QTest::newRow("vorelStringReply") << QStringLiteral("vorelStringReply") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelStringReply(QStringLiteral("x"), dev, r.callback()); });
        QTest::newRow("vorelMeterReadingsReply") << QStringLiteral("vorelMeterReadingsReply") << 7 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->vorelMeterReadingsReply(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, dev, r.callback()); });
        QTest::newRow("ombrel3InfoReply") << QStringLiteral("ombrel3InfoReply") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->ombrel3InfoReply(dev, r.callback()); });
        QTest::newRow("ombrel3ErrorReply") << QStringLiteral("ombrel3ErrorReply") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->ombrel3ErrorReply(dev, r.callback()); });
        QTest::newRow("ombrel3BoolReply") << QStringLiteral("ombrel3BoolReply") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->ombrel3BoolReply(false, dev, r.callback()); });
        QTest::newRow("ombrel3IntReply") << QStringLiteral("ombrel3IntReply") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->ombrel3IntReply(int32_t(7), dev, r.callback()); });
        QTest::newRow("ombrel3DoubleReply") << QStringLiteral("ombrel3DoubleReply") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->ombrel3DoubleReply(0.5, dev, r.callback()); });
        QTest::newRow("ombrel3StringReply") << QStringLiteral("ombrel3StringReply") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->ombrel3StringReply(QStringLiteral("y"), dev, r.callback()); });
        QTest::newRow("ombrel3CancelSequence") << QStringLiteral("ombrel3CancelSequence") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->ombrel3CancelSequence(dev, r.callback()); });
        QTest::newRow("ombrel3SetCtInfos") << QStringLiteral("ombrel3SetCtInfos") << 3 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->ombrel3SetCtInfos(dev, JArray<Ct, 5>(), Complex(), r.callback()); });
        QTest::newRow("ombrel3StartSequence") << QStringLiteral("ombrel3StartSequence") << 2 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->ombrel3StartSequence(dev, Sequence(), r.callback()); });
        QTest::newRow("genGetMetCalibration") << QStringLiteral("genGetMetrologyCalibration") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->genGetMetCalibration(dev, [r](ErrorCodeString e, MetCalibration_4_0_0) { r.take(e, QStringLiteral("payload")); }); });
        QTest::newRow("continuePressed") << QStringLiteral("userInputContinue") << 0 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->continuePressed(r.callback()); });
        QTest::newRow("infoPopupClosed") << QStringLiteral("infoPopupClosed") << 0 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->infoPopupClosed(r.callback()); });
        QTest::newRow("errorPopupClosed") << QStringLiteral("errorPopupClosed") << 0 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->errorPopupClosed(r.callback()); });
        QTest::newRow("yesNoPopupClosed") << QStringLiteral("yesNoPopupClosed") << 1 << true << Emitter([dev, keys](u_MainWindow* w, const Reply& r) { emit w->yesNoPopupClosed(true, r.callback()); });
    }

    void requestReachesTheCoreAndReplyComesBack()
    {
        QFETCH(QString, slot);
        QFETCH(int, argCount);
        QFETCH(bool, replies);
        QFETCH(Emitter, emitter);
        const int before = recorded().size();
        Reply reply;
        emitter(window.get(), reply);
        // Queued: nothing has run yet when the emission returns.
        QCOMPARE(reply.state->calls, 0);
        QTRY_COMPARE(recorded().size(), before + 1);
        const CoreDouble::Call call = recorded().last();
        QCOMPARE(call.slot, slot);
        QCOMPARE(call.thread, &coreThread);
        QCOMPARE(call.args.size(), argCount);
        if (call.args.contains(QStringLiteral("keys:3")))
            QCOMPARE(call.args.count(QStringLiteral("keys:3")), 2);
        if (argCount > 0 && slot != QLatin1String("setUserPreferences") && slot != QLatin1String("scanForDevices")
            && slot != QLatin1String("migrateZedraData") && slot != QLatin1String("yesNoPopupClosed"))
            QVERIFY2(call.args.contains(QStringLiteral("127.73.0.9")), qPrintable(call.args.join(QLatin1Char(' '))));
        if (!replies) {
            QTest::qWait(20);
            QCOMPARE(reply.state->calls, 0);
            return;
        }
        QTRY_COMPARE(reply.state->calls, 1);
        QCOMPARE(reply.state->thread, QThread::currentThread());
        QCOMPARE(reply.state->result.errorCode, 4);
        QCOMPARE(reply.state->result.errorString, QStringLiteral("Unknown devId"));
    }

    // Emitted without a callback, a request still arrives and nothing answers.
    void requestWithoutCallback()
    {
        const int before = recorded().size();
        emit window->beginDeviceScan(QVector<QString>{QStringLiteral("127.73.0.2")});
        QTRY_COMPARE(recorded().size(), before + 1);
        QCOMPARE(recorded().last().args, QStringList{QStringLiteral("127.73.0.2")});
    }

    // The core's three signals reach the window in its thread.
    void coreSignalsReachTheWindow()
    {
        KelmStatus status;
        status.scanProgress = 55;
        KelmPreferences prefs;
        prefs.userName = QStringLiteral("Ann Lee");
        QMetaObject::invokeMethod(core, [this, status, prefs]() {
            emit core->userPrefChanged(prefs);
            emit core->systemStatusChanged(status);
        });
        QTRY_COMPARE(window->getLastStatus().scanProgress, 55.0);
        QCOMPARE(window->getPreferences().userName, QStringLiteral("Ann Lee"));
        QTRY_VERIFY(core->delivered.loadAcquire() >= 1);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestRequests)
#include "tst_requests.moc"
