/*
 * Types serials into the manual testing page of a real main window and compares the icons, tool
 * tips and marks on its fields with the expected texts. The database is seeded once for all tests,
 * while init builds a new window and page for each test and data row. A test first sets the search
 * basis with usePrefs and the board with selectBoard, then types into fields; these helpers check
 * pageHasRead before they return, so the icons are looked at only after the page's lookups. A
 * meter saved by one test stays in the shared database for those that follow.
 */
#include "ManualPageReads.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/ManualTestingSeed.h"
#include "ui/testing/MeterSerialIcons.h"
#include "ui/testing/SerialFieldActions.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using A = SerialFieldActions;

// The serial fields' icons on the real page in its complete view, over the
// seeded kelm.db, with a board the main window's status reports.
class TestManualTestingSerial : public QObject
{
    Q_OBJECT

    ManualTestingSeed seed;
    // Made before the window and released after it, so a prompt service exists for the window's
    // whole life.
    std::unique_ptr<ScriptedPromptService> prompts;
    u_MainWindow* window = nullptr;
    u_ManualMeterTesting* page = nullptr;
    // The same id is the key in the published status and the argument of setSelectedDevice, so
    // both steps of selectBoard mean one board.
    const DeviceId board{OrvaneDevice::VOREL, QStringLiteral("Vorel 3"), QStringLiteral("VR-105"),
                         QStringLiteral("127.105.0.1")};

    // Ends the program when the name is not found, so callers use the result without a null check.
    QLineEdit* field(const QString& name) const
    {
        auto* found = page->findChild<QLineEdit*>(name);
        if (!found)
            qFatal("no field %s", qPrintable(name));
        return found;
    }

    // The one-socket board idle or driving an inserted meter of `form`;
    // forms 2, 9 and 12.
    void selectBoard(int mode, int form)
    {
        VorelDeviceInfo info;
        info.id = board;
        info.isConnected = true;
        info.config.socketSerials = QStringList{QStringLiteral("SOCK-1")};
        info.status.socketMeterStatus = {MeterInserted};
        info.fixedConfig.applicableMeterForms = {2, 9, 12};
        // The mode comes in as a plain number and is cast: init passes 0 for the idle board,
        // deviceMismatch passes 2 for the driving one.
        info.status.operatingMode = VorelStatus::VR_OPERATING_MODE(mode);
        info.status.meterInfos = {Meter(form)};
        KelmStatus status;
        status.vorelDevices.insert(board, info);
        // setSelectedDevice gets just an id, so the status that describes the board has to reach
        // the window first.
        window->kelmStatusUpdated(status);
        page->setSelectedDevice(board);
        // A failed QVERIFY returns from this helper alone; the calling test is marked as failed
        // but runs on.
        QVERIFY(pageHasRead(page));
    }

    // The basis decides which serial looks up a meter: the tests search by meter SN with 0 and by
    // utility serial with 1. The other preferences are left at their defaults.
    void usePrefs(int basis)
    {
        KelmPreferences prefs;
        prefs.vrMtrViewType = KelmPreferences::completeView;
        prefs.mtrSearchBasis = basis;
        // Twice: the page learns them first, the window's copy after.
        window->preferencesUpdated(prefs);
        window->preferencesUpdated(prefs);
        QVERIFY(pageHasRead(page));
    }

    // Replaces the field's text as typed.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        // keyClicks sends no key for an empty text, so the selected text has to be removed with
        // Backspace.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
        QVERIFY(pageHasRead(page));
    }

    // Expects the field to have a status action, shown or hidden. A revert action may be absent,
    // which is why conflictTexts tests that one for null.
    static bool statusShown(QLineEdit* edit)
    {
        QAction* status = A::statusAction(edit);
        return status->isVisible();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(seed.fill());
        u_ManualMeterTesting::registerPage();
    }

    // Each test starts in the complete view with basis 0 and an idle board holding a form 9 meter.
    // A test that needs something else calls the helpers again.
    void init()
    {
        prompts = std::make_unique<ScriptedPromptService>();
        window = new u_MainWindow;
        window->resize(1400, 900);
        window->show();
        page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        QVERIFY(page);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        usePrefs(0);
        selectBoard(0, 9);
        QVERIFY(field("txtCompMtrSN")->isVisible());
    }

    void cleanup()
    {
        delete window;
        window = nullptr;
        page = nullptr;
        prompts.reset();
    }

    // A Kh edit asks for the revert; the click reloads the stored meter into
    // the complete view and the check icon with its record key comes back.
    void revertAfterKhEditAndBack()
    {
        // Read directly from the database, because the record key is part of the tool tip expected
        // at the end of each round.
        const Meter stored = DatabaseHandle(seed.path).getMeter(QStringLiteral("MT-100"));
        QVERIFY(stored.recordKey > 0);
        QLineEdit* sn = field("txtCompMtrSN");
        type(sn, QStringLiteral("MT-100"));
        auto* kh = page->findChild<QDoubleSpinBox*>(QStringLiteral("spnCompMtrKh"));
        // The second round shows that a revert leaves the page ready to notice the next edit and
        // to offer the revert again.
        for (int round = 0; round < 2; ++round) {
            // Set as a value: a found meter's nameplate may be locked.
            kh->setValue(9.9);
            QVERIFY(pageHasRead(page));
            QAction* revert = A::revertAction(sn);
            QVERIFY(revert);
            QVERIFY(revert->isVisible());
            QCOMPARE(revert->toolTip(), A::plainToolTip(MeterSerialIcons::revertText()));
            // The two icons exclude each other: while Kh differs from the stored value the status
            // icon is withdrawn.
            QVERIFY(!statusShown(sn));
            QVERIFY(A::revertAction(field("txtMeterSN"))->isVisible());

            revert->trigger();
            QVERIFY(pageHasRead(page));
            // Kh goes from 9.9 back to the stored 7.2. The checks after it show that the whole
            // record is in the fields, not just the edited value.
            QCOMPARE(kh->value(), 7.2);
            QCOMPARE(field("txtCompMtrMfg")->text(), QStringLiteral("Acme"));
            QCOMPARE(field("txtCompMtrUtilSN")->text(), QStringLiteral("U-100"));
            QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("cmbCompMtrForm"))->currentText(), QStringLiteral("2"));
            QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("cmbCompMtrVoltage"))->currentText(),
                     QStringLiteral("240"));
            QCOMPARE(field("txtMeterSN")->text(), QStringLiteral("MT-100"));
            QVERIFY(!revert->isVisible());
            // Visibility here is that of the action, not of the field, so the compact field can be
            // checked although the complete view is the one in use.
            for (const char* name : {"txtMeterSN", "txtCompMtrSN"}) {
                QAction* status = A::statusAction(field(name));
                QVERIFY2(status->isVisible(), name);
                QCOMPARE(status->property(A::iconProperty()).toString(), QStringLiteral("check"));
                QCOMPARE(status->toolTip(), A::plainToolTip(MeterSerialIcons::existsText(stored.recordKey)));
            }
        }
    }

    // Each row types its serials in order (field=text) and expects the
    // status icon texts on the meter-SN, utility and comm fields. A lookup
    // fills the other serials, so the meter SN comes first with basis 0 and
    // the comm serial the lookup brought is emptied with basis 1.
    void conflictTexts_data()
    {
        // Expected texts are listed in the order meter SN, utility serial, comm serial, and an
        // empty text means that no icon may show on that field.
        QTest::addColumn<int>("basis");
        QTest::addColumn<QStringList>("typing");
        QTest::addColumn<QStringList>("texts");
        // U-OTHER finds MT-OTHER, then MT-100 is typed over its meter SN. The SN field names the
        // meter it expected and the utility field names the owner of its serial.
        QTest::newRow("typed SN not the utility serial's meter")
            << 1 << QStringList{"txtCompMtrUtilSN=U-OTHER", "txtCompMtrCommSN=", "txtCompMtrSN=MT-100"}
            << QStringList{MeterSerialIcons::expectedSerialText("Meter SN", "MT-OTHER"),
                           MeterSerialIcons::otherOwnerText("Utility Serial", "MT-OTHER"), ""};
        // The reverse order: the search by MT-100 succeeds, so the SN field stays without an icon
        // and the blame falls on the utility serial alone.
        QTest::newRow("stored SN, utility serial of another meter")
            << 0 << QStringList{"txtCompMtrSN=MT-100", "txtCompMtrUtilSN=U-OTHER", "txtCompMtrCommSN="}
            << QStringList{"", MeterSerialIcons::otherOwnerText("Utility Serial", "MT-OTHER"), ""};
        // NEW-1 is not stored, and U-100 and C-THIRD belong to different meters, so each of the
        // two serials names its own owner.
        QTest::newRow("new SN, serials of two meters")
            << 0 << QStringList{"txtCompMtrSN=NEW-1", "txtCompMtrUtilSN=U-100", "txtCompMtrCommSN=C-THIRD"}
            << QStringList{"", MeterSerialIcons::ownerText("Utility Serial", "MT-100"),
                           MeterSerialIcons::ownerText("Comm Serial", "MT-THIRD")};
        // Both serials belong to MT-OTHER, so a single icon on the meter SN replaces one on each
        // serial.
        QTest::newRow("new SN, serials of one meter")
            << 0 << QStringList{"txtCompMtrSN=NEW-1", "txtCompMtrUtilSN=U-OTHER", "txtCompMtrCommSN=C-OTHER"}
            << QStringList{MeterSerialIcons::conflictingSerialsText("Meter SN", "MT-OTHER"), "", ""};
    }

    void conflictTexts()
    {
        QFETCH(int, basis);
        QFETCH(QStringList, typing);
        QFETCH(QStringList, texts);
        usePrefs(basis);
        // The step is split at the first equals sign. "txtCompMtrCommSN=" gives an empty text,
        // which makes type() clear the field.
        for (const QString& step : typing)
            type(field(step.section('=', 0, 0)), step.section('=', 1));
        const QStringList names{"txtCompMtrSN", "txtCompMtrUtilSN", "txtCompMtrCommSN"};
        for (int i = 0; i < names.size(); ++i) {
            QAction* status = A::statusAction(field(names.at(i)));
            // Compares both ways, so an unexpected icon fails the row just as a missing one does.
            QCOMPARE(status->isVisible(), !texts.at(i).isEmpty());
            if (!texts.at(i).isEmpty()) {
                QCOMPARE(status->toolTip(), A::plainToolTip(texts.at(i)));
                QCOMPARE(status->property(A::ownerProperty()).toString(), QStringLiteral("conflict"));
            }
        }

        // An emptied search field withdraws every icon.
        QLineEdit* search = basis == 1 ? field("txtCompMtrUtilSN") : field("txtCompMtrSN");
        // The search field depends on the basis: the utility serial for the first row, the meter
        // SN for the other three.
        type(search, QString());
        for (const char* name : {"txtMeterSN", "txtCompMtrSN", "txtCompMtrUtilSN", "txtCompMtrCommSN"}) {
            QVERIFY2(!statusShown(field(name)), name);
            QAction* revert = A::revertAction(field(name));
            QVERIFY2(!revert || !revert->isVisible(), name);
        }
    }

    // A driving board with a form-9 meter and the form-2 meter found: the
    // mismatch icon, no revert offer.
    void deviceMismatch()
    {
        // Replaces the idle board from init. MT-100 is stored with form 2, so it cannot match the
        // form 9 meter being driven.
        selectBoard(2, 9);
        type(field("txtCompMtrSN"), QStringLiteral("MT-100"));
        for (const char* name : {"txtMeterSN", "txtCompMtrSN"}) {
            QAction* status = A::statusAction(field(name));
            QVERIFY2(status->isVisible(), name);
            QCOMPARE(status->property(A::iconProperty()).toString(), QStringLiteral("invalid"));
            QCOMPARE(status->toolTip(), A::plainToolTip(MeterSerialIcons::deviceMismatchText()));
            // The page's own incompatibility action, not a second one.
            QCOMPARE(status->parent(), page);
            QVERIFY(!A::revertAction(field(name))->isVisible());
        }
    }

    // A stored serial with markup shows as stored in the tool tip.
    void storedMarkupStaysText()
    {
        Meter marked = ManualTestingSeed::meter(QStringLiteral("<b>M</b>"), ManualTestingSeed::at(4));
        marked.meterUtilitySerial = QStringLiteral("U-MARK");
        // The record stays in the database after this test; its serials are used by no other test
        // here.
        QCOMPARE(DatabaseHandle(seed.path).saveMeter(marked).errorCode, 0);
        usePrefs(1);
        type(field("txtCompMtrUtilSN"), QStringLiteral("U-MARK"));
        // An unknown meter SN with another meter's utility serial.
        type(field("txtCompMtrSN"), QStringLiteral("X"));
        const QString tip = A::statusAction(field("txtCompMtrSN"))->toolTip();
        // Both sides pass through plainToolTip, so this comparison would also hold if nothing were
        // escaped. The two checks after it look for the escaped and the raw markup themselves.
        QCOMPARE(tip, A::plainToolTip(MeterSerialIcons::conflictingSerialsText("Meter SN", "<b>M</b>")));
        QVERIFY(tip.contains(QStringLiteral("&lt;b&gt;M&lt;/b&gt;")));
        QVERIFY(!tip.contains(QStringLiteral("<b>")));
    }

    // The shown column holds the name of the field property under which the expected action is
    // kept; at most one of the two actions may be on the field.
    void locationMarks_data()
    {
        QTest::addColumn<bool>("device");
        QTest::addColumn<bool>("database");
        QTest::addColumn<QString>("shown"); // "actLocDevice", "actLocDb" or ""
        QTest::addColumn<QString>("style");
        QTest::newRow("both: the database wins") << true << true << "actLocDb" << "QLineEdit { color: red; }";
        QTest::newRow("board only") << true << false << "actLocDevice" << "QLineEdit { color: #6A1B9A; }";
        QTest::newRow("none") << false << false << "" << "";
    }

    void locationMarks()
    {
        QFETCH(bool, device);
        QFETCH(bool, database);
        QFETCH(QString, shown);
        QFETCH(QString, style);
        QLineEdit* loc = field("txtLocID");
        // A mark shown before is withdrawn first.
        QVERIFY(QMetaObject::invokeMethod(page, "updateLocIdVisualState", Q_ARG(bool, true), Q_ARG(bool, false),
                                          Q_ARG(QString, QStringLiteral("old"))));
        // The text contains angle brackets, so the tool tip check also covers escaping.
        QVERIFY(QMetaObject::invokeMethod(page, "updateLocIdVisualState", Q_ARG(bool, device), Q_ARG(bool, database),
                                          Q_ARG(QString, QStringLiteral("LC <1>"))));
        // The actions are kept as properties of the field. A missing one gives a null pointer,
        // which the action list does not contain, so it passes just where no mark is expected.
        auto* deviceAction = qobject_cast<QAction*>(loc->property("actLocDevice").value<QObject*>());
        auto* dbAction = qobject_cast<QAction*>(loc->property("actLocDb").value<QObject*>());
        QCOMPARE(loc->actions().contains(deviceAction), shown == QLatin1String("actLocDevice"));
        QCOMPARE(loc->actions().contains(dbAction), shown == QLatin1String("actLocDb"));
        QCOMPARE(loc->styleSheet(), style);
        QCOMPARE(loc->toolTip(), shown.isEmpty() ? QString() : A::plainToolTip(QStringLiteral("LC <1>")));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestManualTestingSerial)
#include "tst_manualtestingserial.moc"
