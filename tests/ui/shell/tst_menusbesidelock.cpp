#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "calibration/evse/ui/u_EvseRolvCalibration.h"
#include "calibration/evse/ui/u_EvseRolvValidation.h"
#include "calibration/evse/ui/u_EvseSarnCalibration.h"
#include "calibration/fluke/ui/u_TrFlukeCalibration.h"
#include "calibration/validation/ui/u_ExternalStandardValidation.h"
#include "calibration/vorel/ui/u_VorelToRdCalibration.h"
#include "database/DatabaseHandle.h"
#include "database/HeldFileWait.h"
#include "exports/dialogs/CustomExportsMenu.h"
#include "exports/dialogs/u_CustomExportsBuilder.h"
#include "exports/dialogs/u_CustomQueryBuilder.h"
#include "import/dialogs/u_Defaults.h"
#include "support/OtherWriter.h"
#include "support/TestMain.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/WindowThreadStatements.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/database/u_TagManagement.h"
#include "ui/sequences/u_EditHarmonic.h"
#include "ui/shell/SharedDbLocation.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/shell/u_Preferences.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

QString userDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("kelm.db"));
}

// KELM_HELD_ENTRY_MS: the other program holds the file that long and the
// entry is chosen 2 s into it (for the window's longest stall beside a long
// hold); unset, it lets go soon after the entry is open.
int figureHoldMs()
{
    return qEnvironmentVariableIntValue("KELM_HELD_ENTRY_MS");
}

// For the figure: another program that holds the file `ms` and lets go by
// itself, whatever the window does meanwhile.
void holdFor(QProcess& process, int ms)
{
    const QString script = QStringLiteral(R"py(
import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=30)
c.execute("BEGIN EXCLUSIVE")
print("held", flush=True)
time.sleep(float(sys.argv[2]) / 1000)
c.execute("COMMIT")
)py");
    process.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, userDatabasePath(), QString::number(ms)});
}

// The modal dialog an entry opens, driven from a poll on the window's
// thread while the entry's exec() runs: it notes the dialog, has the other
// program let go once the dialog has been up a while (the window ticking),
// and closes the dialog once what it waited for landed.
class HeldEntryScript : public QObject
{
public:
    HeldEntryScript(QProcess& other, WindowThreadStatements& statements, const QString& notice)
        : other(other)
        , statements(statements)
        , noticeName(notice)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                before.append(widget);
        clock.start();
        sincePoll.start();
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [this] { step(); });
        poll.start();
    }

    // The entry's trigger returned (a dialog it opened is closed).
    void triggerReturned() { returned = true; }
    bool done() const { return released && (!dialog || closed); }

    QString opened;
    bool openedWhileHeld = false;
    bool saidWaitsWhileHeld = false;
    bool waitGoneAfter = false;
    qint64 stallMs = 0;
    int statementsWhileHeld = 0;
    QString said;

private:
    QLabel* notice() const { return dialog ? dialog->findChild<QLabel*>(noticeName) : nullptr; }

    void step()
    {
        // The poll's own gaps too: a stall may end with the poll before the
        // ticks have seen it.
        pollGap = qMax(pollGap, sincePoll.restart());
        if (!dialog && !released) {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                modal && modal->isVisible() && !before.contains(modal)) {
                dialog = modal;
                opened = QString::fromLatin1(modal->metaObject()->className());
                openedWhileHeld = true;
                ticksAtOpen = ticks.count();
            }
        }
        if (!released) {
            if (QLabel* label = notice();
                label && label->isVisible() && label->text() == u_DatabaseTable::lockWaitText())
                saidWaitsWhileHeld = true;
            const int holdMs = figureHoldMs();
            const bool upAWhile = (dialog || returned) && ticks.count() > ticksAtOpen + 50
                                  && (noticeName.isEmpty() || saidWaitsWhileHeld || ticks.count() > ticksAtOpen + 300);
            if (holdMs > 0 ? clock.elapsed() >= holdMs : upAWhile) {
                statements.disarm();
                statementsWhileHeld = statements.ran().size();
                said = statements.said();
                stallMs = qMax(ticks.longest(), pollGap);
                released = true;
                OtherWriter::finish(other);
                clock.restart();
            }
            return;
        }
        if (!dialog || closed)
            return;
        QLabel* label = notice();
        const bool landed = !label || label->isHidden();
        if (landed || clock.elapsed() > 15000) {
            waitGoneAfter = landed;
            closed = true;
            dialog->reject();
        }
    }

    QProcess& other;
    WindowThreadStatements& statements;
    const QString noticeName;
    const WindowTicks ticks;
    QList<QPointer<QWidget>> before;
    QPointer<QDialog> dialog;
    QTimer poll;
    QElapsedTimer clock;
    QElapsedTimer sincePoll;
    qint64 pollGap = 0;
    int ticksAtOpen = 0;
    bool returned = false;
    bool released = false;
    bool closed = false;
};

} // namespace

// Each entry of the File, Edit and Management menus chosen while another
// program holds kelm.db: no statement on the file runs on the window's
// thread while it is held, a dialog that reads says that it waits, and
// what it waited for lands once the other program lets go.
class TestMenusBesideLock : public QObject
{
    Q_OBJECT

    ScriptedPromptService prompts;
    std::unique_ptr<WindowThreadStatements> statements;
    std::unique_ptr<MainWindowFixture> fx;
    QTemporaryDir shared;

    // The window ticks a while (for the figure: the hold's length) while
    // the other program holds the file; its longest stall is told.
    static bool keptHeld(const WindowTicks& ticks)
    {
        const int holdMs = figureHoldMs();
        const bool ticked = holdMs > 0 ? (QTest::qWait(holdMs), true)
                                       : QTest::qWaitFor([&ticks] { return ticks.count() > 50; });
        qInfo().noquote() << QTest::currentTestFunction() << QTest::currentDataTag()
                          << "longest stall of the window while held:" << ticks.longest() << "ms";
        return ticked;
    }

    QAction* action(const QString& name) const
    {
        auto* found = fx->window->findChild<QAction*>(name);
        if (!found)
            qFatal("no action %s", qPrintable(name));
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(shared.isValid());
        QCOMPARE(DatabaseHandle(userDatabasePath()).initDatabase().errorCode, 0);
        // Before any connection opens.
        statements = std::make_unique<WindowThreadStatements>(userDatabasePath());
        PromptService::setInstance(&prompts);
        u_TagManagement::registerWithMainWindow();
        CustomExportsMenu::registerWithMainWindow();
        u_Defaults::registerWithMainWindow();
        u_EditHarmonic::registerWithMainWindow();
        u_TrFlukeCalibration::registerWithMainWindow();
        u_ExternalStandardValidation::registerWithMainWindow();
        u_VorelToRdCalibration::registerWithMainWindow();
        u_EvseRolvValidation::registerWithMainWindow();
        u_EvseRolvCalibration::registerWithMainWindow();
        u_EvseSarnCalibration::registerWithMainWindow();

        fx = std::make_unique<MainWindowFixture>(QStringLiteral("tst_menusbesidelock"));
        QVERIFY(fx->startCore([](KelmCore&) {}, [](const KelmStatus&) { return true; }));
        fx->window->setRemoteControlFolder(shared.filePath(QStringLiteral("no-remote")));
        // A shared database to sync with.
        const QString sharedFile = QDir(shared.path()).filePath(SharedDbLocation::fileName());
        QCOMPARE(DatabaseHandle(sharedFile).initDatabase().errorCode, 0);
        KelmPreferences prefs = fx->window->getPreferences();
        prefs.networkSharedDbPath = shared.path();
        bool saved = false;
        emit fx->window->setNewPreferences(prefs, [&saved](const ErrorCodeString&) { saved = true; });
        QTRY_VERIFY_WITH_TIMEOUT(saved, 15000);
        QTRY_VERIFY(action(QStringLiteral("actSyncWithNetworkDriveDatabase"))->isEnabled());
        fx->window->resize(1280, 800);
        fx->window->show();
    }

    void cleanupTestCase()
    {
        if (fx)
            QVERIFY(fx->finish());
        PromptService::resetInstance();
        statements.reset();
    }

    void init()
    {
        KeyValueArray rows;
        QCOMPARE(DatabaseHandle(userDatabasePath())
                     .querySqlite3(QStringLiteral("DELETE FROM Tag WHERE recordKey = 555"), &rows)
                     .errorCode,
                 0);
        prompts.clear();
    }

    // `dialog`: the class of the modal dialog the entry opens (empty: none);
    // `notice`: its label that says that it waits (empty: it reads nothing
    // of the file as it opens).
    void entryAnswersWhileHeld_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("notice");
        QTest::newRow("Migrate ZEDRA data") << "actMigrateZedraData" << "" << "";
        QTest::newRow("Sync With Network Drive Database")
            << "actSyncWithNetworkDriveDatabase" << "u_SharedDbSyncProgressPopup" << "";
        QTest::newRow("Remote Control") << "actRemote_Control" << "" << "";
        QTest::newRow("Preferences") << "actPreferences" << "u_Preferences" << "";
        QTest::newRow("Vorel - Standards Validation")
            << "actStandardValidation" << "u_ExternalStandardValidation" << "";
        QTest::newRow("Vorel - RD Calibration") << "actVorelRdCalibration" << "u_VorelToRdCalibration" << "";
        QTest::newRow("CAT. 7281 - Fluke Calibration") << "actCAT7281FlukeCalibration" << "u_TrFlukeCalibration" << "";
        QTest::newRow("EVSE - AC Calibration") << "actEvseAcCalibration" << "u_EvseRolvCalibration" << "";
        QTest::newRow("EVSE - AC Validation") << "actEvseAcValidation" << "u_EvseRolvValidation" << "";
        QTest::newRow("EVSE - DC Calibration") << "actEvseDcCalibration" << "u_EvseSarnCalibration" << "";
        QTest::newRow("Custom Query") << "actCustomQuery" << "u_ListPresenter" << "";
        QTest::newRow("Custom Exports") << "actCustomExports" << "u_CustomExports" << "";
        QTest::newRow("Harmonics Builder") << "actHarmBuilder" << "u_EditHarmonic" << "lblFileWait";
        QTest::newRow("Defaults") << "actDefaults" << "u_Defaults" << "lblFileWait";
        QTest::newRow("Tags") << "actTags" << "u_TagManagement" << "lblFileWait";
    }

    void entryAnswersWhileHeld()
    {
        QFETCH(QString, entry);
        QFETCH(QString, dialog);
        QFETCH(QString, notice);
        QAction* chosen = action(entry);
        // Hidden from the menu (the dialog is there).
        chosen->setVisible(true);
        QVERIFY(chosen->isEnabled());
        // A ZEDRA file is chosen and the warning answered yes.
        if (entry == QLatin1String("actMigrateZedraData")) {
            prompts.scriptValue(shared.filePath(QStringLiteral("zedra.db")));
            prompts.scriptYes();
        }

        QProcess other;
        if (figureHoldMs() > 0)
            holdFor(other, figureHoldMs());
        else
            OtherWriter::start(other, userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        statements->arm();
        HeldEntryScript script(other, *statements, notice);
        if (figureHoldMs() > 0)
            QTest::qWait(2000);
        chosen->trigger();
        script.triggerReturned();
        QTRY_VERIFY_WITH_TIMEOUT(script.done(), 30000);
        qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window while held:" << script.stallMs
                          << "ms," << script.statementsWhileHeld << "statement(s) on its thread";

        QCOMPARE(script.opened, dialog);
        QVERIFY2(script.statementsWhileHeld == 0, qPrintable(script.said));
        if (!notice.isEmpty()) {
            QVERIFY(script.saidWaitsWhileHeld);
            QVERIFY(script.waitGoneAfter);
        }
    }

    // Defaults' SAVE and DELETE of a form default pressed (twice) while
    // another program holds the file: nothing runs on the window's thread,
    // the dialog says that it waits and stays open, and the write lands
    // once after the other program lets go (`rows`: the form's rows then,
    // a deletion's mark counted).
    void defaultsWriteLandsOnceFree_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<int>("rows");
        QTest::newRow("SAVE") << "btnSaveFormDefault" << QStringList{"Successfully Changed: 9"} << 1;
        QTest::newRow("DELETE") << "btnDeleteFormDefault"
                                << QStringList{"Are you sure you want to delete Form Default 9?"} << 2;
    }

    void defaultsWriteLandsOnceFree()
    {
        QFETCH(QString, button);
        QFETCH(int, rows);
        DatabaseHandle own(userDatabasePath());
        const auto formRows = [&own] {
            KeyValueArray found;
            own.querySqlite3(QStringLiteral("SELECT COUNT(*) AS n FROM MeterLibrary WHERE meterForm = 9"), &found);
            return found.isEmpty() ? -1 : found.first().value(QStringLiteral("n")).toInt();
        };
        KeyValueArray none;
        QCOMPARE(own.querySqlite3(QStringLiteral("DELETE FROM MeterLibrary"), &none).errorCode, 0);
        const bool deleting = button == QLatin1String("btnDeleteFormDefault");
        if (deleting) {
            MeterLibrary stored;
            stored.recordKey = DatabaseHandle::generateRecordKey();
            stored.meterForm = 9;
            stored.meterKh = 3.6;
            QCOMPARE(own.saveMeterLibraryForm(stored).errorCode, 0);
        }

        u_Defaults dialog(fx->window->getPreferences(), nullptr);
        dialog.show();
        auto* forms = dialog.findChild<QComboBox*>(QStringLiteral("cmbFormDefaults"));
        QTRY_VERIFY(!dialog.readsFile());
        forms->setCurrentIndex(forms->findText(QStringLiteral("9")));
        QTRY_VERIFY(!dialog.readsFile());
        if (!deleting)
            dialog.findChild<QDoubleSpinBox*>(QStringLiteral("spnMtrKh"))->setValue(7.2);
        auto* press = dialog.findChild<QPushButton*>(button);
        auto* notice = dialog.findChild<QLabel*>(QStringLiteral("lblFileWait"));
        QVERIFY(press && press->isEnabled() && notice);

        QProcess other;
        OtherWriter::start(other, userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        statements->arm();
        const WindowTicks ticks;
        if (deleting)
            prompts.scriptYes();
        QTest::mouseClick(press, Qt::LeftButton);
        QTest::mouseClick(press, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        QCOMPARE(notice->text(), u_DatabaseTable::lockWaitText());
        // Closing waits for the write too.
        dialog.reject();
        QVERIFY(dialog.isVisible());
        QVERIFY(keptHeld(ticks));
        statements->disarm();
        QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));
        QVERIFY(prompts.questions().isEmpty());

        OtherWriter::finish(other);
        QTRY_VERIFY_WITH_TIMEOUT(!prompts.questions().isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.readsFile(), 15000);
        QTRY_VERIFY(notice->isHidden());
        QTEST(prompts.texts(), "said");
        QCOMPARE(formRows(), rows);
        const MeterLibrary stored = own.getMeterLibraryForm(QStringLiteral("9"));
        QCOMPARE(stored.recordKey != 0, !deleting);
        if (!deleting)
            QCOMPARE(stored.meterKh, 7.2);
        dialog.reject();
        QVERIFY(dialog.isHidden());
    }

    // A tag added while another program holds the file: the popup says
    // that it waits and stays open, nothing runs on the window's thread,
    // and the tag is stored once after the other program lets go.
    void tagAddLandsOnceFree()
    {
        DatabaseHandle own(userDatabasePath());
        QVERIFY(!own.getAllTags().contains(QStringLiteral("Gamma")));
        u_TagManagement dialog(fx->window->getPreferences(), nullptr);
        dialog.show();
        auto* add = dialog.findChild<QPushButton*>(QStringLiteral("btnAddTag"));
        auto* notice = dialog.findChild<QLabel*>(QStringLiteral("lblFileWait"));
        QVERIFY(add && notice);

        QProcess other;
        OtherWriter::start(other, userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        statements->arm();
        const WindowTicks ticks;
        prompts.scriptValue(QStringLiteral("Gamma"));
        QTest::mouseClick(add, Qt::LeftButton);
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(notice->text(), u_DatabaseTable::lockWaitText(), 10000);
        dialog.reject();
        QVERIFY(dialog.isVisible());
        QVERIFY(keptHeld(ticks));
        statements->disarm();
        QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));
        QCOMPARE(prompts.questions().size(), 1);

        OtherWriter::finish(other);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.editWaits(), 15000);
        QTRY_VERIFY(notice->isHidden());
        QVERIFY(dialog.tagsChanged());
        QCOMPARE(own.getAllTags().count(QStringLiteral("Gamma")), 1);
        QCOMPARE(prompts.questions().size(), 1);
        dialog.reject();
        QVERIFY(dialog.isHidden());
    }

    // Custom Query's RUN while another program holds the file: the builder
    // says that it waits, nothing runs on the window's thread, and the rows
    // show once the other program lets go.
    void customQueryRunLandsOnceFree()
    {
        u_CustomQueryBuilder builder(fx->window->getPreferences(), nullptr);
        builder.show();
        auto* query = builder.findChild<QPlainTextEdit*>(QStringLiteral("txtQuery"));
        auto* run = builder.findChild<QPushButton*>(QStringLiteral("btnRun"));
        auto* notice = builder.findChild<QLabel*>(QStringLiteral("lblFileWait"));
        auto* output = builder.findChild<QLabel*>(QStringLiteral("lblOutput"));
        QVERIFY(query && run && notice && output);
        query->setPlainText(QStringLiteral("SELECT tagName FROM Tag WHERE recordKey = 555"));
        QVERIFY(run->isEnabled());

        QProcess other;
        OtherWriter::start(other, userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        statements->arm();
        const WindowTicks ticks;
        QTest::mouseClick(run, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        QCOMPARE(notice->text(), u_DatabaseTable::lockWaitText());
        QVERIFY(keptHeld(ticks));
        statements->disarm();
        QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));
        QVERIFY(builder.runWaits());
        QCOMPARE(output->text(), QStringLiteral("Output:"));

        OtherWriter::finish(other);
        QTRY_VERIFY_WITH_TIMEOUT(!builder.runWaits(), 15000);
        QTRY_VERIFY(notice->isHidden());
        // The other program's row, committed as it let go.
        QCOMPARE(output->text(), QStringLiteral("Output: <b>1</b> record(s)."));
        QVERIFY(prompts.questions().isEmpty());
    }

    // Preferences' MAKE DATABASE BACKUP while another program holds the
    // file: the dialog says that it waits and stays open, nothing runs on
    // the window's thread, and one backup is made once the other program
    // lets go.
    void preferencesBackupLandsOnceFree()
    {
        const QString folder = shared.filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(folder));
        u_Preferences dialog(fx->window->getPreferences(), nullptr);
        dialog.show();
        auto* backup = dialog.findChild<QPushButton*>(QStringLiteral("btnDBackup"));
        auto* notice = dialog.findChild<QLabel*>(QStringLiteral("lblBackupWait"));
        QVERIFY(backup && notice);

        QProcess other;
        OtherWriter::start(other, userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        statements->arm();
        const WindowTicks ticks;
        prompts.scriptValue(folder);
        QTest::mouseClick(backup, Qt::LeftButton);
        // On the dialog's database tab.
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isHidden(), 10000);
        QCOMPARE(notice->text(), HeldFileWait::waitText());
        QTest::mouseClick(backup, Qt::LeftButton);
        dialog.reject();
        QVERIFY(dialog.isVisible());
        QVERIFY(keptHeld(ticks));
        statements->disarm();
        QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));
        QCOMPARE(prompts.questions().size(), 1);
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());

        OtherWriter::finish(other);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.backupRuns(), 15000);
        QVERIFY(notice->isHidden());
        QCOMPARE(prompts.texts().value(1),
                 QStringLiteral("Database successfully backed up to\n'") + folder + QStringLiteral("'"));
        QCOMPARE(prompts.questions().size(), 2);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        dialog.reject();
        QVERIFY(dialog.isHidden());
    }

    // Custom Exports' NEXT on the query page while another program holds
    // the file: the query's test run waits off the window's thread, the
    // editor says so and stays on the page, and goes on once it has run.
    void customExportQueryTestLandsOnceFree()
    {
        CustomExport e;
        e.name = QStringLiteral("Held");
        e.target = CustomExport::TargetCt;
        e.query = QStringLiteral("SELECT ctSerial FROM Ct WHERE ctSerial IN ${serials}");
        u_CustomExportsBuilder builder(fx->window->getPreferences(), e, nullptr);
        builder.show();
        auto* next = builder.findChild<QPushButton*>(QStringLiteral("btnNext"));
        auto* pages = builder.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        auto* notice = builder.findChild<QLabel*>(QStringLiteral("lblFileWait"));
        QVERIFY(next && pages && notice);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(pages->currentIndex(), 1);

        QProcess other;
        OtherWriter::start(other, userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        statements->arm();
        const WindowTicks ticks;
        QTest::mouseClick(next, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        QCOMPARE(notice->text(), u_DatabaseTable::lockWaitText());
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(keptHeld(ticks));
        statements->disarm();
        QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));
        QCOMPARE(pages->currentIndex(), 1);

        OtherWriter::finish(other);
        QTRY_VERIFY_WITH_TIMEOUT(!builder.queryTestWaits(), 15000);
        QTRY_VERIFY(notice->isHidden());
        QCOMPARE(pages->currentIndex(), 2);
        QVERIFY(prompts.questions().isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestMenusBesideLock)
#include "tst_menusbesidelock.moc"
