/*
 * Tests the parts of the shell that decide without showing anything: which prompts raise a popup,
 * which translation file and button belong to a name, who holds the instance lock, which fonts
 * stand in for others, and how windows fit a screen. Many tests are pairs in the Qt Test manner,
 * where a _data function fills a table and the function of the same name runs once for each row.
 * The lock tests work on real folders and file permissions; the window tests take screen and frame
 * as plain numbers, so they need no real window.
 */
#include "support/TestMain.h"
#include "support/WithoutFileOverride.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/shell/OperatorLogin.h"
#include "ui/shell/PromptTracker.h"
#include "ui/shell/ShellPageTable.h"
#include "ui/shell/SingleInstanceLock.h"
#include "ui/shell/TranslationFiles.h"
#include "ui/shell/WindowFit.h"

#include <QFont>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using Popup = PromptTracker::Popup;
Q_DECLARE_METATYPE(PromptTracker::Popup)

class TestShellLogic : public QObject
{
    Q_OBJECT

private slots:
    // Each row feeds a run of snapshots (kind:text, separated by "|") and
    // lists what each one raises ("-" nothing changed, "0" withdrawn without
    // a popup, "I", "E", "Y", "?" raised).
    void promptTracker_data()
    {
        QTest::addColumn<QString>("snapshots");
        QTest::addColumn<QString>("actions");
        // The rows show what the kinds stand for: 0 is no prompt, 1 and 2 ask to continue, 3 is an
        // info, 4 an error, 5 a yes/no question, while 7 and -1 are unknown.
        QTest::newRow("no prompt at start") << "0:" << "-";
        QTest::newRow("one info raised once over ten snapshots")
            << "3:a|3:a|3:a|3:a|3:a|3:a|3:a|3:a|3:a|3:a" << "I|-|-|-|-|-|-|-|-|-";
        // Snapshots queued before the core took the answer still carry the
        // prompt: they raise nothing; a snapshot without it ends the memory.
        QTest::newRow("answered prompt stays quiet until withdrawn") << "4:e|4:e|0:|4:e" << "E|-|0|E";
        QTest::newRow("error replaced by yes/no") << "4:e|5:q" << "E|Y";
        QTest::newRow("same kind, new text raises again") << "3:a|3:b" << "I|I";
        QTest::newRow("kind back to 0 with another text") << "3:a|0:x" << "I|0";
        QTest::newRow("continue prompts raise nothing") << "1:c|2:c" << "0|0";
        QTest::newRow("unknown kind reported once") << "7:z|7:z|7:z" << "?|-|-";
        QTest::newRow("negative kind is unknown") << "-1:z" << "?";
    }

    void promptTracker()
    {
        QFETCH(QString, snapshots);
        QFETCH(QString, actions);
        // One tracker serves the whole row, because a decision depends on the snapshots before it.
        PromptTracker tracker;
        QStringList got;
        for (const QString& snap : snapshots.split(QLatin1Char('|'))) {
            // Splits at the first colon, so "-1:z" gives -1 and "z", and "0:" gives 0 with an
            // empty text.
            const int colon = snap.indexOf(QLatin1Char(':'));
            const PromptTracker::Decision d = tracker.take(snap.left(colon).toInt(), snap.mid(colon + 1));
            if (!d.changed) {
                QCOMPARE(d.raise, Popup::None);
                got << QStringLiteral("-");
                continue;
            }
            switch (d.raise) {
            case Popup::None: got << QStringLiteral("0"); break;
            case Popup::Info: got << QStringLiteral("I"); break;
            case Popup::Error: got << QStringLiteral("E"); break;
            case Popup::YesNo: got << QStringLiteral("Y"); break;
            case Popup::Unknown: got << QStringLiteral("?"); break;
            }
        }
        QCOMPARE(got.join(QLatin1Char('|')), actions);
    }

    void translationFiles_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("path");
        QTest::newRow("fr_CA") << "fr_CA" << ":/resources/translation/Translation_fr.qm";
        QTest::newRow("es_MX") << "es_MX" << ":/resources/translation/Translation_es.qm";
        // Only the part after the last underscore goes, so sr_Latn_RS keeps its script and becomes
        // sr_Latn. A cut at the first one would give sr.
        QTest::newRow("cut at the last underscore") << "sr_Latn_RS" << ":/resources/translation/Translation_sr_Latn.qm";
        QTest::newRow("no underscore") << "C" << ":/resources/translation/Translation_C.qm";
    }

    void translationFiles()
    {
        QFETCH(QString, locale);
        QFETCH(QString, path);
        QCOMPARE(TranslationFiles::pathFor(TranslationFiles::languageOfLocale(locale)), path);
    }

    void pageTable()
    {
        QCOMPARE(ShellPageTable::pageNames().size(), 9);
        QCOMPARE(ShellPageTable::pageNames().first(), QStringLiteral("u_Devices"));
        // Button names do not always follow from page names, so a renamed page or button needs its
        // pair in the table looked at too.
        QCOMPARE(ShellPageTable::buttonFor(QStringLiteral("u_Ombrel3Testing")), QStringLiteral("btnFennickXATesting"));
        QCOMPARE(ShellPageTable::buttonFor(QStringLiteral("u_DbItems")), QStringLiteral("btnItems"));
        // An unknown page gives an empty string; the loop below uses this to find a listed page
        // that has no button, and prints its name.
        QVERIFY(ShellPageTable::buttonFor(QStringLiteral("u_Nothing")).isEmpty());
        for (const QString& name : ShellPageTable::pageNames())
            QVERIFY2(!ShellPageTable::buttonFor(name).isEmpty(), qPrintable(name));
    }

    // A second holder of the same folder is refused; once the first lets go
    // the lock is free at once; another user's folder has its own lock.
    void singleInstanceLock()
    {
        QTemporaryDir dir;
        QTemporaryDir otherUser;
        // Held by pointer so that the test can destroy it halfway, which is what lets go of the
        // lock.
        auto first = std::make_unique<SingleInstanceLock>(dir.path());
        QVERIFY(first->tryTake());
        QCOMPARE(first->path(), QDir(dir.path()).filePath(QStringLiteral("Orvane.lock")));
        SingleInstanceLock second(dir.path());
        QVERIFY(!second.tryTake());
        SingleInstanceLock elsewhere(otherUser.path());
        QVERIFY(elsewhere.tryTake());
        first.reset();
        // The same object that was refused tries again, so a refusal must not spoil it for later
        // attempts.
        QVERIFY(second.tryTake());
    }

    void lockRefusedWithoutFolder()
    {
        QTemporaryDir dir;
        SingleInstanceLock lock(QDir(dir.path()).filePath(QStringLiteral("missing/deeper")));
        QVERIFY(!lock.tryTake());
    }

    // A lock that cannot be taken names its cause: another instance holds
    // it, or the folder cannot be written (read-only, also where a lock of
    // a program that ended stays in it), or is not there.
    void lockRefusalNamesItsCause_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("text");
        QTest::newRow("another instance") << "held" << false << "Another instance of KELM is already running!";
        QTest::newRow("a read-only folder") << "read-only" << true << "cannot be written";
        QTest::newRow("a lock left in a read-only folder") << "stale" << true << "cannot be written";
        QTest::newRow("no folder") << "missing" << true << "cannot be made in the data folder";
    }

    void lockRefusalNamesItsCause()
    {
        QFETCH(QString, cause);
        QFETCH(bool, folder);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = cause == QLatin1String("missing") ? dir.filePath(QStringLiteral("gone")) : dir.path();
        const QString lockPath = QDir(path).filePath(SingleInstanceLock::fileName());
        auto first = std::make_unique<SingleInstanceLock>(path);
        // Only these two causes need a lock file on disk: for "held" the first holder stays alive
        // to the end, for "stale" it writes a genuine file that is altered below.
        if (cause == QLatin1String("held") || cause == QLatin1String("stale"))
            QVERIFY(first->tryTake());
        QByteArray left;
        if (cause == QLatin1String("stale")) {
            // This program's lock, with the number of a process that ended.
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray contents = file.readAll();
            file.close();
            QProcess ended;
            qint64 pid = 0;
            // QProcess reports 0 as the number once the process has ended, so it is noted when the
            // process starts.
            QObject::connect(&ended, &QProcess::started, [&ended, &pid] { pid = ended.processId(); });
            ended.start(QStringLiteral("true"), QStringList());
            QVERIFY(ended.waitForFinished(10000));
            QVERIFY(pid > 0);
            // The first line of the lock file holds the process number. Everything from the first
            // line break on is kept, so only the number changes: with an ended process 987, a
            // first line of 4321 becomes 987.
            left = QByteArray::number(pid) + contents.mid(contents.indexOf('\n'));
            // The holder lets go before the file is written again, so that its release cannot take
            // the leftover away.
            first.reset();
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(left);
            file.close();
        }
        const QByteArray folderName = QFile::encodeName(dir.path());
        if (cause == QLatin1String("read-only") || cause == QLatin1String("stale"))
            QCOMPARE(::chmod(folderName.constData(), 0555), 0);
        // QTemporaryDir can only empty a folder that is writable. The guard is declared after dir
        // and so runs before dir is destroyed, also when a failed check leaves the function early.
        const auto writable = qScopeGuard([&folderName] { ::chmod(folderName.constData(), 0700); });
        {
            // As a user: root writes in a read-only folder all the same.
            WithoutFileOverride asUser;
            SingleInstanceLock second(path);
            QVERIFY(!second.tryTake());
            QCOMPARE(second.folderRefused(), folder);
            QVERIFY2(second.refusal().contains(text), qPrintable(second.refusal()));
            if (folder)
                QVERIFY(second.refusal().contains(QDir::toNativeSeparators(path)));
        }
        // A refused attempt must leave the leftover byte for byte as it was.
        if (cause == QLatin1String("stale")) {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), left);
        }
    }

    void windowsFontsSubstituted()
    {
        FontSubstitutions::install();
        // Qt keeps family names in lower case.
        const auto first = [](const char* family) { return QFont::substitutes(QLatin1String(family)).value(0); };
        QCOMPARE(first("Calibri"), QStringLiteral("carlito"));
        for (const char* family : {"MS Shell DIg2", "MS Shell Dlg 2", "MS Shell Dlg2"})
            QCOMPARE(first(family), QStringLiteral("tahoma"));
        QCOMPARE(first("Tahoma"), QStringLiteral("dejavu sans"));
        QCOMPARE(first("Segoe UI"), QStringLiteral("open sans"));
        QCOMPARE(first("Segoe UI Semibold"), QStringLiteral("open sans semibold"));
        QCOMPARE(first("Arial"), QStringLiteral("liberation sans"));
        QCOMPARE(first("Courier New"), QStringLiteral("liberation mono"));
    }

    void operatorLoginNamesTheAccount()
    {
        const QString text = OperatorLogin::logText(QStringLiteral("JS"));
        QVERIFY(text.contains(QStringLiteral("\"JS\"")));
        // Checked before the next line, which would accept a bare pair of quotes for an empty
        // account name.
        QVERIFY(!OperatorLogin::osAccount().isEmpty());
        QVERIFY(text.contains(QLatin1Char('"') + OperatorLogin::osAccount() + QLatin1Char('"')));
    }

    // A 1280x800 screen whose panel takes nothing, under a frame with a
    // 19-pixel title bar.
    void windowFitSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("before");
        QTest::addColumn<QSize>("expected");
        // QSize() is invalid and stands for a window that had no size before. The width may reach
        // the larger of the room and the width before: 1400 after 1246 is cut to 1278, but 1500
        // after 1400 is held at 1400, so a window that is already too wide is not shrunk, only
        // kept from growing.
        QTest::newRow("opened at the form's size") << QSize(1100, 800) << QSize() << QSize(1100, 780);
        QTest::newRow("opened small") << QSize(900, 600) << QSize() << QSize(900, 600);
        QTest::newRow("page widens within the screen") << QSize(1246, 780) << QSize(1100, 780) << QSize(1246, 780);
        QTest::newRow("page widens past the screen") << QSize(1400, 780) << QSize(1246, 780) << QSize(1278, 780);
        QTest::newRow("already wider than the screen") << QSize(1500, 780) << QSize(1400, 780)
                                                        << QSize(1400, 780);
        QTest::newRow("page makes it taller") << QSize(1100, 900) << QSize(1100, 700) << QSize(1100, 780);
    }

    void windowFitSize()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, before);
        QFETCH(QSize, expected);
        // 1280 less 1 on each side is 1278; 800 less the 19 of the title bar and 1 below is 780.
        const QSize room = WindowFit::room(QRect(0, 0, 1280, 800), QMargins(1, 19, 1, 1));
        QCOMPARE(room, QSize(1278, 780));
        QCOMPARE(WindowFit::fitted(size, before, room), expected);
    }

    void windowFitPlace_data()
    {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("inside stays") << QRect(101, 119, 1000, 600) << QPoint(101, 119);
        // The client may start at x 1 and y 49, which is 30 for the panel and 19 for the title
        // bar. Here the right limit gives 1280 - 1 - 1100 = 179.
        QTest::newRow("right edge off") << QRect(301, 49, 1100, 700) << QPoint(179, 49);
        QTest::newRow("title bar above the panel") << QRect(1, 10, 1100, 700) << QPoint(1, 49);
        // The bottom limit would ask for y 800 - 1 - 780 = 19, which puts the title bar under the
        // panel, so the top limit of 49 wins. The next row does the same for the left edge.
        QTest::newRow("bottom edge off") << QRect(1, 119, 1100, 780) << QPoint(1, 49);
        QTest::newRow("wider than the screen keeps the left edge") << QRect(201, 49, 1400, 700) << QPoint(1, 49);
    }

    void windowFitPlace()
    {
        QFETCH(QRect, client);
        QFETCH(QPoint, expected);
        // A 30-pixel panel at the top.
        const QRect available(0, 30, 1280, 770);
        QCOMPARE(WindowFit::placed(client, QMargins(1, 19, 1, 1), available), expected);
    }

    // The window's first place on a 1280x800 screen with a 30-pixel panel
    // at the top, under a frame with a 19-pixel title bar.
    void windowFitOpened_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        // The room is 1278x750 here. The frame is centred, not the client: for 1100 the frame is
        // 1102 wide, (1280 - 1102) / 2 = 89, and 1 of border gives x 90. The cut height fills the
        // whole 770, so y is 30 + 19 = 49.
        QTest::newRow("the form's size, taller than the room")
            << QSize(1100, 800) << QRect(90, 49, 1100, 750);
        QTest::newRow("fits: in the middle") << QSize(900, 600) << QRect(190, 124, 900, 600);
        QTest::newRow("wider than the screen") << QSize(1400, 600) << QRect(1, 124, 1278, 600);
    }

    void windowFitOpened()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        const QRect available(0, 30, 1280, 770);
        const QMargins frame(1, 19, 1, 1);
        const QRect opened = WindowFit::opened(size, frame, available);
        QCOMPARE(opened, expected);
        // Holds whatever the numbers of the row: the frame, not just the client, must lie within
        // the available area.
        QVERIFY(available.contains(opened.marginsAdded(frame)));
    }

    // A popup's scrolled text on a screen of 780 pixels of room.
    void windowFitScrolled_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("others");
        QTest::addColumn<int>("expected");
        // The result is the smaller of wanted and what the others leave of 780, but that rest
        // counts as at least 60. With 760 taken only 20 are left, so 1200 gives 60, while 40 needs
        // no scrolling and stays 40.
        QTest::newRow("fits whole") << 300 << 100 << 300;
        QTest::newRow("fits to the pixel") << 680 << 100 << 680;
        QTest::newRow("taller than the room") << 1200 << 100 << 680;
        QTest::newRow("the rest leaves less than the least") << 1200 << 760 << 60;
        QTest::newRow("less than the least, whole") << 40 << 760 << 40;
    }

    void windowFitScrolled()
    {
        QFETCH(int, wanted);
        QFETCH(int, others);
        QFETCH(int, expected);
        QCOMPARE(WindowFit::scrolledLength(wanted, others, 780, 60), expected);
    }
};

KELM_TEST_GUILESS_MAIN(TestShellLogic)
#include "tst_shelllogic.moc"
