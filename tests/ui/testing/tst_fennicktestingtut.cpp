/*
 * Drives the comparator page inside a running main window and checks what it shows, asks and
 * writes to the database. Two fake comparators publish summaries that travel through the core into
 * the window's status; the page turns them into table rows, and Save stores those as a session,
 * which the tests read back through a database handle of their own. Window, core, page and
 * database file are set up once and shared by the tests, so each test uses measurement ids of its
 * own and has to leave no open rows to the next.
 */
#include "ComparatorCoreAccess.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "database/DatabaseHandle.h"
#include "support/ui/MainWindowFixture.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeFennick.h"
#include "support/OtherWriterHold.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/FennickTutRecords.h"
#include "ui/testing/u_FennickTesting.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// Addresses 127.123.*.* belong to this program.

namespace {

// Measured and computed figures hold the same values, so a row's text does not depend on which set
// the page picks. The id goes in as a string, and the phase is in degrees.
QJsonObject summaryOf(qint64 id, double rcf)
{
    return QJsonObject{{"isVt", false},
                       {"rmsRef", 5.0},
                       {"rcfMeasured", rcf},
                       {"rcfComputed", rcf},
                       {"phaseTutMeasured", 0.1},
                       {"phaseTutComputed", 0.1},
                       {"accClassMeasured", 0.25},
                       {"accClassComputed", 0.25},
                       {"measurementId", QString::number(id)}};
}

// A CT with a 400:5 ratio under a freshly generated record key. It exists in memory alone until a
// caller saves it or hands it to a fake.
Ct seededCt(const QString& serial)
{
    FennickTutRecords::Fields f;
    f.serial = serial;
    f.priNoml = 400.0;
    f.secNoml = 5.0;
    f.accClass = QStringLiteral("0.3");
    f.burdenClass = QStringLiteral("B-0.1");
    f.ratingFactor = 4.0;
    return FennickTutRecords::newCt(f, DatabaseHandle::generateRecordKey());
}

} // namespace

// The transformer-under-test part of the comparator page with the real core
// and two fake comparators that both number their summaries from 1: rows
// collected per comparator and saved under it, a change of comparator
// discarding the open rows, an unknown CT stored before its session, and a
// new CT set at the comparator.
class TestFennickTestingTut : public QObject
{
    Q_OBJECT

    ScriptedPromptService prompts;
    // The comparators answer from threads of their own.
    std::unique_ptr<FakeOnThread<FakeFennick>> fakeA;
    std::unique_ptr<FakeOnThread<FakeFennick>> fakeB;
    u_MainWindow* window = nullptr;
    // Declared after the fakes, so on destruction the window and core go before the comparators
    // they talk to. The raw pointers window, core, page and table are borrowed and never deleted
    // here.
    std::unique_ptr<MainWindowFixture> fx;
    KelmCore* core = nullptr;
    u_FennickTesting* page = nullptr;
    QTableWidget* table = nullptr;
    DeviceId idA;
    DeviceId idB;
    // A second handle on the file the page writes to, so the checks read what was stored and not
    // what the page remembers.
    std::unique_ptr<DatabaseHandle> db;

    // Looks a widget up by object name anywhere below the page. A missing name ends the whole run
    // through qFatal, so callers use the result without a null check; page must be set before the
    // first call.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    // The summary the page next sees from `fake`.
    bool report(FakeOnThread<FakeFennick>& fake, const DeviceId& id, qint64 measurementId, double rcf = 1.0005)
    {
        fake.call([=](FakeFennick& f) { f.setStatusValue("ombrelSummaryAvg", summaryOf(measurementId, rcf)); });
        QElapsedTimer clock;
        clock.start();
        // qWait runs the event loop, which the status needs to reach the window. True means that
        // the window's status holds the id, not that the page has added a row, so callers wait for
        // the row count separately. An id that already stands there returns at once.
        while (clock.elapsed() < 15000) {
            if (window->getLastStatus().fennickDevices.value(id).status.ombrelSummaryAvg.measurementId
                == measurementId)
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    // Types key by key, so the page's own edit handlers run as they do for a user. The old text is
    // selected and deleted first, which leaves just the new serial in the field.
    void typeSerial(const QString& text)
    {
        QLineEdit* field = child<QLineEdit>("txtCTSN");
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        // The completer's list would take the next click.
        if (field->completer() && field->completer()->popup()->isVisible())
            QTest::keyClick(field->completer()->popup(), Qt::Key_Escape);
    }

    // Object name of the ratio page in front: the editable one for an unknown CT, the selectable
    // one for a stored CT.
    QString ratioPage() { return child<QStackedWidget>("stkCtRatio")->currentWidget()->objectName(); }

    void select(const DeviceId& id)
    {
        page->setSelectedDevice(id);
        QTRY_VERIFY_WITH_TIMEOUT(child<QWidget>("grpResults")->isVisible(), 10000);
    }

    QVector<CtSequenceResult> sessionsOf(const QString& ctSerial) { return db->getCtSequenceResultsByCtSerial(ctSerial); }

    void clickSave() { QTest::mouseClick(child<QPushButton>("btnSaveResults"), Qt::LeftButton); }

private slots:
    // Builds up in order: registrations first, then fakes that listen, then the core that connects
    // to them, and the page last. A failed check returns early and leaves the later pointers null.
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        u_FennickTesting::registerPage();

        fakeA = std::make_unique<FakeOnThread<FakeFennick>>(QStringLiteral("127.123.1.1"));
        fakeB = std::make_unique<FakeOnThread<FakeFennick>>(QStringLiteral("127.123.1.2"));
        // Runs on the fake's thread and hands back whether it listens. The serial goes into the
        // configuration before start(). The reference captures hold because the call returns the
        // lambda's own result, so the lambda has finished by then.
        const auto started = [](FakeOnThread<FakeFennick>& fake, const QString& serial, FennickDeviceInfo& info) {
            return fake.call([&serial, &info](FakeFennick& f) {
                QJsonObject fixed = FakeFennick::defaultFixedConfig();
                fixed.insert("deviceSerial", serial);
                f.setFixedConfig(fixed);
                // Scanned where it listens.
                const bool listening = f.start();
                info = KelmCoreTestAccess::scanned(f);
                return listening;
            });
        };
        FennickDeviceInfo infoA;
        FennickDeviceInfo infoB;
        QVERIFY(started(*fakeA, QStringLiteral("FNK-A"), infoA));
        QVERIFY(started(*fakeB, QStringLiteral("FNK-B"), infoB));

        fx = std::make_unique<MainWindowFixture>(QStringLiteral("tst_fennicktestingtut"));
        // The first callback adds both comparators and keeps their ids; the second is the
        // condition on the status, which asks for both to be connected and not just one.
        QVERIFY(fx->startCore(
            [this, &infoA, &infoB](KelmCore& c) {
                idA = KelmCoreTestAccess::addFennick(c, infoA);
                idB = KelmCoreTestAccess::addFennick(c, infoB);
            },
            [this](const KelmStatus& status) {
                return status.fennickDevices.value(idA).isConnected && status.fennickDevices.value(idB).isConnected;
            }));
        window = fx->window;
        core = fx->core;

        // The page and the core share the user's kelm.db.
        db = std::make_unique<DatabaseHandle>(
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("kelm.db"));
        // Makes CT-400 a known CT for the tests that type it. CT-NEW and CT-UNIT are not seeded.
        QCOMPARE(db->saveCt(seededCt(QStringLiteral("CT-400"))).errorCode, 0);

        // isVisible() holds only inside a shown window, and the checks on the results group and
        // the wait label rely on it.
        window->resize(1600, 1000);
        window->show();
        page = qobject_cast<u_FennickTesting*>(window->jumpToPage(QStringLiteral("u_FennickTesting")));
        QVERIFY(page);
        table = page->findChild<QTableWidget*>(QStringLiteral("resultsTable"));
        QVERIFY(table);
        prompts.clear();
    }

    // The fixture finishes before the fakes go, so the core is not left talking to comparators
    // that have been destroyed. fx is null when the setup stopped early.
    void cleanupTestCase()
    {
        if (fx)
            QVERIFY(fx->finish());
        fakeA.reset();
        fakeB.reset();
        db.reset();
    }

    // Prompts seen in one test must not count in the next, as the tests compare the whole list of
    // texts.
    void init() { prompts.clear(); }

    // Both comparators start at 1: each summary is collected once and saved
    // under its own comparator, none skipped for the other's.
    void twoComparatorsNumberFromOne()
    {
        select(idA);
        typeSerial(QStringLiteral("CT-400"));
        // A disabled primary field shows that the page has found CT-400 in the database and locked
        // its ratio.
        QTRY_VERIFY(!child<QWidget>("spnCTPri")->isEnabled());
        QVERIFY(report(*fakeA, idA, 1, 1.0011));
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("1.0011000"));
        QTRY_VERIFY(child<QPushButton>("btnSaveResults")->isEnabled());
        clickSave();
        QTRY_COMPARE(prompts.texts(), QStringList{"Measurements saved."});
        QCOMPARE(table->rowCount(), 0);

        select(idB);
        typeSerial(QStringLiteral("CT-400"));
        QVERIFY(report(*fakeB, idB, 1, 1.0022));
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("1.0022000"));
        QVERIFY(report(*fakeB, idB, 2, 1.0033));
        QTRY_COMPARE(table->rowCount(), 2);
        QTRY_VERIFY(child<QPushButton>("btnSaveResults")->isEnabled());
        // The list still holds the message of the first save and would otherwise have two entries.
        prompts.clear();
        clickSave();
        QTRY_COMPARE(prompts.texts(), QStringList{"Measurements saved."});

        // Grouped by comparator, because CT-400 now has sessions from both and their order is not
        // part of the test.
        QHash<QString, QVector<double>> rcfs;
        QHash<QString, QVector<qint64>> keys;
        for (const CtSequenceResult& s : sessionsOf(QStringLiteral("CT-400"))) {
            QCOMPARE(s.deviceSerial, s.fnkTestSystemSerial);
            QCOMPARE(s.sequenceName, QStringLiteral("Current Comparator Test Session"));
            QCOMPARE(s.ctPriNoml, 400.0);
            for (const CtTestResult& t : s.results)
                for (const CtBurdenAndRatioMeasurement& m : t.burdenAndRatioMeasurements) {
                    rcfs[s.fnkTestSystemSerial] << m.rcf;
                    keys[s.fnkTestSystemSerial] << m.recordKey;
                }
        }
        QCOMPARE(rcfs.value("FNK-A"), (QVector<double>{1.0011}));
        QCOMPARE(keys.value("FNK-A"), (QVector<qint64>{1}));
        QCOMPARE(rcfs.value("FNK-B").size(), 2);
        QVERIFY(rcfs.value("FNK-B").contains(1.0022));
        QVERIFY(keys.value("FNK-B").contains(2));
        // FNK-A's row already has record key 1 in the shared database. FNK-B's summary 1 is
        // therefore expected under some other key, while its summary 2 keeps 2.
        QVERIFY(!keys.value("FNK-B").contains(1));

        // Saved ids are not collected again, on either comparator.
        QVERIFY(report(*fakeB, idB, 1, 1.0022));
        // There is nothing to wait for when no row is expected, so a fixed pause gives a wrong one
        // time to appear.
        QTest::qWait(300);
        QCOMPARE(table->rowCount(), 0);
        select(idA);
        QVERIFY(report(*fakeA, idA, 1, 1.0011));
        QTest::qWait(300);
        QCOMPARE(table->rowCount(), 0);
    }

    // Rows open for one comparator are discarded when another is chosen:
    // they are never saved under it.
    void changeOfComparatorResets()
    {
        select(idA);
        QVERIFY(report(*fakeA, idA, 11));
        QTRY_COMPARE(table->rowCount(), 1);
        select(idB);
        QTRY_COMPARE(table->rowCount(), 0);
        QTRY_VERIFY(!child<QPushButton>("btnSaveResults")->isEnabled());
        // The new comparator collects into the emptied table, and changing back drops that row as
        // well.
        QVERIFY(report(*fakeB, idB, 12));
        QTRY_COMPARE(table->rowCount(), 1);
        select(idA);
        QTRY_COMPARE(table->rowCount(), 0);
    }

    // The phase column follows the unit at once; Clear asks, and a cleared
    // measurement is not collected again.
    void phaseUnitAndClear()
    {
        select(idA);
        QVERIFY(report(*fakeA, idA, 41));
        QTRY_COMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("0.1000\u00B0"));
        QTest::mouseClick(child<QRadioButton>("radMillRads"), Qt::LeftButton);
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("1.7453mrad"));
        // The cell keeps the phase in degrees beside its text, untouched by the unit: 0.1 x pi /
        // 180 x 1000 shows as 1.7453 mrad while the role still holds 0.1.
        QCOMPARE(table->item(0, 2)->data(u_FennickTesting::phaseDegreesRole).toDouble(), 0.1);
        QTest::mouseClick(child<QRadioButton>("radDegrees"), Qt::LeftButton);
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("0.1000\u00B0"));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("0.2500"));

        QTRY_VERIFY(child<QPushButton>("btnClearResults")->isEnabled());
        // The answer must be scripted before the click, as the question is asked while the click
        // is being handled.
        prompts.scriptNo();
        QTest::mouseClick(child<QPushButton>("btnClearResults"), Qt::LeftButton);
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Clear Results"));
        QCOMPARE(prompts.questions().first().text, QStringLiteral("Discard measurement(s) without saving?"));
        QCOMPARE(table->rowCount(), 1);
        prompts.scriptYes();
        QTest::mouseClick(child<QPushButton>("btnClearResults"), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(!child<QPushButton>("btnSaveResults")->isEnabled());
        QVERIFY(!child<QPushButton>("btnClearResults")->isEnabled());
        // The fake still publishes summary 41, so a status that arrives during this pause is a
        // chance to collect it again.
        QTest::qWait(300);
        QCOMPARE(table->rowCount(), 0);
    }

    // An unknown CT: No keeps everything as it is; Yes stores the CT of the
    // field values first, then the session on it.
    void unknownCtStoredFirst()
    {
        select(idA);
        // Typed with a trailing blank, yet found below as CT-NEW: the serial is stored trimmed.
        typeSerial(QStringLiteral("CT-NEW "));
        QTRY_VERIFY(child<QWidget>("spnCTPri")->isEnabled());
        QCOMPARE(ratioPage(), QStringLiteral("editableCtRatioPage"));
        auto* pri = child<QSpinBox>("spnCTPri");
        pri->setFocus();
        pri->selectAll();
        QTest::keyClicks(pri, QStringLiteral("600"));
        QCOMPARE(pri->value(), 600);
        QVERIFY(report(*fakeA, idA, 21));
        QTRY_COMPARE(table->rowCount(), 1);
        QTRY_VERIFY(child<QPushButton>("btnSaveResults")->isEnabled());

        prompts.scriptNo();
        clickSave();
        QTRY_COMPARE(prompts.texts(),
                     QStringList{"Need to save CT info before saving measurements. Save CT info to proceed?"});
        QTRY_VERIFY(child<QPushButton>("btnSaveResults")->isEnabled());
        // Record key 0 is what getCt gives for a serial that is not stored, so the refusal has
        // written no CT. The row stays for another try.
        QCOMPARE(db->getCt(QStringLiteral("CT-NEW")).recordKey, qint64(0));
        QCOMPARE(table->rowCount(), 1);

        prompts.clear();
        prompts.scriptYes();
        clickSave();
        QTRY_COMPARE(prompts.texts(), (QStringList{"Need to save CT info before saving measurements. Save CT info to "
                                               "proceed?",
                                               "Measurements saved."}));
        const Ct stored = db->getCt(QStringLiteral("CT-NEW"));
        QVERIFY(stored.recordKey != 0);
        QCOMPARE(stored.ctRatios.size(), 1);
        QCOMPARE(stored.ctRatios.first().ctKey, stored.recordKey);
        QCOMPARE(stored.ctRatios.first().priNoml, 600.0);
        const QVector<CtSequenceResult> sessions = sessionsOf(QStringLiteral("CT-NEW"));
        // One session and not two: the refused save left none behind. Its ctKey can only match
        // because the CT got its record key before the session was written.
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions.first().ctKey, stored.recordKey);
        QCOMPARE(sessions.first().ctPriNoml, 600.0);
        // The stored CT now locks the fields.
        QTRY_VERIFY(!child<QWidget>("spnCTPri")->isEnabled());
        QCOMPARE(ratioPage(), QStringLiteral("selectableCtRatioPage"));
    }

    // Save pressed while another program holds kelm.db: the page says that
    // it waits and keeps answering; once the file is free the session lands
    // once and whole, and a summary that came meanwhile opens the next one.
    void saveLandsOnceAnotherProgramsLockGoes()
    {
        select(idA);
        typeSerial(QStringLiteral("CT-400"));
        QTRY_VERIFY(!child<QWidget>("spnCTPri")->isEnabled());
        QVERIFY(report(*fakeA, idA, 51, 1.0051));
        QTRY_COMPARE(table->rowCount(), 1);
        QTRY_VERIFY(child<QPushButton>("btnSaveResults")->isEnabled());
        // Earlier tests may have saved sessions for CT-400, so the check below counts from here.
        // It is read before the lock, as db uses the same file.
        const int sessionsBefore = sessionsOf(QStringLiteral("CT-400")).size();

        OtherWriterHold other(db->getDbPath(), "EXCLUSIVE");
        if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // Runs on each way out from here, a failed check included, so the lock does not stay for
        // the next test. The lock is released first because the delete has to write. On the normal
        // path finish() is called a second time here.
        const auto finish = qScopeGuard([this, &other] {
            other.finish();
            KeyValueArray rows;
            db->querySqlite3(QStringLiteral("DELETE FROM Tag WHERE recordKey = 555"), &rows);
        });
        // Started before the click, so the longest gap covers the whole time that Save spends
        // waiting.
        const WindowTicks ticks;
        clickSave();
        auto* said = child<QLabel>("lblDatabaseWait");
        QTRY_VERIFY_WITH_TIMEOUT(said->isVisible(), 15000);
        QCOMPARE(said->text(), u_DatabaseTable::lockWaitText());
        QVERIFY(!child<QPushButton>("btnSaveResults")->isEnabled());
        // Summary 52 reaches the window while the save waits, but it must not join the rows being
        // saved: the table still shows 1.0051 alone.
        QVERIFY(report(*fakeA, idA, 52, 1.0052));
        const int ticksAsked = ticks.count();
        // Fifty more ticks show that the event loop goes on turning during the wait; the longest
        // gap catches a single stall that the count would hide.
        QTRY_VERIFY(ticks.count() > ticksAsked + 50);
        QVERIFY2(ticks.longest() < 1000, qPrintable(QString::number(ticks.longest())));
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("1.0051000"));

        other.finish();
        QTRY_COMPARE_WITH_TIMEOUT(prompts.texts(), QStringList{"Measurements saved."}, 15000);
        const QVector<CtSequenceResult> sessions = sessionsOf(QStringLiteral("CT-400"));
        QCOMPARE(sessions.size(), sessionsBefore + 1);
        // Just ids 51 and 52 are looked at, since CT-400 has rows from other tests too. 51 must be
        // there once and 52 not at all.
        QVector<double> saved;
        for (const CtSequenceResult& s : sessions)
            for (const CtTestResult& t : s.results)
                for (const CtBurdenAndRatioMeasurement& m : t.burdenAndRatioMeasurements)
                    if (m.recordKey == 51 || m.recordKey == 52)
                        saved << m.rcf;
        QCOMPARE(saved, QVector<double>{1.0051});
        QTRY_COMPARE(table->rowCount(), 1);
        // The count is 1 with the old row as well as with the new one, so the text is what tells
        // that 52 has opened the next batch.
        QTRY_COMPARE(table->item(0, 1)->text(), QStringLiteral("1.0052000"));
        QTRY_VERIFY(said->isHidden());
        QTRY_VERIFY(child<QPushButton>("btnClearResults")->isEnabled());
        // Empties the table for the next test, which expects its own row to be the only one.
        prompts.scriptYes();
        QTest::mouseClick(child<QPushButton>("btnClearResults"), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 0);
    }

    // A new CT set at the comparator discards the open rows and is shown.
    void tutSetAtComparator()
    {
        select(idA);
        QVERIFY(report(*fakeA, idA, 31));
        QTRY_COMPARE(table->rowCount(), 1);
        Ct atUnit = seededCt(QStringLiteral("CT-UNIT"));
        // A ratio of 1200:5 differs from the seeded 400:5, so the combo box cannot pass on a value
        // left from before.
        atUnit.ctRatios.first().priNoml = 1200.0;
        fakeA->call([&atUnit](FakeFennick& f) { f.setStatusValue("ctInfo", atUnit.toJson()); });
        QTRY_COMPARE(child<QLineEdit>("txtCTSN")->text(), QStringLiteral("CT-UNIT"));
        // Checked without waiting: by the time the new serial shows, the rows must be gone
        // already.
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(child<QComboBox>("cmbCtRatio")->currentText(), QStringLiteral("1200:5"));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestFennickTestingTut)
#include "tst_fennicktestingtut.moc"
