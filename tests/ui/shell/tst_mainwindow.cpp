/*
 * Tests the main window as the meeting point of pages, core status and preferences. Most cases
 * build a window of their own and feed it KelmStatus snapshots or KelmPreferences, then look at
 * the page on screen, the side bar, the recorded questions and the emitted signals.
 * ScriptedPromptService is created before the window because the constructor may already ask
 * something; cases that count questions clear it afterwards or note the number first. Some effects
 * arrive through the event loop, and those are awaited with QTRY_COMPARE. Two real pages are
 * replaced by recording ones for the whole run.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/Iu_Widget.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/shell/u_SharedDbSyncProgressPopup.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

namespace {

// A page that records what the window and its show handling call.
class RecordingPage : public Iu_Widget
{
public:
    // The flag goes into the base class member that decides whether a database change refreshes
    // this page while it is hidden.
    RecordingPage(u_MainWindow* window, bool hiddenRefresh)
        : Iu_Widget(window)
    {
        refreshWhenHidden = hiddenRefresh;
    }

    // Writes down a value with the call, so a test can tell one snapshot from another and see the
    // order of calls.
    void systemStatusUpdated(const KelmStatus& status) override
    {
        calls << QStringLiteral("status:%1").arg(status.scanProgress);
    }
    // Notes both the incoming name and the one the page still holds, which shows that the base
    // replaces its copy only after this call.
    void userPrefUpdated(const KelmPreferences& p) override
    {
        calls << QStringLiteral("prefs:%1").arg(p.userName);
        // The old preferences are still in place while the page is told.
        prefsDuringCall = prefs.userName;
    }
    void refreshPage() override { calls << QStringLiteral("refresh"); }

    QStringList calls;
    QString prefsDuringCall;
};

QPushButton* button(u_MainWindow& w, const char* name)
{
    return w.findChild<QPushButton*>(QLatin1String(name));
}

QGroupBox* group(u_MainWindow& w, const char* name)
{
    return w.findChild<QGroupBox*>(QLatin1String(name));
}

// Gives an empty string when the stack has no page, so a comparison fails cleanly instead of
// crashing.
QString onScreen(u_MainWindow& w)
{
    QWidget* page = w.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentWidget();
    return page ? page->objectName() : QString();
}

// Each match adds 1, as a true comparison converts to 1. A count above 1 would mean that a page
// was built again instead of being reused.
int pagesNamed(u_MainWindow& w, const QString& name)
{
    auto* stack = w.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    int n = 0;
    for (int i = 0; i < stack->count(); ++i)
        n += stack->widget(i)->objectName() == name;
    return n;
}

// Builds a snapshot that differs from an idle one only in its prompt. In the cases below kind 0
// means no prompt, 3 a message, 4 an error and 5 a yes or no question; 7 is a kind the window does
// not know.
KelmStatus prompt(qint32 kind, const QString& text, const QString& yes = QString(), const QString& no = QString())
{
    KelmStatus s;
    s.promptKind = kind;
    s.promptText = text;
    s.promptYesText = yes;
    s.promptNoText = no;
    return s;
}

// The serial number is made from the address, so two addresses give two different devices. The
// family number is cast unchecked and has to suit the device map the entry goes into.
DeviceId device(int family, const char* ip)
{
    return DeviceId(static_cast<OrvaneDevice::ORVANE_DEVICE_TYPE>(family), QStringLiteral("M"), QStringLiteral("SN-%1").arg(QLatin1String(ip)), QLatin1String(ip));
}

} // namespace

// The two page pointers are set by the factories whenever a window builds such a page, and nothing
// resets them in between. A case must therefore go to the page in its own window before using the
// pointer.
class TestMainWindow : public QObject
{
    Q_OBJECT

    RecordingPage* resultsPage = nullptr;
    RecordingPage* importPage = nullptr;

private slots:
    // Qt Test calls this once, before the other cases. The registry is reached through a static
    // call and belongs to no window, so windows built later pick up these factories.
    void initTestCase()
    {
        // Two pages replaced as a later area would replace its placeholder.
        PageRegistry::registerPage(QStringLiteral("u_DbTestResults"), [this](u_MainWindow* w) {
            // Asks for refreshes while hidden; the import page below does not.
            // pagesAndTheirUpdates() needs one of each.
            resultsPage = new RecordingPage(w, true);
            return resultsPage;
        });
        PageRegistry::registerPage(QStringLiteral("u_DbImport"), [this](u_MainWindow* w) {
            importPage = new RecordingPage(w, false);
            return importPage;
        });
    }

    void constructionShowsDevicesPage()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        QCOMPARE(onScreen(w), QStringLiteral("u_Devices"));
        QVERIFY(button(w, "btnDevices")->isChecked());
        // isHidden() is used because the window has not been shown: isVisible() would be false for
        // any child, even one due to appear with the window.
        QVERIFY(group(w, "grpDatabase")->isHidden());
        QVERIFY(group(w, "grpVorelTesting")->isHidden());
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelmworks - v2.1.3r"));
        QVERIFY(!w.isVisible());
        // The offscreen screen is 800 x 600: one warning, however many screens.
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Unsupported Screen Resolution"));
    }

    // A group button only folds its group out or in and leaves the page alone. Choosing an entry
    // checks the entry and its group button, clears the other checks and folds the other group
    // away.
    void sideBarGroupsAndChecks()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        w.show();
        QTest::mouseClick(button(w, "btnDatabase"), Qt::LeftButton);
        QVERIFY(group(w, "grpDatabase")->isVisible());
        QCOMPARE(onScreen(w), QStringLiteral("u_Devices"));
        QTest::mouseClick(button(w, "btnDatabase"), Qt::LeftButton);
        QVERIFY(!group(w, "grpDatabase")->isVisible());

        // Both group buttons are pressed before the entry, so the checks below cover the group
        // that has to stay open and also the one that has to fold.
        QTest::mouseClick(button(w, "btnVorelTesting"), Qt::LeftButton);
        QTest::mouseClick(button(w, "btnDatabase"), Qt::LeftButton);
        QTest::mouseClick(button(w, "btnItems"), Qt::LeftButton);
        QCOMPARE(onScreen(w), QStringLiteral("u_DbItems"));
        QVERIFY(button(w, "btnItems")->isChecked());
        QVERIFY(button(w, "btnDatabase")->isChecked());
        QVERIFY(!button(w, "btnDevices")->isChecked());
        QVERIFY(!button(w, "btnVorelTesting")->isChecked());
        QVERIFY(group(w, "grpDatabase")->isVisible());
        QVERIFY(!group(w, "grpVorelTesting")->isVisible());

        // The same button again keeps the one page.
        QTest::mouseClick(button(w, "btnItems"), Qt::LeftButton);
        // A second press must neither add a second page nor uncheck the button.
        QCOMPARE(pagesNamed(w, QStringLiteral("u_DbItems")), 1);
        QVERIFY(button(w, "btnItems")->isChecked());

        QTest::mouseClick(button(w, "btnDevices"), Qt::LeftButton);
        QCOMPARE(onScreen(w), QStringLiteral("u_Devices"));
        QVERIFY(!button(w, "btnDatabase")->isChecked());
        QVERIFY(!group(w, "grpDatabase")->isVisible());
        QCOMPARE(pagesNamed(w, QStringLiteral("u_Devices")), 1);
    }

    // An unknown name is handled in two ways: jumpToPage() returns null, logs it and stays on the
    // page, while showPage() returns false and also tells the user.
    void jumpToPage()
    {
        ScriptedPromptService prompts;
        LogCapture log;
        u_MainWindow w;
        QWidget* page = w.jumpToPage(QStringLiteral("u_Ombrel3Testing"));
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("u_Ombrel3Testing"));
        // The button's name does not follow the page's name, so the pairing cannot be worked out
        // from either.
        QVERIFY(button(w, "btnFennickXATesting")->isChecked());
        QCOMPARE(w.jumpToPage(QStringLiteral("u_Ombrel3Testing")), page);
        QCOMPARE(w.jumpToPage(QStringLiteral("u_Nowhere")), nullptr);
        QVERIFY(log.contains(QStringLiteral("Page not found: u_Nowhere")));
        QCOMPARE(onScreen(w), QStringLiteral("u_Ombrel3Testing"));

        // Counted at this point because earlier steps, the constructor among them, may have asked
        // something already.
        const int before = prompts.questions().size();
        QVERIFY(!w.showPage(QStringLiteral("u_Nowhere")));
        QVERIFY(log.contains(QStringLiteral("Unsupported page u_Nowhere")));
        QCOMPARE(prompts.questions().size(), before + 1);
        QCOMPARE(prompts.questions().last().title, QStringLiteral("INFO"));
        QCOMPARE(prompts.questions().last().text, QStringLiteral("No implementation yet for [u_Nowhere] page/widget!"));
    }

    // The show handling of the page base, the status going to the page on
    // screen only, and refreshes after database changes.
    void pagesAndTheirUpdates()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        w.show();
        KelmPreferences named;
        named.userName = QStringLiteral("Ann Lee");
        // Sent before the import page is first shown, so the page must receive these preferences
        // on being shown and not from this call.
        w.preferencesUpdated(named);
        QVERIFY(w.jumpToPage(QStringLiteral("u_DbImport")));
        QVERIFY(importPage);
        // First show with preferences other than the defaults: all three, in order.
        QCOMPARE(importPage->calls, (QStringList{QStringLiteral("prefs:Ann Lee"), QStringLiteral("status:0"),
                                                 QStringLiteral("refresh")}));
        // The page still held the defaults while it was being told. handedPreferences() gives the
        // new ones afterwards.
        QCOMPARE(importPage->prefsDuringCall, KelmPreferences().userName);
        QCOMPARE(importPage->handedPreferences().userName, QStringLiteral("Ann Lee"));

        KelmStatus status;
        status.scanProgress = 12;
        importPage->calls.clear();
        w.kelmStatusUpdated(status);
        QCOMPARE(importPage->calls, QStringList{QStringLiteral("status:12")});
        QCOMPARE(w.getLastStatus().scanProgress, 12.0);

        QVERIFY(w.jumpToPage(QStringLiteral("u_DbTestResults")));
        // Drops what was recorded before, so that anything found from here on arrived while the
        // page was hidden.
        importPage->calls.clear();
        status.scanProgress = 13;
        w.kelmStatusUpdated(status);
        QVERIFY(importPage->calls.isEmpty());
        // Only the last entry is compared, since showing the page has recorded calls of its own.
        QCOMPARE(resultsPage->calls.last(), QStringLiteral("status:13"));

        // Back to a page whose preferences are unchanged: a refresh only.
        QVERIFY(w.jumpToPage(QStringLiteral("u_DbImport")));
        // The status 13 sent while the page was hidden is not delivered on its return either. A
        // page that needs the latest values has to fetch them in its refresh.
        QCOMPARE(importPage->calls, QStringList{QStringLiteral("refresh")});

        // A database change refreshes the page on screen and the hidden page
        // that asks for it, 50 ms later.
        importPage->calls.clear();
        resultsPage->calls.clear();
        w.databaseUpdated();
        // Nothing may have happened yet: the refresh is delayed, not run inside databaseUpdated().
        QVERIFY(importPage->calls.isEmpty());
        QTRY_COMPARE(importPage->calls, QStringList{QStringLiteral("refresh")});
        QTRY_COMPARE(resultsPage->calls, QStringList{QStringLiteral("refresh")});
    }

    void scannedTextUnhandledByTheBase()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        Iu_Widget* page = w.currentPage();
        QVERIFY(page);
        // Set to true first because a property never set also reads as false. Only a real change
        // by the base makes the next check pass.
        page->setProperty("scannerHandled", true);
        page->scannerTextReceived(QStringLiteral("M-123"));
        QCOMPARE(page->property("scannerHandled").toBool(), false);
        // 0.6666... is rounded and not cut off: three decimals give 0.667.
        QCOMPARE(Iu_Widget::toFixedString(2.0 / 3.0, 3), QStringLiteral("0.667"));
    }

    // The log has to outlive the window, hence the inner block. The message still carries the
    // object name, which the base destructor can read because the QObject part is destroyed after
    // it.
    void pageDestructionIsLogged()
    {
        LogCapture log;
        {
            ScriptedPromptService prompts;
            u_MainWindow w;
        }
        QVERIFY(log.contains(QStringLiteral("virtual Iu_Widget::~Iu_Widget() \"u_Devices\"")));
    }

    // One prompt of the core raises one popup, answered once; snapshots that
    // still carry it after the answer raise nothing.
    void promptRaisedOnceAndAnswered()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        // Drops the screen size warning raised by the constructor, so the counts below concern the
        // prompt alone.
        prompts.clear();
        QSignalSpy closed(&w, &u_MainWindow::infoPopupClosed);
        // The core repeats its whole status in every snapshot. Ten with the same prompt must count
        // as one question, not ten.
        for (int i = 0; i < 10; ++i)
            w.kelmStatusUpdated(prompt(3, QStringLiteral("Board <b>ready</b>")));
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().kind, PromptQuestion::Kind::Message);
        QCOMPARE(prompts.questions().first().text, QStringLiteral("Board <b>ready</b>"));
        QVERIFY(prompts.answerPending(PromptAnswer::yes()));
        QTRY_COMPARE(closed.count(), 1);
        // Snapshots queued before the core took the answer.
        for (int i = 0; i < 5; ++i)
            w.kelmStatusUpdated(prompt(3, QStringLiteral("Board <b>ready</b>")));
        // Gives a popup or signal that is wrongly waiting in the queue the chance to appear before
        // the counts are compared.
        QCoreApplication::processEvents();
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(closed.count(), 1);
        // The core cleared it; the same prompt later is a new one.
        w.kelmStatusUpdated(prompt(0, QString()));
        w.kelmStatusUpdated(prompt(3, QStringLiteral("Board <b>ready</b>")));
        QCOMPARE(prompts.questions().size(), 2);
    }

    void promptReplacedWithdrawsTheOpenPopup()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        prompts.clear();
        QSignalSpy errorClosed(&w, &u_MainWindow::errorPopupClosed);
        QSignalSpy yesNoClosed(&w, &u_MainWindow::yesNoPopupClosed);
        w.kelmStatusUpdated(prompt(4, QStringLiteral("Relay fault")));
        QCOMPARE(prompts.questions().last().kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts.questions().last().title, QStringLiteral("Error"));
        w.kelmStatusUpdated(prompt(5, QStringLiteral("Retry?"), QStringLiteral("RETRY"), QStringLiteral("ABORT")));
        // No event loop runs here, so the deletion of the withdrawn popup has to be flushed by
        // hand before the open ones are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(prompts.pending().size(), 1);
        const PromptQuestion& q = prompts.questions().last();
        QCOMPARE(q.kind, PromptQuestion::Kind::YesNo);
        QCOMPARE(q.title, QStringLiteral("KELM"));
        QCOMPARE(q.yesText, QStringLiteral("RETRY"));
        QCOMPARE(q.noText, QStringLiteral("ABORT"));
        QVERIFY(prompts.answerPending(PromptAnswer::no()));
        QTRY_COMPARE(yesNoClosed.count(), 1);
        QCOMPARE(yesNoClosed.first().at(0).toBool(), false);
        // A withdrawn popup was never answered, so the core must not be told that the error was
        // closed.
        QCOMPARE(errorClosed.count(), 0);

        // Back to no prompt with another text: an open popup goes.
        w.kelmStatusUpdated(prompt(3, QStringLiteral("Note")));
        w.kelmStatusUpdated(prompt(0, QStringLiteral("x")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(prompts.pending().isEmpty());
    }

    void yesAnswerReachesTheCore()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        prompts.clear();
        // Scripted in advance, because the question is answered as soon as the snapshot raises it.
        prompts.scriptYes();
        QSignalSpy yesNoClosed(&w, &u_MainWindow::yesNoPopupClosed);
        w.kelmStatusUpdated(prompt(5, QStringLiteral("Save results?"), QStringLiteral("YES"), QStringLiteral("NO")));
        QTRY_COMPARE(yesNoClosed.count(), 1);
        QCOMPARE(yesNoClosed.first().at(0).toBool(), true);
    }

    // A kind the window cannot show raises no popup. It is logged for the first of the three
    // snapshots and not repeated with each one.
    void unknownPromptLoggedOnce()
    {
        ScriptedPromptService prompts;
        LogCapture log;
        u_MainWindow w;
        prompts.clear();
        for (int i = 0; i < 3; ++i)
            w.kelmStatusUpdated(prompt(7, QStringLiteral("?")));
        QCOMPARE(log.count(QStringLiteral("This should never happen!")), 1);
        QVERIFY(prompts.questions().isEmpty());
    }

    // The progress popup of a network job follows the snapshots and closes
    // on the first one after the job ended.
    void networkJobProgressFollowsTheStatus()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        u_SharedDbSyncProgressPopup* popup =
            w.showNetworkJobProgress(QStringLiteral("Network Shared Database Sync"), QStringLiteral("Syncing"));
        QVERIFY(popup->isVisible());
        KelmStatus status;
        status.networkSyncProgress = 42.9;
        status.networkSyncMsg = QStringLiteral("Merging meters");
        w.kelmStatusUpdated(status);
        // The fraction is cut off and not rounded: 42.9 shows as 42.
        QCOMPARE(popup->findChild<QProgressBar*>()->value(), 42);
        QVERIFY(popup->isVisible());
        // A default snapshot carries no network progress, and that is what marks the job as ended.
        w.kelmStatusUpdated(KelmStatus());
        QVERIFY(!popup->isVisible());
        // The same popup object is used again under a new title, so a pointer kept from an earlier
        // job refers to the later one as well.
        QCOMPARE(w.showNetworkJobProgress(QStringLiteral("Migration"), QStringLiteral("Migrating")), popup);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->windowTitle(), QStringLiteral("Migration"));
    }

    // A family's side bar entry shows only while the preferences support that family. Dropping the
    // family while its own page is on screen moves the window to the devices page.
    void familyEntriesFollowPreferences()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        w.show();
        // isVisible() on a button is true only once its window is showing, so the visibility
        // checks depend on this.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        KelmPreferences prefs;
        prefs.setDeviceSupported(1, true);
        w.preferencesUpdated(prefs);
        QVERIFY(button(w, "btnFennickTesting")->isVisible());

        QVERIFY(w.jumpToPage(QStringLiteral("u_FennickTesting")));
        KelmPreferences noFennick = prefs;
        noFennick.setDeviceSupported(1, false);
        w.preferencesUpdated(noFennick);
        QVERIFY(!button(w, "btnFennickTesting")->isVisible());
        QCOMPARE(onScreen(w), QStringLiteral("u_Devices"));
        QCOMPARE(w.getPreferences().isDeviceSupported(1), false);

        // The manual testing page stays although its family is dropped.
        QVERIFY(w.jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        // Starts from the set without family 1, so both entries are gone at this point and the
        // last update has to bring both back.
        KelmPreferences noVorel = noFennick;
        noVorel.setDeviceSupported(0, false);
        w.preferencesUpdated(noVorel);
        QVERIFY(!button(w, "btnVorelTesting")->isVisible());
        QCOMPARE(onScreen(w), QStringLiteral("u_ManualMeterTesting"));

        w.preferencesUpdated(prefs);
        QVERIFY(button(w, "btnVorelTesting")->isVisible());
        QVERIFY(button(w, "btnFennickTesting")->isVisible());
    }

    // Closing asks first whenever anything runs that closing would break,
    // in any family or job; "No" keeps the window, "Yes" ends the event loop
    // without handing the core over.
    void closeCheck_data()
    {
        QTest::addColumn<QString>("busy");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("question"); // start of the question; empty: none
        const QString update = QStringLiteral("A device update is in progress.");
        const QString sync = QStringLiteral("A device database sync is in progress.");
        QTest::newRow("nothing busy") << "" << false << "";
        QTest::newRow("vorel sync only, no") << "vorel-sync" << false << sync;
        QTest::newRow("trennic update, no") << "trennic-update" << false << update;
        QTest::newRow("trennic update, yes") << "trennic-update" << true << update;
        QTest::newRow("dallix update, yes") << "dallix-update" << true << update;
        QTest::newRow("fennick sync, no") << "fennick-sync" << false << sync;
        QTest::newRow("network sync, no") << "network" << false << sync;
        QTest::newRow("calibration job, no") << "calibration" << false << "A calibration or validation";
    }

    void closeCheck()
    {
        QFETCH(QString, busy);
        QFETCH(bool, answerYes);
        QFETCH(QString, question);
        ScriptedPromptService prompts;
        u_MainWindow w;
        w.show();
        prompts.clear();
        // Scripted for the idle row too, which must then show that nothing was asked.
        if (answerYes)
            prompts.scriptYes();
        else
            prompts.scriptNo();

        KelmStatus status;
        if (busy == QLatin1String("vorel-sync"))
            status.vorelDevices[device(0, "127.73.1.1")].syncProgress = 12;
        else if (busy == QLatin1String("trennic-update"))
            status.trennicDevices[device(2, "127.73.1.2")].updateProgress = 35;
        else if (busy == QLatin1String("dallix-update"))
            status.dallixDevices[device(4, "127.73.1.3")].updateProgress = 50;
        else if (busy == QLatin1String("fennick-sync"))
            status.fennickDevices[device(1, "127.73.1.4")].syncProgress = 0.001;
        else if (busy == QLatin1String("network"))
            status.networkSyncProgress = 40;
        else if (busy == QLatin1String("calibration"))
            status.trFlukeCalPercent = 5;
        w.kelmStatusUpdated(status);

        // Set up after the status is sent, so it sees only what the close itself emits.
        QSignalSpy aboutToClose(&w, &u_MainWindow::aboutToClose);
        // The close runs inside an event loop of its own, which "Yes" ends
        // with code 0; otherwise the guard ends it with 99.
        QTimer::singleShot(0, &w, [&w]() { w.findChild<QAction*>(QStringLiteral("actQuit"))->trigger(); });
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, []() { QCoreApplication::exit(99); });
        // With "No" nothing ends the loop, so the case would hang without this limit.
        guard.start(300);
        const int code = QCoreApplication::exec();
        guard.stop();

        // An idle window closes without asking and announces it through the signal. The exit code
        // is not compared in this branch.
        if (question.isEmpty()) {
            QVERIFY(prompts.questions().isEmpty());
            QCOMPARE(aboutToClose.count(), 1);
            QVERIFY(!w.isVisible());
            return;
        }
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("KELM"));
        QVERIFY2(prompts.questions().first().text.startsWith(question), qPrintable(prompts.questions().first().text));
        // Both answers leave the signal unsent and the window visible; they differ only in whether
        // the loop has ended.
        QCOMPARE(aboutToClose.count(), 0);
        QCOMPARE(code, answerYes ? 0 : 99);
        QVERIFY(w.isVisible());
    }

    void translationLoaded()
    {
        ScriptedPromptService prompts;
        LogCapture log;
        u_MainWindow w;
        w.loadTranslation(QStringLiteral("fr"));
        QCOMPARE(w.getCurrentLanguage(), QStringLiteral("fr"));
        // The new texts may come through the event loop, so the button is polled instead of read
        // once.
        QTRY_COMPARE(button(w, "btnDevices")->text(), QStringLiteral("Appareils"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Kelmworks - v2.1.3r"));
        w.loadTranslation(QStringLiteral("es"));
        QTRY_COMPARE(button(w, "btnDevices")->text(), QStringLiteral("Dispositivos"));
        w.loadTranslation(QStringLiteral("xx"));
        // A language that cannot be loaded is logged, and the texts fall back to the English of
        // the source instead of staying Spanish.
        QVERIFY(log.contains(QStringLiteral("*** Failed translator.load( \":/resources/translation/Translation_xx.qm\" )")));
        QTRY_COMPARE(button(w, "btnDevices")->text(), QStringLiteral("Devices"));
        w.loadTranslation(QStringLiteral("en"));
        QCOMPARE(button(w, "btnDevices")->text(), QStringLiteral("Devices"));
        // The default locale belongs to the whole process, so it is set to the C locale before
        // anything else runs.
        QLocale::setDefault(QLocale::c());
    }
};

// The cases need real widgets and an event loop of their own, both of which QApplication provides.
KELM_TEST_MAIN_IMPL(QApplication, TestMainWindow)
#include "tst_mainwindow.moc"
