#include "app/KelmPreferencesFile.h"
#include "database/DatabaseHandle.h"
#include "support/DatabaseContent.h"
#include "support/FakeThread.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/TestUserFolders.h"
#include "support/TestScreenshots.h"
#include "support/WithoutFileOverride.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/TextFit.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/browser/u_DbImport.h"
#include "ui/database/browser/u_DbItems.h"
#include "ui/database/browser/u_DbSequence.h"
#include "ui/results/widgets/u_DbTestResults.h"
#include "ui/shell/KelmworksProgram.h"
#include "ui/shell/LongWords.h"
#include "ui/shell/SingleInstanceLock.h"
#include "ui/shell/u_Login.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/shell/u_WarningPopup.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <atomic>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

template <typename T>
T* topLevel()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets)
        if (auto* t = qobject_cast<T*>(w))
            return t;
    return nullptr;
}

// Calls `step` once the login is on screen, from the program's event loop;
// ends the loop with 77 when it never shows.
void whenLoginShows(const std::function<void(u_Login*)>& step)
{
    auto* poll = new QTimer(qApp);
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 60000;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, step, deadline]() {
        u_Login* login = topLevel<u_Login>();
        if (login && login->isVisible()) {
            poll->deleteLater();
            step(login);
        } else if (QDateTime::currentMSecsSinceEpoch() > deadline) {
            poll->deleteLater();
            QCoreApplication::exit(77);
        }
    });
    poll->start(20);
}

QString logText()
{
    QDir logs(QDir(appData()).filePath(QStringLiteral("Logs")));
    QString all;
    for (const QString& name : logs.entryList({QStringLiteral("Log_*.log")}, QDir::Files, QDir::Name)) {
        QFile f(logs.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(f.readAll());
    }
    return all;
}

// The names in a folder as bytes, sorted.
QList<QByteArray> rawNames(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names.append(QByteArray(entry->d_name));
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A run of the program that refuses to start: the text of the one warning
// it shows and nothing else, with exit code 1; empty otherwise. A run that
// starts after all ends at the latest after 30 s.
QString refusalOfRun()
{
    ScriptedPromptService prompts;
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, qApp, []() { QCoreApplication::exit(77); });
    stop.start(30000);
    const int code = KelmworksProgram::run(*qApp);
    const QVector<PromptQuestion> asked = prompts.questions();
    if (code != 1 || asked.size() != 1 || asked.first().kind != PromptQuestion::Kind::Warning)
        return QString();
    return asked.first().text;
}

// The top-level windows the X server shows, from the bottom of its stack
// up (no window manager reparents them on Xvfb).
QVector<WId> viewableStack()
{
    QVector<WId> stack;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return stack;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                stack.append(children[i]);
            free(attributes);
        }
        free(tree);
    }
    xcb_disconnect(x);
    return stack;
}

bool onScreen(QWidget* w)
{
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

template <typename T>
T* visibleTopLevel()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets)
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Another program on kelm.db that holds every lock and writes nothing
// (BEGIN EXCLUSIVE makes no journal), until a line arrives on its input or,
// when `releaseFile` is given, until that file exists.
bool holdExclusively(QProcess& holder, const QString& path, const QString& releaseFile = QString())
{
    const QString script = QStringLiteral(R"py(
import os, sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=30)
c.execute("BEGIN EXCLUSIVE")
print("held", flush=True)
if len(sys.argv) > 2:
    while not os.path.exists(sys.argv[2]):
        time.sleep(0.005)
else:
    sys.stdin.readline()
c.execute("ROLLBACK")
)py");
    QStringList arguments{QStringLiteral("-c"), script, path};
    if (!releaseFile.isEmpty())
        arguments << releaseFile;
    holder.start(QStringLiteral("python3"), arguments);
    if (!holder.waitForStarted(10000))
        return false;
    while (!holder.canReadLine() && holder.waitForReadyRead(10000)) {
    }
    return holder.readLine().trimmed() == "held";
}

// The text a page shows where its rows would be, when it shows one.
QString shownText(QWidget* page, const char* label)
{
    auto* shown = page ? page->findChild<QLabel*>(QString::fromLatin1(label)) : nullptr;
    return shown && shown->isVisible() ? shown->text() : QString();
}

// Outside Xvfb: runs `testFunction` again on a private one with the
// smallest screen, checks that it passed (skips without Xvfb) and answers
// true, for the caller to return.
bool ranOnSmallestScreen(const char* testFunction)
{
    if (XvfbRun::isInner())
        return false;
    const XvfbRun::Outcome run = XvfbRun::runSelf(testFunction, QStringLiteral("1280x800x24"));
    if (run == XvfbRun::Outcome::NoXvfb)
        QTest::qSkip("Xvfb is not installed", __FILE__, __LINE__);
    else
        QTest::qVerify(run == XvfbRun::Outcome::Passed, "run == XvfbRun::Outcome::Passed", "", __FILE__, __LINE__);
    return true;
}

// A new data folder with a new kelm.db in it; its path.
QString newDatabase()
{
    QDir(appData()).removeRecursively();
    QDir().mkpath(appData());
    const QString dbPath = QDir(appData()).filePath(QStringLiteral("kelm.db"));
    DatabaseHandle db(dbPath);
    return db.initDatabase().errorCode == 0 ? dbPath : QString();
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1x%2 at (%3,%4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

bool makeRawFolders(const QByteArray& path)
{
    for (int at = path.indexOf('/', 1); at != -1; at = path.indexOf('/', at + 1))
        ::mkdir(path.left(at).constData(), 0700);
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    // First, while no run has made the log folder.
    void secondInstanceRefused()
    {
        QDir().mkpath(appData());
        QLockFile other(QDir(appData()).filePath(QStringLiteral("Orvane.lock")));
        QVERIFY(other.tryLock(0));
        ScriptedPromptService prompts;
        QCOMPARE(KelmworksProgram::run(*qApp), 0);
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("KELM"));
        QCOMPARE(prompts.questions().first().text, QStringLiteral("Another instance of KELM is already running!"));
        QVERIFY(!topLevel<u_MainWindow>());
        QVERIFY(!QDir(QDir(appData()).filePath(QStringLiteral("Logs"))).exists());
    }

    // A data folder that cannot be written (mode 555): the run says so,
    // not that another instance runs, and makes nothing there.
    void readOnlyDataFolderRefused()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.path()));
        const QByteArray folder = QFile::encodeName(appData());
        const auto restore = qScopeGuard([&]() {
            ::chmod(folder.constData(), 0700);
            qputenv("XDG_DATA_HOME", dataHome);
        });
        QVERIFY(makeRawFolders(folder));
        const int fd = ::open((folder + "/kelm.db").constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "user's data", 11), ssize_t(11));
        ::close(fd);
        QCOMPARE(::chmod(folder.constData(), 0555), 0);

        QString text;
        {
            // As a user: root writes in a read-only folder all the same.
            WithoutFileOverride asUser;
            text = refusalOfRun();
        }
        QVERIFY2(text.contains(QStringLiteral("The data folder %1 cannot be written").arg(appData())), qPrintable(text));
        QVERIFY(!topLevel<u_MainWindow>());
        QCOMPARE(rawNames(folder), QList<QByteArray>{"kelm.db"});
    }

    // A fresh data folder, as far as the login, which is refused.
    void startsAsFarAsTheLogin()
    {
        QDir(appData()).removeRecursively();
        ScriptedPromptService prompts;
        bool lockHeld = false;
        bool windowHidden = false;
        QString proposed;
        QString version;
        QString guiThreadName;
        whenLoginShows([&](u_Login* login) {
            SingleInstanceLock again(appData());
            lockHeld = !again.tryTake(0);
            u_MainWindow* window = topLevel<u_MainWindow>();
            windowHidden = window && !window->isVisible();
            proposed = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"))->text();
            version = login->findChild<QLabel*>(QStringLiteral("lblSwVersion"))->text();
            guiThreadName = QThread::currentThread()->objectName();
            QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("btnExit")), Qt::LeftButton);
        });
        QCOMPARE(KelmworksProgram::run(*qApp), 0);
        QVERIFY(lockHeld);
        QVERIFY(windowHidden);
        QCOMPARE(proposed, KelmPreferences().userName);
        QCOMPARE(version, QStringLiteral("v2.1.3r"));
        QCOMPARE(guiThreadName, QStringLiteral("KELM"));
        for (const char* type : {"ErrorStringLambda", "I_DeviceInfo", "KelmStatus", "KelmPreferences", "DeviceId",
                                 "eLambda", "QVector<int64_t>", "JArray<Ct,5>"})
            QVERIFY2(QMetaType::type(type) != QMetaType::UnknownType, type);

        const QString log = logText();
        QVERIFY(log.startsWith(QStringLiteral("Info     ")));
        QVERIFY(log.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral("KELM Version \"2.1.3r\"")));
        QVERIFY(log.trimmed().section(QLatin1Char('\n'), -1).contains(QStringLiteral("Closed with error code:  0")));
        // The core was set up and shut down: its database exists, its
        // temporary folder is gone; the lock is free again.
        QVERIFY(QFile::exists(QDir(appData()).filePath(QStringLiteral("kelm.db"))));
        QVERIFY(!QDir(QDir(appData()).filePath(QStringLiteral("Temp"))).exists());
        QVERIFY(SingleInstanceLock(appData()).tryTake(0));
        QVERIFY(!topLevel<u_MainWindow>());
    }

    // The login name reaches the core, which writes it into the preferences
    // as soon as it takes it, so a run that never shuts down (kill -9, a
    // crash) keeps it; the log names the account.
    void loginThenClose()
    {
        ScriptedPromptService prompts;
        bool shownAfterLogin = false;
        bool onDiskWhileRunning = false;
        whenLoginShows([&](u_Login* login) {
            auto* field = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
            field->clear();
            QTest::keyClicks(field, QStringLiteral(" Ann Lee "));
            QTest::keyClick(field, Qt::Key_Return);
            QTimer::singleShot(0, qApp, [&shownAfterLogin, &onDiskWhileRunning]() {
                u_MainWindow* window = topLevel<u_MainWindow>();
                shownAfterLogin = window && window->isVisible();
                auto* poll = new QTimer(qApp);
                const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 20000;
                QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, &onDiskWhileRunning]() {
                    const KelmPreferences onDisk =
                        KelmPreferencesFile::read(QDir(appData()).filePath(QStringLiteral("userPrefs.json")));
                    onDiskWhileRunning = onDisk.userName == QLatin1String("Ann Lee");
                    if (!onDiskWhileRunning && QDateTime::currentMSecsSinceEpoch() < deadline)
                        return;
                    poll->deleteLater();
                    if (u_MainWindow* w = topLevel<u_MainWindow>())
                        w->findChild<QAction*>(QStringLiteral("actQuit"))->trigger();
                });
                poll->start(20);
            });
        });
        QCOMPARE(KelmworksProgram::run(*qApp), 0);
        QVERIFY(shownAfterLogin);
        QVERIFY(onDiskWhileRunning);
        const KelmPreferences saved =
            KelmPreferencesFile::read(QDir(appData()).filePath(QStringLiteral("userPrefs.json")));
        QCOMPARE(saved.userName, QStringLiteral("Ann Lee"));
        QVERIFY(logText().contains(QStringLiteral("Login of operator \"Ann Lee\"")));
        QVERIFY(!QDir(QDir(appData()).filePath(QStringLiteral("Temp"))).exists());
    }

    // A box of its own left open (one the user never answered, shown behind
    // the window) does not keep the program alive once the window closes: the
    // run ends and the next start finds the lock free.
    void windowCloseEndsTheRunWhateverBoxesAreOpen()
    {
        ScriptedPromptService prompts;
        QPointer<QMessageBox> stray;
        bool closed = false;
        whenLoginShows([&](u_Login* login) {
            auto* field = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
            field->clear();
            QTest::keyClicks(field, QStringLiteral("Ann Lee"));
            QTest::keyClick(field, Qt::Key_Return);
            QTimer::singleShot(0, qApp, [&stray, &closed]() {
                u_MainWindow* window = topLevel<u_MainWindow>();
                if (!window || !window->isVisible())
                    return;
                stray = new QMessageBox(QMessageBox::Information, QStringLiteral("KELM"), QStringLiteral("left open"),
                                        QMessageBox::Ok);
                stray->setModal(false);
                stray->show();
                closed = window->close();
            });
        });
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, qApp, []() { QCoreApplication::exit(77); });
        stuck.start(30000);
        QCOMPARE(KelmworksProgram::run(*qApp), 0);
        QVERIFY(closed);
        QVERIFY(stray);
        QVERIFY(!stray->isVisible());
        delete stray.data();
        QVERIFY(SingleInstanceLock(appData()).tryTake(0));
    }

    // A name under three characters, which the preferences refuse, is
    // refused by the login itself: the main window never opens with it.
    void shortNameRefusedAtLogin()
    {
        ScriptedPromptService prompts;
        bool loginStillOpen = false;
        bool windowShown = true;
        whenLoginShows([&](u_Login* login) {
            auto* field = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
            field->clear();
            QTest::keyClicks(field, QStringLiteral("JS"));
            QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
            loginStillOpen = login->isVisible();
            u_MainWindow* w = topLevel<u_MainWindow>();
            windowShown = w && w->isVisible();
            QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("btnExit")), Qt::LeftButton);
        });
        QTimer::singleShot(60000, qApp, []() { QCoreApplication::exit(77); });
        QCOMPARE(KelmworksProgram::run(*qApp), 0);
        QVERIFY(loginStillOpen);
        QVERIFY(!windowShown);
        // The offscreen screen's own notice may come first.
        QStringList loginTexts;
        for (const PromptQuestion& q : prompts.questions())
            if (q.title == QLatin1String("Login"))
                loginTexts << q.text;
        QCOMPARE(loginTexts, QStringList{QStringLiteral("Username should be at least 3 chars")});
        const KelmPreferences saved =
            KelmPreferencesFile::read(QDir(appData()).filePath(QStringLiteral("userPrefs.json")));
        QCOMPARE(saved.userName, QStringLiteral("Ann Lee"));
    }

    // Started while another program holds kelm.db: the start's error box
    // comes first and alone on the X server's screen, the login only once it
    // is answered, and the main window that follows takes clicks (no box
    // left behind it) and says that the database is not open. Nothing of
    // kelm.db is written, also once the other program has let it go and a
    // saved test board reports a meter: its bytes and time stay, no journal
    // is made.
    void startBesideAHeldLockShowsItsErrorFirst()
    {
        if (!XvfbRun::isInner()) {
            const XvfbRun::Outcome run = XvfbRun::runSelf("startBesideAHeldLockShowsItsErrorFirst");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            return;
        }
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QDir().mkpath(appData());
        const QString dbPath = QDir(appData()).filePath(QStringLiteral("kelm.db"));
        QCOMPARE(DatabaseHandle(dbPath).initDatabase().errorCode, 0);
        // A saved test board that reports a meter the database does not hold.
        FakeInstrument::installTestSuffix();
        const QString boardAddress = LoopbackClaim::claim(QStringLiteral("127.73.10.1"));
        FakeOnThread<FakeVorel> board(boardAddress);
        Meter meter;
        meter.recordKey = DatabaseHandle::generateRecordKey();
        meter.meterSerial = QStringLiteral("HELD-1");
        meter.insertedBy = QStringLiteral("tech");
        meter.insertedDateTime = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
        QVERIFY(board.call([&meter](FakeVorel& fake) {
            fake.updateStatus({{QStringLiteral("meterInfos"), QJsonArray{meter.toJsonValue()}}});
            return fake.start();
        }));
        KelmPreferences prefs;
        prefs.savedUnits = {DeviceId(OrvaneDevice::VOREL, QStringLiteral("M"), QStringLiteral("S-1"), boardAddress)};
        QCOMPARE(KelmPreferencesFile::write(QDir(appData()).filePath(QStringLiteral("userPrefs.json")), prefs).errorCode,
                 0);
        QProcess holder;
        if (!holdExclusively(holder, dbPath))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto release = qScopeGuard([&holder]() {
            holder.kill();
            holder.waitForFinished(10000);
        });
        QFile db(dbPath);
        QVERIFY(db.open(QIODevice::ReadOnly));
        const QByteArray bytesBefore = db.readAll();
        db.close();
        struct stat before = {};
        QCOMPARE(::stat(QFile::encodeName(dbPath).constData(), &before), 0);

        QString boxText;
        bool boxAlone = false;
        bool boxActive = false;
        bool boxOnTop = false;
        bool released = false;
        bool loginOnTopAfterBox = false;
        bool windowTakesClicks = false;
        QString notice;
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 40000;
        auto* poll = new QTimer(qApp);
        int step = 0;
        WId boxId = 0;
        connect(poll, &QTimer::timeout, poll, [&, poll]() {
            if (QDateTime::currentMSecsSinceEpoch() > deadline) {
                poll->deleteLater();
                QCoreApplication::exit(77);
                return;
            }
            if (step == 0) {
                u_WarningPopup* box = visibleTopLevel<u_WarningPopup>();
                if (!onScreen(box))
                    return;
                boxText = box->findChild<QLabel*>(QStringLiteral("lblWarning"))->text();
                boxAlone = !visibleTopLevel<u_Login>() && !visibleTopLevel<u_MainWindow>();
                boxActive = QApplication::activeModalWidget() == box;
                boxId = box->winId();
                const QVector<WId> stack = viewableStack();
                boxOnTop = !stack.isEmpty() && stack.last() == boxId;
                // The user closes the other program before answering.
                holder.write("\n");
                holder.closeWriteChannel();
                released = holder.waitForFinished(10000) && holder.exitCode() == 0;
                step = 1;
                QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
            } else if (step == 1) {
                u_Login* login = visibleTopLevel<u_Login>();
                if (!onScreen(login))
                    return;
                const QVector<WId> stack = viewableStack();
                loginOnTopAfterBox = !stack.isEmpty() && stack.last() == login->winId() && !stack.contains(boxId);
                step = 2;
                auto* field = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
                field->clear();
                QTest::keyClicks(field, QStringLiteral("Ann Lee"));
                QTest::keyClick(field, Qt::Key_Return);
            } else {
                u_MainWindow* window = visibleTopLevel<u_MainWindow>();
                // Once the board's meter has come and gone unsaved.
                if (!onScreen(window) || !logText().contains(QStringLiteral("are not stored: the database is not open")))
                    return;
                poll->deleteLater();
                windowTakesClicks = !QApplication::activeModalWidget() && !visibleTopLevel<u_WarningPopup>();
                auto* label = window->findChild<QLabel*>(QStringLiteral("lblDatabaseNotOpen"));
                notice = label && label->isVisible() ? label->text() : QString();
                window->grab().save(TestScreenshots::path(QStringLiteral("u_MainWindow-database-not-open.png")));
                window->findChild<QAction*>(QStringLiteral("actQuit"))->trigger();
            }
        });
        poll->start(20);
        QCOMPARE(KelmworksProgram::run(*qApp), 0);

        QVERIFY2(boxText.contains(QStringLiteral("another program holds it")), qPrintable(boxText));
        QVERIFY(boxAlone);
        QVERIFY(boxActive);
        QVERIFY(boxOnTop);
        QVERIFY(released);
        QVERIFY(loginOnTopAfterBox);
        QVERIFY(windowTakesClicks);
        QVERIFY2(notice.contains(QStringLiteral("The database is not open")), qPrintable(notice));

        QVERIFY(db.open(QIODevice::ReadOnly));
        QVERIFY(db.readAll() == bytesBefore);
        struct stat after = {};
        QCOMPARE(::stat(QFile::encodeName(dbPath).constData(), &after), 0);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QVERIFY(!QFileInfo::exists(dbPath + QStringLiteral("-journal")));
        QVERIFY(!logText().contains(QStringLiteral("Failed to save")));
    }

    // Another program holds kelm.db while the items page opens and a kind is
    // chosen there: the window answers meanwhile (the choice returns, and
    // the page shows its text, while the other program still holds the
    // file). Held from the start, the start's error stands: every database
    // page says that the database is not open, and nothing of kelm.db is
    // read or written, also once the other program lets it go. Held once
    // the database is open, the items page says what it waits for. On the
    // smallest screen the pages' line wraps inside the window, which keeps
    // its width, its tool tip the whole text.
    void databasePagesBesideAHeldLock_data()
    {
        QTest::addColumn<bool>("heldAtStart");
        QTest::addColumn<QString>("said");
        QTest::newRow("held at the start") << true << QStringLiteral("The database is not open: ");
        QTest::newRow("held once open") << false
                                        << QStringLiteral("Waiting for another program that holds the database");
    }

    void databasePagesBesideAHeldLock()
    {
        if (!XvfbRun::isInner()) {
            const QByteArray which = QByteArray(QTest::currentTestFunction()) + ':' + QTest::currentDataTag();
            const XvfbRun::Outcome run = XvfbRun::runSelf(which.constData(), QStringLiteral("1280x800x24"));
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            return;
        }
        QFETCH(bool, heldAtStart);
        QFETCH(QString, said);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // A long data path, whatever the machine's temporary folder: the
        // not-open line holds it.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        const auto restoreDataHome = qScopeGuard([dataHome] { qputenv("XDG_DATA_HOME", dataHome); });
        QString longHome = QDir(TestUserFolders::root()).filePath(QStringLiteral("data"));
        while (longHome.size() < 140)
            longHome = QDir(longHome).filePath(QStringLiteral("shop-floor-records"));
        QVERIFY(QDir().mkpath(longHome));
        qputenv("XDG_DATA_HOME", QFile::encodeName(longHome));
        QVERIFY(appData().size() >= 150);
        QDir(appData()).removeRecursively();
        QDir().mkpath(appData());
        const QString dbPath = QDir(appData()).filePath(QStringLiteral("kelm.db"));
        QCOMPARE(DatabaseHandle(dbPath).initDatabase().errorCode, 0);
        u_DbItems::registerPage();
        u_DbSequence::registerPage();
        u_DbTestResults::registerPage();
        u_DbImport::registerPage();
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString releaseFile = outside.filePath(QStringLiteral("release"));
        QProcess holder;
        const auto stop = qScopeGuard([&holder]() {
            holder.kill();
            holder.waitForFinished(10000);
        });
        if (heldAtStart && !holdExclusively(holder, dbPath, releaseFile))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        QFile db(dbPath);
        QVERIFY(db.open(QIODevice::ReadOnly));
        const QByteArray bytesBefore = db.readAll();
        db.close();

        // The other program lets go a while after the page is asked for.
        std::atomic<bool> released{false};
        std::thread letGo;
        const auto join = qScopeGuard([&letGo]() {
            if (letGo.joinable())
                letGo.join();
        });
        ScriptedPromptService prompts;
        bool holderStarted = heldAtStart;
        bool choiceReturnedWhileHeld = false;
        bool saidWhileHeld = false;
        QString itemsText;
        QStringList otherTexts;
        QStringList toolTips;
        QStringList cut;
        int openedWidth = 0;
        QList<int> widths;
        QList<int> leastWidths;
        QElapsedTimer clock;
        qint64 lastTick = -1;
        qint64 longestGap = 0;
        int step = 0;
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 45000;
        auto* poll = new QTimer(qApp);
        poll->setTimerType(Qt::PreciseTimer);
        connect(poll, &QTimer::timeout, poll, [&, poll]() {
            if (QDateTime::currentMSecsSinceEpoch() > deadline) {
                poll->deleteLater();
                QCoreApplication::exit(77);
                return;
            }
            // Up to the first tick after the other program let go.
            if (step == 2 && lastTick >= 0) {
                const qint64 now = clock.elapsed();
                longestGap = std::max(longestGap, now - lastTick);
                lastTick = released.load() ? -1 : now;
            }
            if (step == 0) {
                if (u_WarningPopup* box = visibleTopLevel<u_WarningPopup>()) {
                    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
                    return;
                }
                u_Login* login = visibleTopLevel<u_Login>();
                if (!onScreen(login))
                    return;
                step = 1;
                auto* field = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
                field->clear();
                QTest::keyClicks(field, QStringLiteral("Ann Lee"));
                QTest::keyClick(field, Qt::Key_Return);
            } else if (step == 1) {
                u_MainWindow* window = visibleTopLevel<u_MainWindow>();
                if (!onScreen(window))
                    return;
                if (!holderStarted) {
                    holderStarted = holdExclusively(holder, dbPath, releaseFile);
                    if (!holderStarted) {
                        poll->deleteLater();
                        QCoreApplication::exit(78);
                        return;
                    }
                }
                step = 2;
                openedWidth = window->frameGeometry().width();
                letGo = std::thread([&released, releaseFile]() {
                    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
                    released = true;
                    QFile(releaseFile).open(QIODevice::WriteOnly);
                });
                clock.start();
                lastTick = 0;
                auto* page = qobject_cast<u_DbItems*>(window->jumpToPage(QStringLiteral("u_DbItems")));
                if (!page)
                    return;
                page->findChild<QComboBox*>(QStringLiteral("cmbItem"))->setCurrentText(QStringLiteral("Meters"));
                choiceReturnedWhileHeld = !released.load();
            } else {
                u_MainWindow* window = visibleTopLevel<u_MainWindow>();
                itemsText = shownText(window->findChild<u_DbItems*>(), "lblSearching");
                if (itemsText.contains(said) && !released.load())
                    saidWhileHeld = true;
                if (!released.load())
                    return;
                holder.waitForFinished(0);
                if (holder.state() != QProcess::NotRunning)
                    return;
                poll->deleteLater();
                window->grab().save(TestScreenshots::path(
                    QStringLiteral("u_DbItems-beside-a-held-lock-%1.png").arg(heldAtStart ? 1 : 2)));
                if (heldAtStart) {
                    poll->stop();
                    // Once the other program has gone, too.
                    const QList<QPair<QString, const char*>> pages{
                        {QStringLiteral("u_DbItems"), "lblSearching"},
                        {QStringLiteral("u_DbSequence"), "lblSearching"},
                        {QStringLiteral("u_DbTestResults"), "lblSearching"},
                        {QStringLiteral("u_DbImport"), "lblDatabaseNotOpen"}};
                    for (const auto& page : pages) {
                        QWidget* shown = window->jumpToPage(page.first);
                        TextFit::settle(window);
                        if (page.first != pages.first().first)
                            otherTexts << shownText(shown, page.second);
                        auto* line = shown ? shown->findChild<QLabel*>(QString::fromLatin1(page.second)) : nullptr;
                        toolTips << (line ? line->toolTip() : QString());
                        for (const QString& text : TextFit::cutTexts(window))
                            cut << page.first + QStringLiteral(": ") + text;
                        widths << window->frameGeometry().width();
                        // The least the window may be with the page's line blank.
                        if (line) {
                            const QString text = line->text();
                            line->clear();
                            window->layout()->activate();
                            leastWidths << window->minimumSizeHint().width();
                            line->setText(text);
                        }
                    }
                }
                window->findChild<QAction*>(QStringLiteral("actQuit"))->trigger();
            }
        });
        poll->start(5);
        const int code = KelmworksProgram::run(*qApp);
        if (code == 78)
            QSKIP("python3 with sqlite3 cannot hold the database here");
        QCOMPARE(code, 0);
        qInfo().noquote() << QStringLiteral("The window's longest stall while another program held kelm.db: %1 ms")
                                 .arg(longestGap);

        QVERIFY(choiceReturnedWhileHeld);
        QVERIFY2(saidWhileHeld, qPrintable(itemsText));
        if (!heldAtStart)
            return;
        QVERIFY2(itemsText.startsWith(said), qPrintable(itemsText));
        QVERIFY2(itemsText.contains(QStringLiteral("another program holds it")), qPrintable(itemsText));
        QCOMPARE(otherTexts.size(), 3);
        for (const QString& text : qAsConst(otherTexts))
            QCOMPARE(text, itemsText);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // No page's line widens the window.
        QCOMPARE(leastWidths.size(), widths.size());
        for (int i = 0; i < widths.size(); ++i)
            QVERIFY2(widths.at(i) <= std::max(openedWidth, leastWidths.at(i)),
                     qPrintable(QStringLiteral("%1: %2 px, opened %3, %4 without the line")
                                    .arg(i).arg(widths.at(i)).arg(openedWidth).arg(leastWidths.at(i))));
        const QString whole = LongWords::plain(itemsText);
        QVERIFY(whole.size() > 150);
        for (const QString& tip : qAsConst(toolTips))
            QCOMPARE(tip, whole);
        QVERIFY(db.open(QIODevice::ReadOnly));
        QVERIFY(db.readAll() == bytesBefore);
        QVERIFY(!QFileInfo::exists(dbPath + QStringLiteral("-journal")));
    }

    // A kelm.db with one leaf of its meters zeroed: the start's box says it
    // is damaged with the first lines of the check (all of them go to the
    // log), and the box with its OK button lies on the smallest screen.
    void damagedDatabaseBoxFitsTheScreen()
    {
        if (ranOnSmallestScreen("damagedDatabaseBoxFitsTheScreen"))
            return;
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QString dbPath = newDatabase();
        QVERIFY(!dbPath.isEmpty());
        {
            DatabaseHandle db(dbPath);
            for (int i = 0; i < 300; ++i) {
                Meter meter;
                meter.recordKey = DatabaseHandle::generateRecordKey();
                meter.meterSerial = QStringLiteral("DAMAGED-%1").arg(i);
                meter.insertedBy = QStringLiteral("tech");
                meter.insertedDateTime = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
                QCOMPARE(db.saveMeter(meter).errorCode, 0);
            }
            // Made before the damage: only the search making reads the meters.
            QCOMPARE(db.createLocalIndexes().errorCode, 0);
        }
        const QStringList leaves = DatabaseContent::rows(
            dbPath, "SELECT pageno FROM dbstat WHERE name = 'Meter' AND pagetype = 'leaf' ORDER BY pageno", nullptr);
        QVERIFY(leaves.size() > 2);
        const QStringList pageSize = DatabaseContent::rows(dbPath, "PRAGMA page_size", nullptr);
        QCOMPARE(pageSize.size(), 1);
        {
            // Its cells zeroed, its page header kept: the check finds a line per cell.
            const int bytes = pageSize.first().toInt();
            QFile db(dbPath);
            QVERIFY(db.open(QIODevice::ReadWrite));
            QVERIFY(db.seek((leaves.at(1).toLongLong() - 1) * bytes + 8));
            QCOMPARE(db.write(QByteArray(bytes - 8, '\0')), qint64(bytes - 8));
        }

        const QRect screen(0, 0, 1280, 800);
        QString boxText;
        QRect boxFrame;
        QRect okButton;
        bool boxWhole = false;
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 40000;
        auto* poll = new QTimer(qApp);
        connect(poll, &QTimer::timeout, poll, [&, poll]() {
            if (QDateTime::currentMSecsSinceEpoch() > deadline) {
                poll->deleteLater();
                QCoreApplication::exit(77);
                return;
            }
            if (boxText.isEmpty()) {
                u_WarningPopup* box = visibleTopLevel<u_WarningPopup>();
                if (!onScreen(box))
                    return;
                // Once placed: the first show may move it.
                QCoreApplication::processEvents();
                boxText = LongWords::plain(box->findChild<QLabel*>(QStringLiteral("lblWarning"))->text());
                boxFrame = box->frameGeometry();
                // All of it laid out in the size it has, no text cut.
                boxWhole = box->height() >= box->minimumSizeHint().height() && TextFit::cutTexts(box).isEmpty();
                auto* ok = box->findChild<QPushButton*>(QStringLiteral("pushButton"));
                okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                box->grab().save(TestScreenshots::path(QStringLiteral("u_WarningPopup-damaged-database.png")));
                QTest::mouseClick(ok, Qt::LeftButton);
                return;
            }
            u_Login* login = visibleTopLevel<u_Login>();
            if (!onScreen(login))
                return;
            poll->deleteLater();
            QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("btnExit")), Qt::LeftButton);
        });
        poll->start(20);
        QCOMPARE(KelmworksProgram::run(*qApp), 0);

        QVERIFY2(boxText.contains(QStringLiteral("it is damaged")), qPrintable(boxText));
        const QRegularExpressionMatch more =
            QRegularExpression(QStringLiteral("\u2026 and (\\d+) more; the log has them all")).match(boxText);
        QVERIFY2(more.hasMatch(), qPrintable(boxText));
        // The log has every line of the check, the box its first five.
        const QStringList logged = logText().split(QLatin1Char('\n')).filter(QStringLiteral("quickCheck() "));
        QCOMPARE(logged.size(), 5 + more.captured(1).toInt());
        for (int i = 0; i < 5; ++i) {
            const QString line = logged.at(i).section(QStringLiteral("quickCheck() "), 1);
            QVERIFY2(boxText.contains(line + QLatin1Char('\n')), qPrintable(line));
        }
        QVERIFY2(screen.contains(boxFrame), qPrintable(rectText(boxFrame)));
        QVERIFY(screen.contains(okButton));
        QVERIFY(boxWhole);
    }

    // A kelm.db of a newer schema: the start's box, which says where it
    // went, shows its text whole on the smallest screen, without a scroll.
    void newerDatabaseBoxShowsItsTextWhole()
    {
        if (ranOnSmallestScreen("newerDatabaseBoxShowsItsTextWhole"))
            return;
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QString dbPath = newDatabase();
        QVERIFY(!dbPath.isEmpty());
        QCOMPARE(DatabaseHandle(dbPath)
                     .querySqlite3(QStringLiteral("UPDATE Version SET schemaVersion = '5.0.0r'"), nullptr)
                     .errorCode,
                 0);

        const QRect screen(0, 0, 1280, 800);
        QString boxText;
        QRect boxFrame;
        QStringList cut;
        int hidden = -1;
        bool loggedIn = false;
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 40000;
        auto* poll = new QTimer(qApp);
        connect(poll, &QTimer::timeout, poll, [&, poll]() {
            if (QDateTime::currentMSecsSinceEpoch() > deadline) {
                poll->deleteLater();
                QCoreApplication::exit(77);
                return;
            }
            QDialog* box = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<QDialog*>(w); d && onScreen(d) && d->findChild<QScrollArea*>())
                    box = d;
            }
            if (boxText.isEmpty() && box) {
                QCoreApplication::processEvents();
                auto* area = box->findChild<QScrollArea*>();
                auto* text = area->widget() ? area->widget()->findChild<QLabel*>() : nullptr;
                if (!text)
                    return;
                boxText = LongWords::plain(text->text());
                boxFrame = box->frameGeometry();
                cut = TextFit::cutTexts(box);
                // What of the text the box leaves to its scroll bar.
                hidden = area->verticalScrollBar()->maximum();
                box->grab().save(TestScreenshots::path(QStringLiteral("u_Popup-newer-database.png")));
                // Its one button: OK.
                QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
                return;
            }
            if (u_Login* login = visibleTopLevel<u_Login>(); onScreen(login) && !loggedIn) {
                loggedIn = true;
                auto* field = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
                field->clear();
                QTest::keyClicks(field, QStringLiteral("Ann Lee"));
                QTest::keyClick(field, Qt::Key_Return);
                return;
            }
            u_MainWindow* window = visibleTopLevel<u_MainWindow>();
            if (boxText.isEmpty() || box || !onScreen(window))
                return;
            poll->deleteLater();
            window->findChild<QAction*>(QStringLiteral("actQuit"))->trigger();
        });
        poll->start(20);
        QCOMPARE(KelmworksProgram::run(*qApp), 0);

        QVERIFY2(boxText.contains(QStringLiteral("newer than this program's")), qPrintable(boxText));
        QVERIFY2(boxText.endsWith(QStringLiteral("a new empty database was made.")), qPrintable(boxText));
        QVERIFY2(screen.contains(boxFrame), qPrintable(rectText(boxFrame)));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QCOMPARE(hidden, 0);
    }

    // A data folder whose path is no text in the system's encoding (a byte
    // 0xE9 under UTF-8): the program refuses to start, naming the path, and
    // makes no folder of a similar name, where the user's data is not.
    void dataFolderPathNotText_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("below");
        QTest::newRow("XDG_DATA_HOME") << QByteArray("XDG_DATA_HOME") << QByteArray();
        QTest::newRow("HOME") << QByteArray("HOME") << QByteArray("/.local/share");
    }

    void dataFolderPathNotText()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, below);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QByteArray home = qgetenv("HOME");
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        QTextCodec* const codec = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        const auto restore = qScopeGuard([&]() {
            // Every byte reads back in Latin-1: the folder can be removed.
            QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO 8859-1"));
            root.remove();
            QTextCodec::setCodecForLocale(codec);
            qputenv("HOME", home);
            qputenv("XDG_DATA_HOME", dataHome);
        });
        const QByteArray top = QFile::encodeName(root.path()) + "/caf\xE9";
        const QByteArray folder = top + below + "/Kelmworks";
        QVERIFY(makeRawFolders(folder));
        const int fd = ::open((folder + "/kelm.db").constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "user's data", 11), ssize_t(11));
        ::close(fd);
        if (variable == "HOME")
            qunsetenv("XDG_DATA_HOME");
        qputenv(variable.constData(), top);

        const QString text = refusalOfRun();
        QVERIFY2(text.contains(root.path() + QStringLiteral("/caf\\xE9") + QString::fromLatin1(below)
                               + QStringLiteral("/Kelmworks"))
                     && text.contains(QString::fromLatin1(variable)),
                 qPrintable(text));
        QVERIFY(!topLevel<u_MainWindow>());
        QCOMPARE(rawNames(QFile::encodeName(root.path())), QList<QByteArray>{"caf\xE9"});
        QCOMPARE(rawNames(folder), QList<QByteArray>{"kelm.db"});
    }

    // A data folder whose path, with the names of the database's files,
    // passes what SQLite takes: refused before anything is made there.
    void dataFolderPathTooLong()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        const auto restore = qScopeGuard([&]() { qputenv("XDG_DATA_HOME", dataHome); });
        // <root>/ddd.../ddd.../Kelmworks of 500 bytes.
        QString home = root.path();
        const int wanted = 500 - int(qstrlen("/Kelmworks"));
        while (home.toUtf8().size() < wanted)
            home += QLatin1Char('/') + QString(qMin(100, wanted - home.toUtf8().size() - 1), QLatin1Char('d'));
        QVERIFY(QDir().mkpath(home));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
        QCOMPARE(appData().toUtf8().size(), 500);

        const QString text = refusalOfRun();
        QVERIFY2(text.contains(appData()) && text.contains(QStringLiteral("cannot hold the database")), qPrintable(text));
        QVERIFY(!topLevel<u_MainWindow>());
        QCOMPARE(rawNames(QFile::encodeName(home)), QList<QByteArray>());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestProgram)
#include "tst_program.moc"
