#include "ComparatorCoreAccess.h"
#include "Ombrel3TestingSeed.h"
#include "app/KelmCoreWiring.h"
#include "support/FakeThread.h"
#include "support/LoopbackClaim.h"
#include "support/OtherWriterHold.h"
#include "support/TestMain.h"
#include "support/instrument/FakeFennick.h"
#include "support/instrument/FakeOmbrel3.h"
#include "support/ui/LoginScript.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/ModalCloser.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/WindowThreadStatements.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/FennickTutRecords.h"
#include "ui/testing/u_FennickTesting.h"
#include "ui/testing/u_Ombrel3Testing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QJsonObject>
#include <QtTest>

#include <memory>

// Addresses 127.131.*.* belong to this program.

// The comparator pages while another program holds kelm.db: each opens and
// takes a typed serial while the window keeps answering and says that it
// waits; the serial stays as typed, and its completions and its stored CT
// land once the other program lets go.
class TestComparatorPagesBesideLock : public QObject
{
    Q_OBJECT

    ScriptedPromptService prompts;
    Ombrel3TestingSeed seed;
    std::unique_ptr<FakeOnThread<FakeFennick>> comparator;
    std::unique_ptr<FakeOnThread<FakeOmbrel3>> testSet;
    std::unique_ptr<MainWindowFixture> fx;
    // Made before the connections open.
    std::unique_ptr<WindowThreadStatements> onWindowThread;
    DeviceId comparatorId;
    DeviceId setId;

    // The page's serial field that takes the typed serial, and the part of
    // the form that its stored CT locks.
    struct Fields
    {
        QLineEdit* serial = nullptr;
        QWidget* locked = nullptr;
    };

    Fields fieldsOf(QWidget* page, const QString& name) const
    {
        if (name == QLatin1String("u_FennickTesting"))
            return {page->findChild<QLineEdit*>(QStringLiteral("txtCTSN")),
                    page->findChild<QWidget*>(QStringLiteral("spnCTPri"))};
        return {page->findChild<QLineEdit*>(QStringLiteral("txtSerialTut1")),
                page->findChild<QWidget*>(QStringLiteral("cmbMaxBurdenTut1"))};
    }

    // The page with its instrument chosen, TUT 1 of the Fennick XA page ticked.
    QWidget* openPage(const QString& name)
    {
        // Typed keys and clicks move the focus as on the user's screen.
        fx->window->activateWindow();
        if (!QTest::qWaitForWindowActive(fx->window))
            qWarning("the window is not active");
        QWidget* page = fx->window->jumpToPage(name);
        if (auto* comparatorPage = qobject_cast<u_FennickTesting*>(page))
            comparatorPage->setSelectedDevice(comparatorId);
        else if (auto* setPage = qobject_cast<u_Ombrel3Testing*>(page))
            setPage->setSelectedDevice(setId);
        else
            qFatal("no page %s", qPrintable(name));
        auto* tut1 = page->findChild<QCheckBox*>(QStringLiteral("chkTut1"));
        if (tut1 && !tut1->isChecked())
            QTest::mouseClick(tut1, Qt::LeftButton, {}, QPoint(5, tut1->height() / 2));
        return page;
    }

    static QStringList offered(QLineEdit* field)
    {
        auto* model = qobject_cast<QStringListModel*>(field->completer()->model());
        return model ? model->stringList() : QStringList{QStringLiteral("(no list model)")};
    }

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        u_FennickTesting::registerPage();
        u_Ombrel3Testing::registerPage();
        PromptService::setInstance(&prompts);
        QVERIFY(seed.fill());
        FennickTutRecords::Fields f;
        f.serial = QStringLiteral("FO-C01");
        f.priNoml = 400.0;
        f.secNoml = 5.0;
        f.accClass = QStringLiteral("0.3");
        f.burdenClass = QStringLiteral("B-0.1");
        f.ratingFactor = 4.0;
        // Both test ratios a set may report: 400:5 and 200:5.
        Ct typed = FennickTutRecords::newCt(f, DatabaseHandle::generateRecordKey());
        CtRatio second = typed.ctRatios.first();
        second.ctRatioIndex = 1;
        second.priNoml = 200.0;
        typed.ctRatios.append(second);
        QCOMPARE(DatabaseHandle(seed.userDatabasePath()).saveCt(typed).errorCode, 0);

        comparator = std::make_unique<FakeOnThread<FakeFennick>>(LoopbackClaim::claim(QStringLiteral("127.131.1.1")));
        FennickDeviceInfo comparatorInfo;
        QVERIFY(comparator->call([&comparatorInfo](FakeFennick& fake) {
            const bool listening = fake.start();
            comparatorInfo = KelmCoreTestAccess::scanned(fake);
            return listening;
        }));
        const QString setAddress = LoopbackClaim::claim(QStringLiteral("127.131.1.2"));
        testSet = std::make_unique<FakeOnThread<FakeOmbrel3>>(setAddress);
        QVERIFY(testSet->call([](FakeOmbrel3& set) { return set.start(); }));

        onWindowThread = std::make_unique<WindowThreadStatements>(seed.userDatabasePath());
        fx = std::make_unique<MainWindowFixture>(QStringLiteral("tst_comparatorpagesbesidelock"));
        QVERIFY(fx->startCore(
            [&](KelmCore& c) {
                comparatorId = KelmCoreTestAccess::addFennick(c, comparatorInfo);
                setId = KelmCoreTestAccess::addOmbrel3(c, setAddress);
            },
            [this](const KelmStatus& status) {
                return status.fennickDevices.value(comparatorId).isConnected
                    && status.ombrel3Devices.value(setId).isConnected;
            }));
        fx->window->resize(1600, 1000);
        fx->window->show();
    }

    void cleanupTestCase()
    {
        if (fx)
            QVERIFY(fx->finish());
        comparator.reset();
        testSet.reset();
        onWindowThread.reset();
        PromptService::resetInstance();
    }

    // The other program's row of each hold goes before the next.
    void init()
    {
        KeyValueArray rows;
        QCOMPARE(DatabaseHandle(seed.userDatabasePath())
                     .querySqlite3(QStringLiteral("DELETE FROM Tag WHERE recordKey = 555"), &rows)
                     .errorCode,
                 0);
        prompts.clear();
    }

    void pageOpensAndTakesASerialWhileHeld_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Fennick") << "u_FennickTesting";
        QTest::newRow("Fennick XA") << "u_Ombrel3Testing";
    }

    void pageOpensAndTakesASerialWhileHeld()
    {
        QFETCH(QString, name);
        OtherWriterHold other(seed.userDatabasePath(), "EXCLUSIVE");
        if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        onWindowThread->arm();
        const WindowTicks ticks;

        // The page is made now, beside the lock.
        QWidget* page = openPage(name);
        const Fields fields = fieldsOf(page, name);
        QTRY_VERIFY(fields.serial->isVisible());
        fields.serial->setFocus();
        QTest::keyClicks(fields.serial, QStringLiteral("FO-C01"));

        auto* said = page->findChild<QLabel*>(QStringLiteral("lblDatabaseWait"));
        QVERIFY(said);
        QTRY_VERIFY_WITH_TIMEOUT(said->isVisible(), 15000);
        QCOMPARE(said->text(), u_DatabaseTable::lockWaitText());
        // Still held a while: the window keeps ticking, no statement on the
        // file runs on its thread, and nothing of the file has landed.
        const int ticksAsked = ticks.count();
        QTRY_VERIFY(ticks.count() > ticksAsked + 100);
        onWindowThread->disarm();
        QVERIFY2(onWindowThread->ran().isEmpty(), qPrintable(onWindowThread->said()));
        QCOMPARE(fields.serial->text(), QStringLiteral("FO-C01"));
        QVERIFY(!offered(fields.serial).contains(QStringLiteral("FO-C01")));
        QVERIFY(fields.locked->isEnabled());
        QVERIFY(prompts.questions().isEmpty());
        qInfo().noquote() << name << "longest stall of the window while held:" << ticks.longest() << "ms";

        other.finish();
        QTRY_VERIFY_WITH_TIMEOUT(offered(fields.serial).contains(QStringLiteral("FO-C01")), 15000);
        // Offered for what was typed, as a key would have.
        QTRY_VERIFY(fields.serial->completer()->popup()->isVisible());
        QTRY_VERIFY(said->isHidden());
        QCOMPARE(fields.serial->text(), QStringLiteral("FO-C01"));
        // The typed serial's stored CT now fills and locks the row (the
        // Fennick XA page looks it up once the serial is entered).
        if (fields.serial->completer()->popup()->isVisible())
            QTest::keyClick(fields.serial->completer()->popup(), Qt::Key_Escape);
        QTest::keyClick(fields.serial, Qt::Key_Return);
        QTRY_VERIFY(!fields.locked->isEnabled());
        QCOMPARE(fields.serial->text(), QStringLiteral("FO-C01"));
        QVERIFY(prompts.questions().isEmpty());
    }

    // The editors these pages open wait for the file, off the window's
    // thread, and open once it is free with the shown transformer.
    void editorOpensOnceAnotherProgramsLockGoes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("serialField");
        QTest::newRow("Fennick CT") << "u_FennickTesting" << "btnEditCT" << "u_EditCt" << "txtCTSerial";
        QTest::newRow("Fennick XA TUT 1") << "u_Ombrel3Testing" << "btnEditTut1" << "u_EditCt" << "txtCTSerial";
        QTest::newRow("Fennick XA sequence") << "u_Ombrel3Testing" << "btnNewSeq" << "u_EditOmbrel3Seq" << "";
    }

    void editorOpensOnceAnotherProgramsLockGoes()
    {
        QFETCH(QString, name);
        QFETCH(QString, button);
        QFETCH(QString, editor);
        QFETCH(QString, serialField);
        QWidget* page = openPage(name);
        const Fields fields = fieldsOf(page, name);
        QTRY_VERIFY(fields.serial->isVisible());
        fields.serial->setFocus();
        fields.serial->selectAll();
        QTest::keyClicks(fields.serial, QStringLiteral("FO-C01"));
        QTest::keyClick(fields.serial, Qt::Key_Return);
        QTRY_VERIFY(!fields.locked->isEnabled());

        OtherWriterHold other(seed.userDatabasePath(), "EXCLUSIVE");
        if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        onWindowThread->arm();
        QString opened;
        QString shown;
        ModalCloser closer([&](QDialog* dialog) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            auto* serial = dialog->findChild<QLineEdit*>(serialField);
            shown = serial ? serial->text() : QString();
        });
        const WindowTicks ticks;
        auto* press = page->findChild<QPushButton*>(button);
        QVERIFY(press && press->isEnabled() && press->isVisible());
        QTest::mouseClick(press, Qt::LeftButton);
        auto* said = page->findChild<QLabel*>(QStringLiteral("lblDatabaseWait"));
        QTRY_VERIFY_WITH_TIMEOUT(said->isVisible(), 15000);
        const int ticksAsked = ticks.count();
        QTRY_VERIFY(ticks.count() > ticksAsked + 50);
        onWindowThread->disarm();
        QVERIFY2(onWindowThread->ran().isEmpty(), qPrintable(onWindowThread->said()));
        QVERIFY(opened.isEmpty());
        QVERIFY(prompts.questions().isEmpty());
        qInfo().noquote() << button << "longest stall of the window while held:" << ticks.longest() << "ms";

        closer.fileLetGo();
        other.finish();
        QTRY_COMPARE_WITH_TIMEOUT(opened, editor, 15000);
        QVERIFY(!closer.openedWhileHeld());
        QCOMPARE(shown, serialField.isEmpty() ? QString() : QStringLiteral("FO-C01"));
        QVERIFY(prompts.questions().isEmpty());
        QTRY_VERIFY(said->isHidden());
    }

    // Where the file cannot take a write at all (here the start's error
    // stands) while the editor's own reads meet another program's lock, the
    // editors say why at once, open nothing and ask nothing again; the
    // button opens an editor again after that.
    void editorsTellAFileThatCannotTakeAWrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("serialField");
        QTest::newRow("Fennick CT") << "u_FennickTesting" << "btnEditCT" << "txtCTSN";
        QTest::newRow("Fennick VT") << "u_FennickTesting" << "btnEditVT" << "txtVTSN";
        QTest::newRow("Fennick XA TUT 1") << "u_Ombrel3Testing" << "btnEditTut1" << "txtSerialTut1";
        QTest::newRow("Fennick XA sequence") << "u_Ombrel3Testing" << "btnNewSeq" << "";
    }

    void editorsTellAFileThatCannotTakeAWrite()
    {
        QFETCH(QString, name);
        QFETCH(QString, button);
        QFETCH(QString, serialField);
        // A window of its own, whose start's error stands: its pages' file
        // takes no write.
        const QString startError = QStringLiteral("1005: database is locked");
        QTimer login;
        connect(&login, &QTimer::timeout, &login, [] { LoginScript::logInShown(); });
        login.start(20);
        auto notOpen = std::make_unique<u_MainWindow>();
        notOpen->initializeAfter(ErrorCodeString(1005, QStringLiteral("database is locked")));
        login.stop();
        QCOMPARE(notOpen->databaseStartError(), startError);
        prompts.clear();
        QWidget* page = notOpen->jumpToPage(name);
        QVERIFY(page);
        auto* tut1 = page->findChild<QCheckBox*>(QStringLiteral("chkTut1"));
        if (tut1 && !tut1->isChecked())
            QTest::mouseClick(tut1, Qt::LeftButton, {}, QPoint(5, tut1->height() / 2));
        // The editor reads the stored transformer of that serial.
        if (!serialField.isEmpty())
            page->findChild<QLineEdit*>(serialField)->setText(QStringLiteral("FO-C01"));

        OtherWriterHold other(seed.userDatabasePath(), "EXCLUSIVE");
        if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        QStringList opened;
        ModalCloser closer(
            [&opened](QDialog* dialog) { opened << QString::fromLatin1(dialog->metaObject()->className()); });
        auto* press = page->findChild<QPushButton*>(button);
        QVERIFY(press && press->isEnabled());
        QTest::mouseClick(press, Qt::LeftButton);
        QTRY_COMPARE(prompts.texts().size(), 1);
        QVERIFY2(prompts.texts().first().contains(startError), qPrintable(prompts.texts().first()));
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Database"));
        QCOMPARE(opened, QStringList());

        // Pressed again once the file is free, the editor opens.
        other.finish();
        closer.fileLetGo();
        QTest::mouseClick(press, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 15000);
        QCOMPARE(prompts.texts().size(), 1);
    }

    // A start pressed on the Fennick XA page while its look-ups wait for
    // another program's lock: nothing reaches the test set, then or after
    // the other program lets go, and the page says so; pressed again once
    // the file is free, the run starts. Run last: it leaves the set running
    // until it cancels it.
    void startPressedWhileALookUpWaits_data()
    {
        QTest::addColumn<QString>("startButton");
        QTest::addColumn<bool>("typedWhileHeld");
        QTest::newRow("sequence, serial typed while held") << "btnStartSeq" << true;
        QTest::newRow("sequence, serial typed before") << "btnStartSeq" << false;
        QTest::newRow("manual test, serial typed while held") << "btnStartTest" << true;
    }

    void startPressedWhileALookUpWaits()
    {
        QFETCH(QString, startButton);
        QFETCH(bool, typedWhileHeld);
        auto* page = qobject_cast<u_Ombrel3Testing*>(openPage(QStringLiteral("u_Ombrel3Testing")));
        const Fields fields = fieldsOf(page, QStringLiteral("u_Ombrel3Testing"));
        auto* sequences = page->findChild<QComboBox*>(QStringLiteral("cmbSequence"));
        QTRY_VERIFY(sequences->findText(QStringLiteral("o3 Ratio")) >= 0);
        sequences->setCurrentIndex(sequences->findText(QStringLiteral("o3 Ratio")));
        const auto typeSerial = [&fields] {
            fields.serial->setFocus();
            fields.serial->selectAll();
            QTest::keyClick(fields.serial, Qt::Key_Delete);
            QTest::keyClicks(fields.serial, QStringLiteral("FO-C01"));
        };
        if (!typedWhileHeld) {
            typeSerial();
            QTest::keyClick(fields.serial, Qt::Key_Return);
            QTRY_VERIFY(!fields.locked->isEnabled());
        }
        const auto sent = [this] {
            return testSet->call([](FakeOmbrel3& set) {
                QStringList kinds;
                for (const QJsonObject& r : set.instrument().requests()) {
                    const QString command = r.value("command").toString();
                    if (command == QLatin1String("set") || command == QLatin1String("run"))
                        kinds << command + "/"
                                     + (command == QLatin1String("run") ? r.value("mode") : r.value("type")).toString();
                }
                return kinds;
            });
        };
        testSet->call([](FakeOmbrel3& set) { set.instrument().clearRequests(); });
        const int runs = testSet->call([](FakeOmbrel3& set) { return set.startedRuns(); });

        OtherWriterHold other(seed.userDatabasePath(), "EXCLUSIVE");
        if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        onWindowThread->arm();
        const WindowTicks ticks;
        auto* said = page->findChild<QLabel*>(QStringLiteral("lblDatabaseWait"));
        if (typedWhileHeld) {
            typeSerial();
            QTRY_VERIFY_WITH_TIMEOUT(said->isVisible(), 15000);
        }
        auto* start = page->findChild<QPushButton*>(startButton);
        QTest::mouseClick(start, Qt::LeftButton);
        // Refused with a word, while still held.
        QTRY_COMPARE_WITH_TIMEOUT(prompts.texts(), QStringList{u_Ombrel3Testing::heldStartText()}, 15000);
        QVERIFY(said->isVisible());
        QCOMPARE(sent(), QStringList());
        onWindowThread->disarm();
        QVERIFY2(onWindowThread->ran().isEmpty(), qPrintable(onWindowThread->said()));
        qInfo().noquote() << startButton << "longest stall of the window while held:" << ticks.longest() << "ms";

        // The look-ups land once the other program lets go; a look-up asked
        // after that answers after the refused start's reads would have.
        other.finish();
        QTRY_VERIFY_WITH_TIMEOUT(said->isHidden(), 15000);
        QTRY_VERIFY(!fields.locked->isEnabled());
        typeSerial();
        QTRY_VERIFY_WITH_TIMEOUT(offered(fields.serial).contains(QStringLiteral("FO-C01")), 15000);
        if (fields.serial->completer()->popup()->isVisible())
            QTest::keyClick(fields.serial->completer()->popup(), Qt::Key_Escape);

        // Pressed again, it starts; the refused press sent nothing before it.
        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(testSet->call([](FakeOmbrel3& set) { return set.startedRuns(); }), runs + 1, 15000);
        QCOMPARE(sent(), (QStringList{"set/ctInfo", "run/sequenceMode"}));
        QCOMPARE(prompts.texts(), QStringList{u_Ombrel3Testing::heldStartText()});
        // The set runs; a press now cancels it.
        QTRY_COMPARE_WITH_TIMEOUT(page->deviceInfo().status.operatingMode, Ombrel3Status::sequence, 15000);
        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page->deviceInfo().status.operatingMode, Ombrel3Status::idle, 15000);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestComparatorPagesBesideLock)
#include "tst_comparatorpagesbesidelock.moc"
