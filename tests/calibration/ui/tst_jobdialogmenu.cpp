/*
 * Registers a probe dialog under a job key and checks that the matching menu action becomes
 * enabled and opens it once, modally. The probe counts its constructions and destructions in
 * statics and records the messages it gets, while a callback given to NextModalDialog drives it
 * during the modal run. The order matters: one window is built before the registration and one
 * after, and the first status is sent before the dialog exists.
 */
#include "calibration/common/ui/JobDialogRegistration.h"
#include "support/TestMain.h"
#include "support/ui/NextModalDialog.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/u_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QtTest>

#include <memory>

// A job dialog as the menu sees it: made on the main window, fed with every
// status while it exists.
class ProbeDialog : public QDialog
{
    Q_OBJECT

public:
    // Reads the last status before connecting, so firstMsg holds what was sent earlier and seen
    // holds what arrives later.
    ProbeDialog(const KelmPreferences& prefs, u_MainWindow* window)
        : QDialog(window)
        , userName(prefs.userName)
        , firstMsg(window->getLastStatus().trFlukeCalMsg)
    {
        ++made;
        connect(window, &u_MainWindow::jobStatusUpdated, this, &ProbeDialog::kelmStatusReceived);
    }
    ~ProbeDialog() override { ++destroyed; }

    static int made;
    static int destroyed;
    QString userName;
    QString firstMsg;
    QStringList seen;

public slots:
    void kelmStatusReceived(KelmStatus status) { seen << status.trFlukeCalMsg; }
};

int ProbeDialog::made = 0;
int ProbeDialog::destroyed = 0;

namespace {
// Ends the process on an unknown name, so callers can use the result unchecked.
QAction* action(u_MainWindow& w, const char* name)
{
    auto* a = w.findChild<QAction*>(QLatin1String(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}
} // namespace

class TestJobDialogMenu : public QObject
{
    Q_OBJECT

private slots:
    // An entry is enabled only once its dialog is registered; the dialog runs
    // modally on the main window, gets the last status at once and every
    // status after it, exists once at most, and goes when it closes.
    void entryOpensOneDialogFedWithStatuses()
    {
        ScriptedPromptService prompts;
        {
            u_MainWindow before;
            QVERIFY(!action(before, "actCAT7281FlukeCalibration")->isEnabled());
        }
        registerJobDialog<ProbeDialog>(QStringLiteral("u_TrFlukeCalibration"));
        u_MainWindow w;
        QVERIFY(action(w, "actCAT7281FlukeCalibration")->isEnabled());
        for (const char* other : {"actStandardValidation", "actVorelRdCalibration", "actEvseAcCalibration",
                                  "actEvseAcValidation", "actEvseDcCalibration"})
            QVERIFY2(!action(w, other)->isEnabled(), other);

        KelmStatus first;
        first.trFlukeCalMsg = QStringLiteral("before");
        w.kelmStatusUpdated(first);

        NextModalDialog next;
        QStringList seen;
        QString firstMsg;
        int madeWhileOpen = 0;
        next.expect<ProbeDialog>([&](ProbeDialog* d) {
            firstMsg = d->firstMsg;
            KelmStatus s;
            s.trFlukeCalMsg = QStringLiteral("running");
            w.kelmStatusUpdated(s);
            s.trFlukeCalMsg = QStringLiteral("done");
            w.kelmStatusUpdated(s);
            // A second trigger with the dialog still open; another instance would raise made to 2.
            action(w, "actCAT7281FlukeCalibration")->trigger();
            madeWhileOpen = ProbeDialog::made;
            seen = d->seen;
            d->reject();
        });
        action(w, "actCAT7281FlukeCalibration")->trigger();
        QVERIFY(next.ran());
        QCOMPARE(firstMsg, QStringLiteral("before"));
        QCOMPARE(seen, (QStringList{QStringLiteral("running"), QStringLiteral("done")}));
        QCOMPARE(madeWhileOpen, 1);
        // Polled, as the dialog may be deleted in a later turn of the event loop.
        QTRY_COMPARE(ProbeDialog::destroyed, 1);
        QCOMPARE(w.getLastStatus().trFlukeCalMsg, QStringLiteral("done"));
    }
};

// The moc include below must follow the Q_OBJECT classes of this source file.
KELM_TEST_MAIN_IMPL(QApplication, TestJobDialogMenu)
#include "tst_jobdialogmenu.moc"
