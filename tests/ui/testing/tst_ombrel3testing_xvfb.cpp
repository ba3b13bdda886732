#include "app/KelmCore.h"
#include "instruments/ombrel3/JsonOmbrel3.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeOmbrel3.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/NextModalDialog.h"
#include "support/ui/TextFit.h"
#include "support/ui/XvfbRun.h"
#include "ComparatorCoreAccess.h"
#include "Ombrel3TestingSeed.h"
#include "ui/devices/u_CheckBoxListPicker.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/shell/u_DevicePicker.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_Ombrel3Testing.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

// Addresses 127.126.*.* belong to this program.

namespace {

// The smallest screen the program is made for.
const QSize screen(1280, 800);

// What the run on Xvfb sets up: the program's fonts, the page, the
// instruments' test suffix, scripted prompts and the seed of kelm.db.
struct InnerRun
{
    InnerRun()
    {
        FontSubstitutions::install();
        FakeInstrument::installTestSuffix();
        u_Ombrel3Testing::registerPage();
        PromptService::setInstance(&prompts);
    }
    ~InnerRun() { PromptService::resetInstance(); }

    ScriptedPromptService prompts;
    Ombrel3TestingSeed seed;
};

} // namespace

// The Ombrel3 testing page on a real X server (Xvfb) with the real core and
// a fake test set running a sequence: the program starts itself again on
// Xvfb, where the page shows the run and leaves a screenshot.
class TestOmbrel3TestingXvfb : public QObject
{
    Q_OBJECT

private slots:
    void runningSequenceOnPage()
    {
        MainWindowFixture fx(QStringLiteral("u_Ombrel3Testing"), QStringLiteral("1600x1024x24"), QSize(1024, 700));
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("runningSequenceOnPage");
            return;
        }
        // The page is drawn from the set's first status.
        fx.setSlowStatusPeriodMs(200);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        InnerRun inner;
        ScriptedPromptService& prompts = inner.prompts;
        Ombrel3TestingSeed& seed = inner.seed;
        QVERIFY(seed.fill());

        // A set in the second test of a run of "o3 Ratio" on CT-200.
        // The set answers from a thread of its own while this one paints.
        // Another copy of the suite may hold the address: the set listens
        // where the claim puts it, and the core asks there.
        const QString setAddress = LoopbackClaim::claim(QStringLiteral("127.126.1.1"));
        QVERIFY(!setAddress.isEmpty());
        FakeOnThread<FakeOmbrel3> ombrel(setAddress);
        const Sequence sequence = Ombrel3TestingSeed::ratioSequence();
        const QJsonArray results =
            Ombrel3TestingSeed::sequenceResults(seed.ct200, {Ombrel3TestingSeed::result(0, 0, true, 1.0012346)});
        const QJsonObject status{{"ctInfo", Ombrel3TestingSeed::ctInfo(seed.ct200)},
                                 {"testRatio", QJsonArray{200, 5}},
                                 {"activeTestSetup", sequence.setups.first().toJson()},
                                 {"isRwbMeasuringOrHolding", true},
                                 {"ombrelSummaryAvg", QJsonObject{{"rmsRef", 4.0},
                                                                  {"rmsTutComputed", 3.995},
                                                                  {"rcfComputed", 1.0012},
                                                                  {"phaseTutComputed", 0.25},
                                                                  {"accClassComputed", 0.3}}}};
        QVERIFY(ombrel.call([&](FakeOmbrel3& o) {
            o.setActiveSequence(sequence.toJson());
            o.setSequenceResults(results);
            o.updateStatus(status);
            o.setActiveTest(0, 1);
            o.setOperatingMode(QStringLiteral("sequence"));
            return o.start();
        }));

        DeviceId id;
        QVERIFY(fx.startCore([&](KelmCore& core) { id = KelmCoreTestAccess::addOmbrel3(core, setAddress); },
                             [&](const KelmStatus& status) {
                                 return status.ombrel3Devices.value(id).activeSequence.sequenceName
                                        == sequence.sequenceName;
                             }));
        u_MainWindow* window = fx.window;

        window->resize(screen);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* page = qobject_cast<u_Ombrel3Testing*>(window->jumpToPage(QStringLiteral("u_Ombrel3Testing")));
        QVERIFY(page && page->isVisible());
        QVERIFY(QMetaObject::invokeMethod(page, "setSelectedDevice", Q_ARG(DeviceId, id)));

        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblDevSerial"))->text(), QStringLiteral("OM3-000200"));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblOperatingMode"))->text(), QStringLiteral("SEQUENCE"));
        QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("txtSerialTut1"))->text(), QStringLiteral("CT-200"));
        auto* table = page->findChild<QTableWidget*>(QStringLiteral("tblSequence"));
        QTRY_COMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(0, 10)->text(), QStringLiteral("PASSED"));
        QCOMPARE(table->item(1, 10)->text(), QStringLiteral("ONGOING"));
        QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("btnStartSeq"))->text(),
                 QStringLiteral("CANCEL SEQUENCE"));
        // On the smallest screen the page keeps the window's size and shows
        // its texts whole, in the engineering view and in the basic one.
        const auto fits = [&](const char* state) {
            const QStringList misfits = TextFit::misfits(window, screen);
            if (!misfits.isEmpty())
                qWarning().noquote() << state << misfits.join(QLatin1Char('\n'));
            return misfits.isEmpty();
        };
        // Opened during a run, the stack shows its engineering view first; the basic view on request.
        auto* calcRcf = page->findChild<QLineEdit*>(QStringLiteral("txtCalcRCF"));
        QTRY_COMPARE(calcRcf->text(), QStringLiteral("1.0012000"));
        QVERIFY(fits("engineering view"));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblRCF"))->text(), QStringLiteral("--"));
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnLMBasic")), Qt::LeftButton);
        QTRY_COMPARE(page->findChild<QLabel*>(QStringLiteral("lblRCF"))->text(), QStringLiteral("1.0012000"));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblPhaseErr"))->text(), QStringLiteral("0.25000°"));
        QVERIFY(fits("basic view"));
        QVERIFY(prompts.questions().isEmpty());
        // The run's full-load result was stored from the set.
        {
            DatabaseHandle db(Ombrel3TestingSeed::userDatabasePath());
            QTRY_COMPARE(db.getCtSequenceResult(4242).results.size(), 1);
            QCOMPARE(db.getCtSequenceResult(4242).results.first().testSecondary, -1.0);
        }

        QVERIFY(fx.saveScreenshot(window));

        QVERIFY(fx.finish());
    }

    // The set picked with SELECT DEVICE and DONE: what the user types next
    // is the first TUT's serial, and the test ratio stays the set's 200:5.
    void pickedSetTakesTheTypedSerial()
    {
        MainWindowFixture fx(QStringLiteral("u_Ombrel3Testing-picked"), QStringLiteral("1280x800x24"),
                             QSize(1024, 700));
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("pickedSetTakesTheTypedSerial");
            return;
        }
        fx.setSlowStatusPeriodMs(200);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        InnerRun inner;
        QVERIFY(inner.seed.fill());

        const QString setAddress = LoopbackClaim::claim(QStringLiteral("127.126.2.1"));
        QVERIFY(!setAddress.isEmpty());
        FakeOnThread<FakeOmbrel3> ombrel(setAddress);
        // TUT 1 on the set's ratio, its serial not yet given.
        Ct unnamed = Ombrel3TestingSeed::ct(QString(), {200.0});
        unnamed.recordKey = 0;
        QVERIFY(ombrel.call([&](FakeOmbrel3& o) {
            o.updateStatus(QJsonObject{{"ctInfo", Ombrel3TestingSeed::ctInfo(unnamed)}, {"testRatio", QJsonArray{200, 5}}});
            return o.start();
        }));
        DeviceId id;
        QVERIFY(fx.startCore([&](KelmCore& core) { id = KelmCoreTestAccess::addOmbrel3(core, setAddress); },
                             [&](const KelmStatus& status) {
                                 const Ombrel3DeviceInfo info = status.ombrel3Devices.value(id);
                                 return info.isConnected && info.status.testRatio.real == 200.0;
                             }));
        u_MainWindow* window = fx.window;
        window->resize(screen);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* page = qobject_cast<u_Ombrel3Testing*>(window->jumpToPage(QStringLiteral("u_Ombrel3Testing")));
        QVERIFY(page && page->isVisible());

        NextModalDialog next;
        next.expect<u_DevicePicker>([&](u_DevicePicker* picker) {
            picker->listPicker()->checkItems({id.deviceSerial});
            QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("btnDone")), Qt::LeftButton);
        });
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnSetDevice")), Qt::LeftButton);
        QVERIFY(next.ran());
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblDevSerial"))->text(), QStringLiteral("OM3-000200"));
        auto* primary = page->findChild<QSpinBox*>(QStringLiteral("spnTestPri"));
        QCOMPARE(primary->value(), 200);

        // As the user types: to the window that has the keyboard (no widget named).
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget* const keyboard = nullptr;
        QTest::keyClicks(keyboard, QStringLiteral("FO-C01"));
        QTest::keyClick(keyboard, Qt::Key_Tab);
        QCOMPARE(primary->value(), 200);
        QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("txtSerialTut1"))->text(), QStringLiteral("FO-C01"));
        QCOMPARE(page->findChild<QSpinBox*>(QStringLiteral("spnTestSec"))->value(), 5);
        QVERIFY(inner.prompts.questions().isEmpty());
        QVERIFY(fx.saveScreenshot(window));
        QVERIFY(fx.finish());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestOmbrel3TestingXvfb)
#include "tst_ombrel3testing_xvfb.moc"
