/*
 * Drives the main window's menus with no core behind it. Each test sets up a prompt service that
 * records questions, builds a window, fetches entries by object name and triggers them. It then
 * checks what came out: the questions asked, the signals emitted, the addresses opened or the
 * dialogs shown. Where the core would answer, a lambda connected to the window's signal replies
 * instead. The tests share the menu settings file and the list of opened addresses, and init()
 * empties both before every test, so no test depends on an earlier one.
 */
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/DesktopOpener.h"
#include "ui/shell/MenuSettings.h"
#include "ui/shell/u_About.h"
#include "ui/shell/u_ContactUs.h"
#include "ui/shell/u_Login.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/shell/u_SharedDbSyncProgressPopup.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Looks through all descendants of the window by object name. An unknown name ends the whole
// program through qFatal, which names the missing entry, so callers use the result without a null
// check.
QAction* action(u_MainWindow& w, const char* name)
{
    auto* a = w.findChild<QAction*>(QLatin1String(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

// The entries of a menu as object names, "-" for a separator.
QStringList entries(const QMenu* menu)
{
    QStringList names;
    const QList<QAction*> actions = menu->actions();
    // A submenu is listed by the name of its QMenu, not of the action that opens it: the Help menu
    // gives "menuDevices" first, then the names of its plain actions. Hidden and disabled entries
    // are listed too.
    for (const QAction* a : actions) {
        if (a->isSeparator())
            names << QStringLiteral("-");
        else if (a->menu())
            names << a->menu()->objectName();
        else
            names << a->objectName();
    }
    return names;
}

// Runs step on the modal dialog that the trigger opens, then closes it
// unless the step did.
template <typename Dialog>
bool onModal(const std::function<void()>& trigger, const std::function<void(Dialog*)>& step)
{
    bool seen = false;
    // Queued before trigger() because a modal dialog holds trigger() in an event loop of its own.
    // The zero timer fires inside that loop, when the dialog is already the active modal widget.
    QTimer::singleShot(0, [&]() {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Set only when the active dialog is of the expected type, so a false result means that
        // the step never ran. A failing QVERIFY inside step returns from step alone: the dialog is
        // still closed below, and the test goes on after trigger().
        seen = true;
        step(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    trigger();
    return seen;
}

// Pictures of the dialogs, left beside the test program for a look.
QString screenshotPath(const char* name)
{
    return TestScreenshots::path(QLatin1String(name));
}

// Replaces the settings file with just these values; the old file goes first, since QSettings
// would otherwise merge into it. The part of a key before the slash becomes the INI section:
// "folders/zedraData" is zedraData under [folders]. The values are on disk once the QSettings
// object is destroyed at the end, so the tests call this before they build the window.
void writeMenuSettings(const QMap<QString, QString>& values)
{
    QFile::remove(MenuSettings::defaultPath());
    QSettings file(MenuSettings::defaultPath(), QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        file.setValue(it.key(), it.value());
}

} // namespace

// Records the addresses that the desktop services would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // In the order of opening, so a test can compare the whole list at once.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name "open" given to setUrlHandler, so it has to stay a
    // slot with that name that takes a single QUrl. A rename would still compile, but the
    // addresses would no longer arrive here.
    void open(const QUrl& url) { opened << url; }
};

class TestMenus : public QObject
{
    Q_OBJECT

    UrlRecorder urls;

private slots:
    void initTestCase()
    {
        // Nothing leaves the test for a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls, "open");
        // The folder is made once for the whole run; init() removes only the file in it.
        QDir().mkpath(QFileInfo(MenuSettings::defaultPath()).path());
    }

    // The handlers point at urls, a member of this object, so they are taken out while it still
    // exists.
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    // Runs before every test function and every data row. With no settings file the window falls
    // back to its default addresses and folders, which several tests compare against.
    void init()
    {
        urls.opened.clear();
        QFile::remove(MenuSettings::defaultPath());
    }

    void menuBarLayout()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        // The actions of the menu bar are the menus' own entries. Pairing object name and text, as
        // in "menuGeneral=File", checks the order, the names and the visible titles in one
        // comparison, so a new menu has to be added here as well.
        const QList<QAction*> top = w.menuBar()->actions();
        QStringList titles;
        for (const QAction* a : top)
            titles << a->menu()->objectName() + QLatin1Char('=') + a->text();
        QCOMPARE(titles, (QStringList{"menuGeneral=File", "menuEdit=Edit", "menuManagement=Management",
                                      "menuHelp=Help", "menuDeveloper=Developer"}));
        const auto menu = [&w](const char* name) { return w.findChild<QMenu*>(QLatin1String(name)); };
        QCOMPARE(entries(menu("menuGeneral")), (QStringList{"actMigrateZedraData", "actSyncWithNetworkDriveDatabase",
                                                            "actRemote_Control", "-", "actQuit"}));
        QCOMPARE(entries(menu("menuEdit")), QStringList{"actPreferences"});
        QCOMPARE(entries(menu("menuManagement")),
                 (QStringList{"actStandardValidation", "actVorelRdCalibration", "actCAT7281FlukeCalibration",
                              "actEvseAcCalibration", "actEvseAcValidation", "actEvseDcCalibration", "-",
                              "actCustomQuery", "-", "actCustomExports", "-", "actHarmBuilder", "-", "actDefaults",
                              "actTags"}));
        QCOMPARE(entries(menu("menuHelp")),
                 (QStringList{"menuDevices", "actionContactSupport", "actUser_Manual", "actionAbout"}));
        QCOMPARE(entries(menu("menuDevices")), (QStringList{"actTrennic", "actDallix", "actFennickComparator",
                                                            "actVorel", "actQuibex", "actSvt6100Qb"}));
        QCOMPARE(entries(menu("menuDeveloper")), QStringList{"actDeveloperConsole"});

        // The dialogs of later versions are placed but cannot be opened yet.
        for (const char* name : {"actStandardValidation", "actVorelRdCalibration", "actCAT7281FlukeCalibration",
                                 "actEvseAcCalibration", "actEvseAcValidation", "actEvseDcCalibration",
                                 "actCustomQuery", "actCustomExports", "actHarmBuilder", "actDefaults", "actTags",
                                 "actDeveloperConsole"})
            QVERIFY2(!action(w, name)->isEnabled(), name);
        // Hidden, yet part of the list compared above, because QMenu::actions() returns invisible
        // actions too. For an action, isVisible() tells its own setting and doesn't need the
        // window to be on screen.
        QVERIFY(!action(w, "actVorelRdCalibration")->isVisible());
        QVERIFY(action(w, "actStandardValidation")->isVisible());
        QVERIFY(!action(w, "actEvseAcValidation")->isCheckable());
        QCOMPARE(action(w, "actFennickComparator")->text(), QStringLiteral("Fennick Comparators"));
        QCOMPARE(action(w, "actVorel")->text(), QStringLiteral("Meter Test Boards"));
    }

    // The sync entry is there only while the shared database file exists.
    void syncEntryFollowsTheSharedFile()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        QAction* sync = action(w, "actSyncWithNetworkDriveDatabase");
        // With no preferences received yet the entry starts disabled.
        QVERIFY(!sync->isEnabled());
        QTemporaryDir share;
        KelmPreferences prefs;
        prefs.networkSharedDbPath = share.path();
        w.preferencesUpdated(prefs);
        // The folder exists but holds no database, which is not enough.
        QVERIFY(!sync->isEnabled());

        const QString file = QDir(share.path()).filePath(QStringLiteral("kelmNetworkShared.db"));
        // The temporary QFile creates the file and closes it at the end of the statement. The file
        // is empty: its presence alone enables the entry, not its content.
        QFile(file).open(QIODevice::WriteOnly);
        // The same preferences are sent again so that the window looks at the disk once more; the
        // path in them has not changed, only what lies there.
        w.preferencesUpdated(prefs);
        QVERIFY(sync->isEnabled());
        // The path may name the database file itself as well as its folder. Both forms enable the
        // entry.
        prefs.networkSharedDbPath = file;
        w.preferencesUpdated(prefs);
        QVERIFY(sync->isEnabled());
        prefs.networkSharedDbPath = QDir(share.path()).filePath(QStringLiteral("other.db"));
        w.preferencesUpdated(prefs);
        QVERIFY(!sync->isEnabled());
        prefs.networkSharedDbPath.clear();
        w.preferencesUpdated(prefs);
        QVERIFY(!sync->isEnabled());
    }

    // Each row gives the state before the trigger and what must follow. runningPercent is the
    // progress that the last status reported, withPath tells whether the preferences name the
    // shared folder, and coreCode is the core's reply, which matters only where sent is true. The
    // "job running" row has a valid path, so its warning can come only from the progress of 42.5.
    void networkSync_data()
    {
        QTest::addColumn<double>("runningPercent");
        QTest::addColumn<bool>("withPath");
        QTest::addColumn<int>("coreCode");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("warning"); // empty: none, the progress popup instead

        QTest::newRow("job running") << 42.5 << true << 0 << false << "Network Share Sync already in progress.";
        QTest::newRow("no shared database") << 0.0 << false << 0 << false
                                            << "No Network Shared Database to sync to.  Configure this instance of "
                                               "KELM to connect to your Network Shared Database or create one by "
                                               "going to the General->Preferences tab.";
        QTest::newRow("core refuses") << 0.0 << true << 7 << true << "7: Sync is currently in progress";
        QTest::newRow("started") << 0.0 << true << 0 << true << "";
    }

    void networkSync()
    {
        QFETCH(double, runningPercent);
        QFETCH(bool, withPath);
        QFETCH(int, coreCode);
        QFETCH(bool, sent);
        QFETCH(QString, warning);

        ScriptedPromptService prompts;
        u_MainWindow w;
        QTemporaryDir share;
        // The database exists in every row; withPath decides only whether the window is told where
        // it is.
        QFile(QDir(share.path()).filePath(QStringLiteral("kelmNetworkShared.db"))).open(QIODevice::WriteOnly);
        KelmPreferences prefs;
        if (withPath)
            prefs.networkSharedDbPath = share.path();
        w.preferencesUpdated(prefs);
        KelmStatus status;
        status.networkSyncProgress = runningPercent;
        w.kelmStatusUpdated(status);
        // Drops whatever was asked during the set-up, so that the counts below are those of the
        // trigger alone.
        prompts.clear();

        int requests = 0;
        // Stands in for the core and replies within the emit, so the outcome is complete when the
        // trigger returns and nothing has to be waited for. Code 7 comes with a text and must show
        // as "7: Sync is currently in progress"; code 0 comes with an empty one.
        connect(&w, &u_MainWindow::performNetworkSharedSync, &w, [&](eLambda reply) {
            ++requests;
            reply(ErrorCodeString(coreCode, coreCode ? QStringLiteral("Sync is currently in progress") : QString()));
        });
        // Triggered directly: the entry may be disabled, the checks still hold.
        QMetaObject::invokeMethod(action(w, "actSyncWithNetworkDriveDatabase"), "triggered");
        QCOMPARE(requests, sent ? 1 : 0);
        // The popup is looked for among the top-level widgets because the window hands out no
        // pointer to it. Only a visible one counts.
        u_SharedDbSyncProgressPopup* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<u_SharedDbSyncProgressPopup*>(top); p && p->isVisible())
                shown = p;
        if (!warning.isEmpty()) {
            QCOMPARE(prompts.questions().size(), 1);
            QCOMPARE(prompts.questions().first().kind, PromptQuestion::Kind::Warning);
            QCOMPARE(prompts.questions().first().title, QStringLiteral("Network Share Sync Error"));
            QCOMPARE(prompts.questions().first().text, warning);
            QVERIFY(!shown);
            return;
        }
        QVERIFY(prompts.questions().isEmpty());
        QVERIFY(shown);
        QCOMPARE(shown->windowTitle(), QStringLiteral("Network Shared Database Sync"));
        // The job runs, then the first snapshot at 0 closes the popup.
        status.networkSyncProgress = 30;
        w.kelmStatusUpdated(status);
        QVERIFY(shown->isVisible());
        w.kelmStatusUpdated(KelmStatus());
        QVERIFY(!shown->isVisible());
        // A second sync shows the same popup again.
        action(w, "actSyncWithNetworkDriveDatabase")->trigger();
        // QAction::trigger() does nothing on a disabled action, so a count of 2 also shows that
        // the entry is enabled again after the first sync.
        QCOMPARE(requests, 2);
        QVERIFY(shown->isVisible());
        int popups = 0;
        // Unlike the search above, this counts hidden popups too: a second popup built beside the
        // first would make it 2.
        for (QWidget* top : QApplication::topLevelWidgets())
            popups += qobject_cast<u_SharedDbSyncProgressPopup*>(top) != nullptr;
        QCOMPARE(popups, 1);
    }

    // The core may reply more than once. "0:" accepts the job and brings up the progress popup,
    // and the next reply carries the result: "0:Done" ends in a message, "10005:..." in a warning.
    // A first reply that is already an error, as in "refused at once", leaves the popup unshown.
    void zedraMigration_data()
    {
        QTest::addColumn<QString>("script"); // file choice, then yes/no
        QTest::addColumn<QStringList>("replies"); // "code:text" the core answers with
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QStringList>("popups"); // kind:title:text after the two questions
        QTest::addColumn<bool>("progressShown");

        QTest::newRow("file choice cancelled") << "cancel" << QStringList() << false << QStringList() << false;
        QTest::newRow("confirmation answered no") << "file,no" << QStringList() << false << QStringList() << false;
        QTest::newRow("migrated")
            << "file,yes" << QStringList{"0:", "0:Done"} << true
            << QStringList{"message:ZEDRA data migration:KELM has successfully migrated all valid ZEDRA data. ZEDRA "
                           "may now be uninstalled or deleted from the system"}
            << true;
        QTest::newRow("failed at the end")
            << "file,yes" << QStringList{"0:", "10005:Not a ZEDRA database"} << true
            << QStringList{"warning:ZEDRA data migration error:10005: Not a ZEDRA database"} << true;
        QTest::newRow("refused at once") << "file,yes" << QStringList{"7:Sync is currently in progress"} << true
                                         << QStringList{"warning:ZEDRA data migration error:7: Sync is currently in "
                                                        "progress"}
                                         << false;
    }

    void zedraMigration()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, replies);
        QFETCH(bool, sent);
        QFETCH(QStringList, popups);
        QFETCH(bool, progressShown);

        ScriptedPromptService prompts;
        u_MainWindow w;
        prompts.clear();
        const QString file = QStringLiteral("/data/zedra/zedra.db");
        // The answers are queued before the trigger, in the order in which the questions come.
        // "file,yes" gives the file choice a path and the confirmation a yes. "cancel" has no
        // branch of its own: it falls to scriptNo(), which here answers the file choice as
        // cancelled.
        for (const QString& step : script.split(QLatin1Char(','))) {
            if (step == QLatin1String("file"))
                prompts.scriptValue(file);
            else if (step == QLatin1String("yes"))
                prompts.scriptYes();
            else
                prompts.scriptNo();
        }
        QStringList paths;
        connect(&w, &u_MainWindow::migrateZEDRAData, &w, [&](QString path, eLambda reply) {
            // The path is only recorded, never opened, so the file need not exist.
            paths << path;
            for (const QString& r : replies) {
                // Split at the first colon, so the text may hold more of them. In "10005:Not a
                // ZEDRA database" the colon is at 5: left(5) is the code and mid(6) the text. "0:"
                // gives code 0 and an empty text.
                const int colon = r.indexOf(QLatin1Char(':'));
                reply(ErrorCodeString(r.left(colon).toInt(), r.mid(colon + 1)));
            }
        });
        action(w, "actMigrateZedraData")->trigger();

        // Compared as a list, this also shows that the signal came at most once: one path where
        // the job is sent, none after a cancel or a no.
        QCOMPARE(paths, sent ? QStringList{file} : QStringList());
        const QVector<PromptQuestion>& asked = prompts.questions();
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked.at(0).kind, PromptQuestion::Kind::OpenFile);
        QCOMPARE(asked.at(0).title, QStringLiteral("Select ZEDRA database file"));
        QCOMPARE(asked.at(0).filter, QStringLiteral("sqlite database files (*.db)"));
        // The root folder is the start when no folder is set; init() has removed the settings
        // file.
        QCOMPARE(asked.at(0).directory, QDir::rootPath());
        if (script != QLatin1String("cancel")) {
            QCOMPARE(asked.at(1).kind, PromptQuestion::Kind::YesNo);
            QCOMPARE(asked.at(1).title, QStringLiteral("ZEDRA data migration error"));
            QCOMPARE(asked.at(1).text, QStringLiteral("Meters with the same serials might be overwritten. Continue?"));
        }
        QStringList after;
        // Skips the questions already checked: one after a cancel, two otherwise. What follows is
        // written as kind:title:text to match the popups column, and any kind other than Message
        // counts as a warning.
        for (int i = script == QLatin1String("cancel") ? 1 : 2; i < asked.size(); ++i)
            after << (asked.at(i).kind == PromptQuestion::Kind::Message ? QStringLiteral("message:")
                                                                         : QStringLiteral("warning:"))
                         + asked.at(i).title + QLatin1Char(':') + asked.at(i).text;
        QCOMPARE(after, popups);
        u_SharedDbSyncProgressPopup* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<u_SharedDbSyncProgressPopup*>(top); p && p->isVisible())
                shown = p;
        // The popup is still up even after the final reply, since no status snapshot arrives in
        // this test; in networkSync() it is a snapshot at 0 that closes it.
        QCOMPARE(shown != nullptr, progressShown);
        if (shown)
            QCOMPARE(shown->windowTitle(), QStringLiteral("ZEDRA data migration"));
    }

    void zedraFileChoiceStartsInTheSetFolder()
    {
        QTemporaryDir zedra;
        // Written before the window is built, so the value is there whenever the window reads it.
        writeMenuSettings({{QStringLiteral("folders/zedraData"), zedra.path()}});
        ScriptedPromptService prompts;
        u_MainWindow w;
        prompts.clear();
        action(w, "actMigrateZedraData")->trigger();
        // No answer is scripted, and the file choice stays the only question: without a file the
        // confirmation is not asked.
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().directory, zedra.path());
    }

    // An empty title marks the row in which the program must start. "folder" puts a directory
    // where the program should be, which has to count as missing and not as a failed launch.
    void remoteControl_data()
    {
        QTest::addColumn<QString>("tool"); // none, plain file, program
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        QTest::newRow("missing") << "none" << "Kelmremote does not exist."
                                 << "Kelmremote does not exist.\n\nPlease contact support.";
        QTest::newRow("a folder of that name") << "folder" << "Kelmremote does not exist."
                                               << "Kelmremote does not exist.\n\nPlease contact support.";
        QTest::newRow("cannot be started") << "plain" << "Kelmremote Launch Failed" << "Failed to start Kelmremote.";
        QTest::newRow("started") << "program" << "" << "";
    }

    void remoteControl()
    {
        QFETCH(QString, tool);
        QFETCH(QString, title);
        QFETCH(QString, text);

        QTemporaryDir folder;
        const QString program = QDir(folder.path()).filePath(QStringLiteral("Kelmremote"));
        const QString marker = QDir(folder.path()).filePath(QStringLiteral("started.txt"));
        if (tool == QLatin1String("folder")) {
            QDir().mkpath(program);
        } else if (tool != QLatin1String("none")) {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Writes its working folder and its argument count.
            f.write("#!/bin/sh\necho \"$(pwd) $#\" > started.txt\n");
            // Closed before the launch: the script has to be on disk in full, and Linux refuses to
            // execute a file that is still open for writing.
            f.close();
            // This permission is the only difference between "plain" and "program". Without it the
            // file exists but cannot be executed, which leads to the launch warning.
            if (tool == QLatin1String("program"))
                f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
        ScriptedPromptService prompts;
        u_MainWindow w;
        w.setRemoteControlFolder(folder.path());
        prompts.clear();
        action(w, "actRemote_Control")->trigger();

        if (title.isEmpty()) {
            QVERIFY(prompts.questions().isEmpty());
            // The script runs in a process of its own, so its result is waited for. The size is
            // tested, not the existence, because the shell creates the file before echo writes to
            // it.
            QTRY_VERIFY(QFile(marker).size() > 0);
            QFile f(marker);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The script's line is its working folder, a space and the argument count, so it must
            // have started in its own folder with no arguments. The canonical path is used because
            // pwd may print the resolved path where the temporary folder lies behind a symbolic
            // link.
            QCOMPARE(QString::fromLocal8Bit(f.readAll()).trimmed(),
                     QFileInfo(folder.path()).canonicalFilePath() + QStringLiteral(" 0"));
            return;
        }
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts.questions().first().title, title);
        QCOMPARE(prompts.questions().first().text, text);
        // No marker file: the script did not run in any of the refused cases.
        QVERIFY(!QFile::exists(marker));
    }

    void webPages()
    {
        // Only the first of these settings is used. The file: address and the text that is no
        // address are passed over, and the entries for the user manual and for Dallix open their
        // default pages, as the list below shows.
        writeMenuSettings({{QStringLiteral("webPages/trennic"), QStringLiteral("https://docs.example.org/trennic")},
                           {QStringLiteral("webPages/userManual"), QStringLiteral("file:///bin/sh")},
                           {QStringLiteral("webPages/dallix"), QStringLiteral("not an address")}});
        ScriptedPromptService prompts;
        u_MainWindow w;
        for (const char* name : {"actUser_Manual", "actTrennic", "actDallix", "actFennickComparator", "actVorel",
                                 "actQuibex", "actSvt6100Qb"})
            action(w, name)->trigger();
        const QString base = QStringLiteral("https://www.example.com/kelmworks/");
        // The addresses stand in the order of the triggers above.
        QCOMPARE(urls.opened, (QList<QUrl>{QUrl(base + "user-manual.pdf"), QUrl("https://docs.example.org/trennic"),
                                           QUrl(base + "products/dallix"), QUrl(base + "products/fennick"),
                                           QUrl(base + "products/vorel"), QUrl(base + "products/quibex"),
                                           QUrl(base + "products/svt6100qb")}));
    }

    // Where the desktop has no program for an address, the user is told so
    // with the address, or the folder of a file, to open by hand.
    void openingTheDesktopCannotDo_data()
    {
        QTest::addColumn<QString>("actionName"); // empty: DesktopOpener directly
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("text");
        QTest::newRow("user manual")
            << "actUser_Manual" << QUrl()
            << "No program on this computer opens the page. Open this address in a browser:\n"
               "https://www.example.com/kelmworks/user-manual.pdf";
        const QString folder = QDir::tempPath();
        // Nothing creates "Log 1.log"; the row is about the message alone. For a file it gives the
        // name, with its space unescaped, and then the folder to look in, while the next row names
        // the folder itself.
        QTest::newRow("file") << "" << QUrl::fromLocalFile(folder + "/Log 1.log")
                              << "No program on this computer opens \"Log 1.log\". It is in this folder:\n" + folder;
        QTest::newRow("folder") << "" << QUrl::fromLocalFile(folder)
                                << "No program on this computer opens the folder. Open it by hand:\n" + folder;
    }

    void openingTheDesktopCannotDo()
    {
        QFETCH(QString, actionName);
        QFETCH(QUrl, url);
        QFETCH(QString, text);
        ScriptedPromptService prompts;
        QList<QUrl> asked;
        // Takes the place of the desktop: it records the address and returns false, as if no
        // program had opened it.
        DesktopOpener::setOpener([&asked](const QUrl& u) {
            asked << u;
            return false;
        });
        u_MainWindow w;
        prompts.clear();
        if (actionName.isEmpty())
            QVERIFY(!DesktopOpener::open(&w, url));
        else
            action(w, qPrintable(actionName))->trigger();
        // The usual opener is put back before the comparisons, because a failing one returns at
        // once and the replacement refers to the local list.
        DesktopOpener::setOpener(nullptr);
        QCOMPARE(asked.size(), 1);
        // The address went to the replacement alone and did not also reach the https handler.
        QVERIFY(urls.opened.isEmpty());
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Cannot Open"));
        QCOMPARE(prompts.questions().first().text, text);
    }

    void aboutShowsTheVersionsAndTheLicence()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        // Filled inside the nested dialogs and compared after both are closed.
        QStringList licenceTexts;
        QList<bool> readOnly;
        QList<int> cursorAt;
        const bool seen = onModal<u_About>([&]() { action(w, "actionAbout")->trigger(); }, [&](u_About* about) {
            QCOMPARE(about->parentWidget(), &w);
            QCOMPARE(about->windowTitle(), QStringLiteral("About KELM"));
            const auto label = [about](const char* name) {
                return about->findChild<QLabel*>(QLatin1String(name))->text();
            };
            QCOMPARE(label("lblVersion"), QStringLiteral("2.1.3r"));
            QCOMPARE(label("lblVRVersion"), QStringLiteral("3.1.9r"));
            QCOMPARE(label("lblTRVersion"), QStringLiteral("1.4.10r"));
            QCOMPARE(label("lblDXVersion"), QStringLiteral("1.4.11r"));
            QCOMPARE(label("lblFNVersion"), QStringLiteral("2.0.2r"));
            QCOMPARE(label("lblSQBVersion"), QStringLiteral("1.0.1r"));
            QCOMPARE(label("lblQ9Version"), QStringLiteral("1.0.7r"));
            QCOMPARE(label("lblDBVersion"), QStringLiteral("4.1.12r"));
            QVERIFY(!(about->windowFlags() & Qt::WindowContextHelpButtonHint));
            QVERIFY(!about->findChild<QLabel*>(QStringLiteral("label_3"))->pixmap(Qt::ReturnByValue).isNull());
            QVERIFY(about->grab().save(screenshotPath("menus_about.png")));

            auto* button = about->findChild<QPushButton*>(QStringLiteral("btnEula"));
            // The licence is opened twice from the same About dialog, so that the second opening
            // must show the same text with the cursor at the start again.
            for (int i = 0; i < 2; ++i) {
                // Queued before the click for the same reason as in onModal(). The About dialog is
                // modal as well, so if no licence dialog came up it would be the active one; the
                // check against about keeps it from being taken for the licence.
                QTimer::singleShot(0, [&]() {
                    auto* eula = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    if (!eula || eula == about)
                        return;
                    auto* text = eula->findChild<QPlainTextEdit*>(QStringLiteral("txtEula"));
                    licenceTexts << text->toPlainText();
                    readOnly << text->isReadOnly();
                    cursorAt << text->textCursor().position();
                    eula->reject();
                });
                QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        QVERIFY(seen);
        // Comes before the at() calls, which need both entries. Fewer than two means that a click
        // did not bring up the licence.
        QCOMPARE(licenceTexts.size(), 2);
        QCOMPARE(licenceTexts.at(0), licenceTexts.at(1));
        QVERIFY(licenceTexts.at(0).startsWith(QStringLiteral("KELMWORKS END-USER LICENSE AGREEMENT\n\n")));
        QVERIFY(!licenceTexts.at(0).contains(QLatin1Char('\r')));
        // 26 line feeds, so 27 lines if the last one has no line feed of its own. With the check
        // for carriage returns this fixes the form of the text, and a change to the licence that
        // alters its line count has to change this number.
        QCOMPARE(licenceTexts.at(0).count(QLatin1Char('\n')), 26);
        QCOMPARE(readOnly, (QList<bool>{true, true}));
        QCOMPARE(cursorAt, (QList<int>{0, 0}));
    }

    void contactDialog()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        const bool seen =
            onModal<u_ContactUs>([&]() { action(w, "actionContactSupport")->trigger(); }, [&](u_ContactUs* contact) {
                QCOMPARE(contact->parentWidget(), &w);
                QCOMPARE(contact->windowTitle(), QStringLiteral("Contact Us"));
                QCOMPARE(contact->size(), QSize(500, 260));
                // Minimum and maximum equal to the size mean that the dialog cannot be resized.
                QCOMPARE(contact->minimumSize(), QSize(500, 260));
                QCOMPARE(contact->maximumSize(), QSize(500, 260));
                for (const char* name : {"label_5", "label_6", "label_7"}) {
                    auto* text = contact->findChild<QLabel*>(QLatin1String(name));
                    QVERIFY2(!text->text().isEmpty(), name);
                    QVERIFY(!(text->textInteractionFlags() & Qt::TextSelectableByMouse));
                }
                QVERIFY(contact->findChild<QLabel*>(QStringLiteral("label_6"))->text().endsWith("example.com"));
                for (const char* name : {"label_2", "label_3", "label_4"}) {
                    auto* icon = contact->findChild<QLabel*>(QLatin1String(name));
                    QVERIFY2(!icon->pixmap(Qt::ReturnByValue).isNull(), name);
                    // The icons are stretched to their 24x24 labels, whatever the size of the
                    // picture. The logo below is not scaled.
                    QVERIFY(icon->hasScaledContents());
                    QCOMPARE(icon->size(), QSize(24, 24));
                }
                auto* logo = contact->findChild<QLabel*>(QStringLiteral("label"));
                QCOMPARE(logo->size(), QSize(292, 120));
                QVERIFY(!logo->hasScaledContents());
                QCOMPARE(logo->styleSheet(), QStringLiteral("title"));
                QVERIFY(contact->grab().save(screenshotPath("menus_contact.png")));
            });
        QVERIFY(seen);
    }

    void developerMenuHiddenAfterLogin()
    {
        ScriptedPromptService prompts;
        u_MainWindow w;
        // The menu's action is asked, not the QMenu, which is itself visible only while it is
        // popped up.
        QAction* developer = w.findChild<QMenu*>(QStringLiteral("menuDeveloper"))->menuAction();
        QVERIFY(developer->isVisible());
        // initialize() brings up the login dialog, so it serves as the trigger. The name is typed
        // and the button clicked from inside the dialog's event loop, and the checks below run
        // once initialize() has returned.
        const bool seen = onModal<u_Login>([&]() { w.initialize(); }, [](u_Login* login) {
            login->findChild<QLineEdit*>(QStringLiteral("txtUserName"))->setText(QStringLiteral("Operator"));
            QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
        });
        QVERIFY(seen);
        QVERIFY(w.isVisible());
        QVERIFY(!developer->isVisible());
    }
};

// Widgets need a QApplication, not just a QCoreApplication. The moc file is included at the end
// because the classes with Q_OBJECT are defined in this source file and not in a header.
KELM_TEST_MAIN_IMPL(QApplication, TestMenus)
#include "tst_menus.moc"
