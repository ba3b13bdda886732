/*
 * Drives the manual meter testing page in an offscreen main window and compares its widgets with
 * hand-built board states. Before a test function or data row runs, init() builds a new window,
 * sets the location code preferences and opens the page; cleanup() tears them down. Within a test,
 * data goes one way: board() fills in a description, publish() puts it into the window's status,
 * and selecting the board's id makes the page look it up there and redraw. A change to a board
 * therefore shows after it is published again and the page selects it or refreshes. The
 * preferences take a similar path through the window, by way of setPreferences().
 */
#include "database/DatabaseHandle.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Boards of this program live at 127.102.1.x (no socket is opened here).
VorelDeviceInfo board(int host, const QString& serial)
{
    // The result is a board ready to test: connected, up to date, accuracy capable and with a
    // meter in its one socket. Tests change just the field they are about, so a new default here
    // shifts the starting point of them all.
    VorelDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), serial,
                       QStringLiteral("127.102.1.%1").arg(host));
    info.isConnected = true;
    info.updateRequired = false;
    info.config.synthType = ThreePhaseUnit;
    info.config.accuracyCapable = true;
    info.fixedConfig.applicableMeterForms = {2, 12, 16};
    info.status.socketMeterStatus = {MeterInserted};
    // The code follows from the host number, so board(2, ...) carries "LC-2" and two boards in one
    // status can be told apart by it.
    info.preferences.locationCode = QStringLiteral("LC-%1").arg(host);
    return info;
}

QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

// The spine of the manual meter testing page, offscreen in a main window
// without a core: the status the window holds is what the page shows when a
// board is selected.
class TestManualMeterTesting : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPromptService> prompts;
    // Owned by the test: init() creates it and cleanup() deletes it.
    u_MainWindow* window = nullptr;
    // Borrowed from the window, so it is never deleted here and must not be used once the window
    // is gone.
    u_ManualMeterTesting* page = nullptr;

    // Finds a widget of the page by object name and class, so a widget of that name but another
    // class counts as missing. Passing QWidget accepts any kind of widget.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        // qFatal ends the whole run, which lets callers use the result without a null check.
        // QVERIFY can't stand here, because it expands to a bare return and this function returns
        // a value.
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    // Builds a new status from nothing, so the list replaces the former boards instead of adding
    // to them. A board left out is gone, and publish({}) leaves none.
    void publish(const QVector<VorelDeviceInfo>& boards)
    {
        KelmStatus status;
        for (const VorelDeviceInfo& info : boards)
            status.vorelDevices.insert(info.id, info);
        window->kelmStatusUpdated(status);
    }

    // Publishes the board alone and selects it.
    void show(const VorelDeviceInfo& info)
    {
        // The order matters: the page is handed just the id and finds the rest in the window's
        // status, so selecting first would show the board's previous state or no board.
        publish({info});
        page->setSelectedDevice(info.id);
    }

    void setPreferences(const std::function<void(KelmPreferences&)>& change)
    {
        // Edits a copy of the current preferences and hands back the whole set, so fields the
        // callback doesn't touch keep their values, such as the location code settings from
        // init().
        KelmPreferences prefs = window->getPreferences();
        change(prefs);
        window->preferencesUpdated(prefs);
    }

private slots:
    void initTestCase()
    {
        // Has to come before init(), which asks the window for the page by this name.
        u_ManualMeterTesting::registerPage();
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // The folder must exist before the database file can be created in it. The file is
        // prepared once for the whole run and nothing here resets it between tests, so rows
        // written by one test stay for the next. If a check in this method fails, Qt Test runs
        // none of the tests.
        QVERIFY(QDir().mkpath(data));
        DatabaseHandle db(QDir(data).filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
    }

    void init()
    {
        // Created before the window and released after it in cleanup(), so the prompt service is
        // there for the window's whole life.
        prompts = std::make_unique<ScriptedPromptService>();
        window = new u_MainWindow;
        window->resize(1600, 1000);
        // Without this the isVisible() checks would fail throughout, because a widget counts as
        // visible only while its ancestors are shown too.
        window->show();
        // Turns the location code on before the page opens. header() relies on both values: the
        // label must read "Loc. Code" and the field must be visible.
        setPreferences([](KelmPreferences& p) {
            p.locationCodeUse = true;
            p.nomLocCode = QStringLiteral("Loc. Code");
        });
        page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        // The cast gives null when the window returns no page or one of another class, so this
        // stops the test before page is used.
        QVERIFY(page);
        QVERIFY(page->isVisible());
    }

    void cleanup()
    {
        delete window;
        window = nullptr;
        page = nullptr;
        prompts.reset();
    }

    // The page as it opens, with no board published or selected.
    void openState()
    {
        QCOMPARE(page->objectName(), QStringLiteral("u_ManualMeterTesting"));
        QVERIFY(child<QPushButton>("btnSequence")->isChecked());
        QCOMPARE(child<QStackedWidget>("stkOpMode")->currentWidget(), child<QWidget>("sequencePage"));
        // isHidden() asks about the widget's own hidden state. A check for not visible would also
        // pass when merely some ancestor is hidden.
        for (const char* hidden : {"btnDisconnect", "btnPlc", "disconnectPage", "plcPage", "btnUnitInput"})
            QVERIFY2(child<QWidget>(hidden)->isHidden(), hidden);

        QCOMPARE(itemTexts(child<QComboBox>("cmbMeterClass")),
                 (QStringList{"480", "320", "200", "100", "20", "10", "2"}));
        // The items carry their value as data besides the text, so code can read a number without
        // parsing the caption. Here row 0 gives 480, and further down row 5 of the voltages gives
        // 69.0.
        QCOMPARE(child<QComboBox>("cmbMeterClass")->itemData(0).toInt(), 480);
        QCOMPARE(itemTexts(child<QComboBox>("cmbMSClass")), itemTexts(child<QComboBox>("cmbCompMtrClass")));
        QCOMPARE(itemTexts(child<QComboBox>("cmbMeterVoltage")), (QStringList{"600", "480", "277", "240", "120", "69"}));
        QCOMPARE(child<QComboBox>("cmbCompMtrVoltage")->itemData(5).toDouble(), 69.0);
        QCOMPARE(itemTexts(child<QComboBox>("cmbMeterAccClass")), (QStringList{"2.0", "1.0", "0.5", "0.2", "0.1"}));
        QCOMPARE(itemTexts(child<QComboBox>("cmbCompMtrBase")),
                 (QStringList{"S", "A", "B", "K", "R", "T", "Z", "SE", "F"}));
        QCOMPARE(itemTexts(child<QComboBox>("cmbMtMeasureType")), (QStringList{"Wh", "VARh", "VAh"}));
        QCOMPARE(child<QComboBox>("cmbMtMeasureType")->itemData(2).toInt(), 2);
        QVERIFY(child<QComboBox>("cmbTestNoteSeq")->isEditable());
        QVERIFY(child<QComboBox>("cmbCompMtrNotes")->isEditable());

        auto* table = child<QTableWidget>("tblSequence");
        QCOMPARE(table->columnCount(), 6);
        QCOMPARE(table->horizontalHeaderItem(4)->text(), QStringLiteral("Registration"));
        QCOMPARE(table->contextMenuPolicy(), Qt::CustomContextMenu);

        // Every serial field: a hidden incompatibility mark and a search action.
        for (const char* name : {"txtMeterSN", "txtCompMtrSN", "txtCompMtrUtilSN", "txtCompMtrCommSN"}) {
            // actions() keeps the order in which they were added: index 0 is the mark and index 1
            // the search. Adding another action or swapping the two breaks these checks.
            const QList<QAction*> actions = child<QLineEdit>(name)->actions();
            QCOMPARE(actions.size(), 2);
            QVERIFY(!actions.at(0)->isVisible());
            QVERIFY(actions.at(0)->toolTip().startsWith(QStringLiteral("Meter info incompatible")));
            QVERIFY(actions.at(1)->isVisible());
            QCOMPARE(actions.at(1)->toolTip(), QStringLiteral("Use this field to search for meter"));
        }
        QCOMPARE(child<QLineEdit>("txtCompMtrUtilSN")->property("DB_METER_FIELD_PROP").toString(),
                 QStringLiteral("meterUtilitySerial"));
        // The location marks exist but are not in the field yet.
        auto* loc = child<QLineEdit>("txtLocID");
        // The two actions are reachable through dynamic properties of the line edit. A missing
        // property or an object of another class ends as null, which the check below catches.
        auto* locDevice = qobject_cast<QAction*>(loc->property("actLocDevice").value<QObject*>());
        auto* locDb = qobject_cast<QAction*>(loc->property("actLocDb").value<QObject*>());
        QVERIFY(locDevice && locDb);
        // The field is the parent of the action and so deletes it, even while the action isn't
        // among the field's own actions().
        QCOMPARE(locDevice->parent(), loc);
        QVERIFY(!locDb->icon().isNull());
        QVERIFY(loc->actions().isEmpty());
    }

    // Every slot named after a widget and signal of the form is bound.
    void slotsFindTheirWidgets()
    {
        // The capture has to start before the page is built, since Qt logs its connectSlotsByName
        // warnings during construction. The page from init() already exists, so a second one is
        // made. It is a local child of the window and leaves it when the test returns, before
        // cleanup() deletes the window.
        LogCapture log;
        u_ManualMeterTesting another(window);
        QCOMPARE(log.count(QStringLiteral("connectSlotsByName")), 0);
        const QMetaObject* meta = another.metaObject();
        // methodOffset() skips the inherited methods. Moc numbers signals before slots and keeps
        // their order of declaration, so moving these two in the header, or putting another ahead
        // of them, fails here.
        QCOMPARE(meta->method(meta->methodOffset()).methodSignature(), QByteArray("iconActionClicked(QAction*)"));
        QCOMPARE(meta->method(meta->methodOffset() + 1).methodSignature(), QByteArray("on_btnSequence_clicked()"));
    }

    // Values the form fixes that the page's code relies on.
    void formValues_data()
    {
        // Each row names a widget, one of its Qt properties and the expected value. The type of
        // the value counts: a whole number makes formValues() convert the property to int before
        // comparing.
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("meter view step") << "spnMVVolBRms" << QByteArray("singleStep") << QVariant(1.0);
        QTest::newRow("service view step") << "spnSVVolBPhase" << QByteArray("singleStep") << QVariant(0.001);
        QTest::newRow("current step") << "spnCurrCRms" << QByteArray("singleStep") << QVariant(0.001);
        QTest::newRow("meter view decimals") << "spnMVVolCPhase" << QByteArray("decimals") << QVariant(3);
        QTest::newRow("rms range") << "spnCurrARms" << QByteArray("maximum") << QVariant(65535.0);
        QTest::newRow("phase range") << "spnSVVolCPhase" << QByteArray("minimum") << QVariant(-359.999);
        QTest::newRow("Kh decimals") << "spnMeterKh" << QByteArray("decimals") << QVariant(3);
        QTest::newRow("Kh limit") << "spnMeterKt" << QByteArray("maximum") << QVariant(99.99);
        QTest::newRow("TA limit") << "spnCompMtrTA" << QByteArray("maximum") << QVariant(99.99);
        QTest::newRow("pulses") << "spnMtPulses" << QByteArray("minimum") << QVariant(1);
        QTest::newRow("iterations") << "spnMtIter" << QByteArray("maximum") << QVariant(99);
        QTest::newRow("energy") << "spnMtEnergy" << QByteArray("decimals") << QVariant(2);
        QTest::newRow("phase A angle fixed") << "spnSVVolAPhase" << QByteArray("enabled") << QVariant(false);
        QTest::newRow("phase A meter angle fixed") << "spnMVVolAPhase" << QByteArray("enabled") << QVariant(false);
        QTest::newRow("phase A meter waveform free")
            << "cmbMVVolAWvForm" << QByteArray("enabled") << QVariant(true);
        QTest::newRow("current A angle free") << "spnCurrAPhase" << QByteArray("enabled") << QVariant(true);
        QTest::newRow("pulse counter") << "spnPulseCount" << QByteArray("readOnly") << QVariant(true);
        QTest::newRow("socket serial") << "txtSocketMeter2" << QByteArray("focusPolicy") << QVariant(int(Qt::NoFocus));
        QTest::newRow("lamp") << "lblPulseCircle" << QByteArray("styleSheet") << QVariant("pulseCircleGray");
        QTest::newRow("drive pulse align width")
            << "btnDrvPulseAlign" << QByteArray("maximumSize") << QVariant(QSize(250, 38));
        // 16777215 is Qt's QWIDGETSIZE_MAX, so the width is unlimited and just the height is
        // capped, at 40.
        QTest::newRow("top button height") << "btnDrive" << QByteArray("maximumSize") << QVariant(QSize(16777215, 40));
        QTest::newRow("result table") << "tblSequence" << QByteArray("selectionBehavior")
                                      << QVariant(int(QAbstractItemView::SelectRows));
    }
    void formValues()
    {
        QFETCH(QString, widget);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QWidget* found = page->findChild<QWidget*>(widget);
        QVERIFY(found);
        QVariant actual = found->property(property.constData());
        // A misspelt property name gives an invalid variant. Without this check the conversion
        // below would turn it into 0, which equals Qt::NoFocus and would pass the "socket serial"
        // row.
        QVERIFY(actual.isValid());
        // Enum properties such as focusPolicy and selectionBehavior can come back as their own
        // type, which would not compare equal to the plain int of the row.
        if (value.type() == QVariant::Int && actual.type() != QVariant::Int)
            actual = actual.toInt();
        QCOMPARE(actual, value);
    }

    void modeBarAndViewType()
    {
        auto* stack = child<QStackedWidget>("stkOpMode");
        // Sequence is the mode the page opens in, so the click on Drive comes first; clicking
        // Sequence at once would change nothing. Checking one button must also release the other.
        QTest::mouseClick(child<QPushButton>("btnDrive"), Qt::LeftButton);
        QCOMPARE(stack->currentWidget(), child<QWidget>("drivePage"));
        QVERIFY(child<QPushButton>("btnDrive")->isChecked());
        QVERIFY(!child<QPushButton>("btnSequence")->isChecked());
        QTest::mouseClick(child<QPushButton>("btnSequence"), Qt::LeftButton);
        QCOMPARE(stack->currentWidget(), child<QWidget>("sequencePage"));
        QVERIFY(child<QPushButton>("btnSequence")->isChecked());
        QVERIFY(!child<QPushButton>("btnDrive")->isChecked());

        auto* viewType = child<QComboBox>("cmbViewType");
        auto* views = child<QStackedWidget>("stckWfgSetup");
        viewType->setCurrentIndex(1);
        QCOMPARE(views->currentWidget(), child<QWidget>("wfgServiceView"));
        viewType->setCurrentIndex(0);
        QCOMPARE(views->currentWidget(), child<QWidget>("wfgMeterView"));
    }

    void header_data()
    {
        // The synth and mode numbers are cast straight to the enums of the board's configuration
        // and status, so renumbering either enum breaks these rows.
        QTest::addColumn<int>("synth");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("capable");
        QTest::addColumn<QString>("synthText");
        QTest::addColumn<QString>("modeText");
        QTest::addColumn<QString>("capability");
        QTest::newRow("three phase idle") << 3 << 0 << true << "(Three Phase)" << "IDLE" << "(Test Board)";
        QTest::newRow("series parallel pulse align")
            << 2 << 3 << true << "(Series Parallel)" << "PULSE ALIGN" << "(Test Board)";
        QTest::newRow("single phase drive")
            << 1 << 2 << false << "(Single Phase)" << "DRIVE" << "(Qualification Board)";
        // 5 lies outside the 1 to 3 of the rows above and must end as "(No Synth)", while the mode
        // is still shown as usual.
        QTest::newRow("unknown synth in sequence") << 5 << 4 << true << "(No Synth)" << "SEQUENCE" << "(Test Board)";
    }
    void header()
    {
        QFETCH(int, synth);
        QFETCH(int, mode);
        QFETCH(bool, capable);
        VorelDeviceInfo info = board(1, QStringLiteral("40001-01-0001"));
        info.config.synthType = VR_SYNTH_TYPE(synth);
        info.config.accuracyCapable = capable;
        info.status.operatingMode = VorelStatus::VR_OPERATING_MODE(mode);
        show(info);

        QCOMPARE(child<QLabel>("lblDevModel")->text(), QStringLiteral("RMP-6531"));
        QCOMPARE(child<QLabel>("lblDevSerial")->text(), QStringLiteral("40001-01-0001"));
        QTEST(child<QLabel>("lblDevSynthType")->text(), "synthText");
        QTEST(child<QLabel>("lblDevOperatingMode")->text(), "modeText");
        QTEST(child<QLabel>("lblDevAccuracyCapability")->text(), "capability");
        // Mode 3 is the "PULSE ALIGN" row; in the other rows the group must stay out of sight.
        QCOMPARE(child<QWidget>("grpPulseALignFields")->isVisible(), mode == 3);
        QVERIFY(child<QWidget>("stkOpMode")->isVisible());
        QCOMPARE(child<QLabel>("lblLocID")->text(), QStringLiteral("Loc. Code"));
        QVERIFY(child<QLineEdit>("txtLocID")->isVisible());
    }

    // A board that goes away or disconnects blanks the header and hides the
    // modes; only the compact form list is emptied.
    void goneBoardBlanksHeader()
    {
        VorelDeviceInfo info = board(1, QStringLiteral("S1"));
        show(info);
        QCOMPARE(child<QComboBox>("cmbMSForm")->count(), 3);

        // The board stays in the status under the same id and is just marked as not connected. The
        // end of the test covers the other case, where the status no longer has it.
        info.isConnected = false;
        show(info);
        for (const char* name : {"lblDevModel", "lblDevSerial", "lblDevSynthType", "lblDevOperatingMode"})
            QVERIFY2(child<QLabel>(name)->text().isEmpty(), name);
        QVERIFY(child<QWidget>("stkOpMode")->isHidden());
        QVERIFY(child<QWidget>("txtLocID")->isHidden());
        QVERIFY(child<QWidget>("grpPulseALignFields")->isHidden());

        info.isConnected = true;
        show(info);
        QVERIFY(child<QWidget>("stkOpMode")->isVisible());
        // The board leaves the status: the page drops it.
        publish({});
        // The selection isn't touched here: the refresh looks up the selected id again, finds
        // nothing and leaves the page with a blank one.
        page->refreshPage();
        QVERIFY(page->deviceInfo().id.isBlank());
        QVERIFY(child<QLabel>("lblDevSerial")->text().isEmpty());
        QCOMPARE(child<QComboBox>("cmbMeterForm")->count(), 0);
        // These three forms are left from the board shown last, so a filled list doesn't mean that
        // a board is selected.
        QCOMPARE(child<QComboBox>("cmbMSForm")->count(), 3);
    }

    // The devices page reaches the page by the method's name.
    void selectedByName()
    {
        const VorelDeviceInfo info = board(2, QStringLiteral("S2"));
        publish({info});
        // The name and the argument type are matched at run time. Renaming the method or taking it
        // out of the meta-object still compiles, but the call then returns false. Both objects
        // live in one thread, so the call is finished before the label is read.
        QVERIFY(QMetaObject::invokeMethod(page, "setSelectedDevice", Q_ARG(DeviceId, info.id)));
        QCOMPARE(child<QLabel>("lblDevSerial")->text(), QStringLiteral("S2"));
    }

    void typedLocationCode()
    {
        VorelDeviceInfo first = board(1, QStringLiteral("S1"));
        const VorelDeviceInfo second = board(2, QStringLiteral("S2"));
        publish({first, second});
        page->setSelectedDevice(first.id);
        auto* loc = child<QLineEdit>("txtLocID");
        QCOMPARE(loc->text(), QStringLiteral("LC-1"));

        // The field holds "LC-1" at this point, and without clearing it the keys would be added to
        // that text. Typing goes in through key events, which emit textEdited, while setText()
        // would not.
        loc->clear();
        QTest::keyClicks(loc, QStringLiteral("  X1 "));
        // The board's own code changes while a typed one is waiting. On selecting the same board
        // again the typed code wins, and "  X1 " comes back trimmed to "X1" in the field as well.
        first.preferences.locationCode = QStringLiteral("LC-99");
        publish({first, second});
        page->setSelectedDevice(first.id);
        QCOMPARE(page->typedLocationCode(), QStringLiteral("X1"));
        QCOMPARE(loc->text(), QStringLiteral("X1"));

        // Another board shows its own code, not the one typed for the first.
        page->setSelectedDevice(second.id);
        QCOMPARE(loc->text(), QStringLiteral("LC-2"));
        QVERIFY(page->typedLocationCode() != QStringLiteral("X1"));
        // Going to the second board dropped the typed code, so the first now shows its current
        // "LC-99", neither "X1" nor the earlier "LC-1".
        page->setSelectedDevice(first.id);
        QCOMPARE(loc->text(), QStringLiteral("LC-99"));
    }

    void startTestButton_data()
    {
        // Caption and style word follow the mode: 4 gives the stop button, 0 and 2 the start
        // button. In these rows the button is enabled exactly where the first socket holds 1, so
        // {1, 0} enables it and {0, 1} does not.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVector<int>>("sockets");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("classWord");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("idle, meter in") << 0 << QVector<int>{1} << "START TEST" << "onButton" << true;
        QTest::newRow("sequence") << 4 << QVector<int>{1, 0} << "STOP TEST" << "offButton" << true;
        QTest::newRow("no sockets") << 2 << QVector<int>{} << "START TEST" << "onButton" << false;
        QTest::newRow("no meter") << 2 << QVector<int>{0, 1} << "START TEST" << "onButton" << false;
        QTest::newRow("socket disconnected") << 4 << QVector<int>{-1} << "STOP TEST" << "offButton" << false;
        QTest::newRow("meter bypassed") << 0 << QVector<int>{2} << "START TEST" << "onButton" << false;
    }
    void startTestButton()
    {
        QFETCH(int, mode);
        QFETCH(QVector<int>, sockets);
        VorelDeviceInfo info = board(1, QStringLiteral("S1"));
        info.status.operatingMode = VorelStatus::VR_OPERATING_MODE(mode);
        // board() has already entered an inserted meter. Appending to that would leave it in first
        // place and hide the states of the row.
        info.status.socketMeterStatus.clear();
        for (int s : sockets)
            info.status.socketMeterStatus.append(VorelMeterState(s));
        show(info);
        auto* button = child<QPushButton>("btnStartTest");
        QTEST(button->text(), "caption");
        QTEST(button->styleSheet(), "classWord");
        QTEST(button->isEnabled(), "enabled");
    }

    void testFieldsReset()
    {
        const VorelDeviceInfo info = board(1, QStringLiteral("S1"));
        auto* iterations = child<QSpinBox>("spnMtIter");
        auto* tolerance = child<QDoubleSpinBox>("spnMtTolerance");
        auto* time = child<QTimeEdit>("teMtTime");
        auto* measure = child<QComboBox>("cmbMtMeasureType");
        // These values differ from the defaults checked below, so a reset that didn't happen can't
        // go unnoticed.
        iterations->setValue(7);
        tolerance->setValue(3.0);
        measure->setCurrentIndex(2);
        // The second argument decides about the reset: false must leave the user's entries alone,
        // true puts the defaults back.
        page->updateStartTestButton(info, false);
        QCOMPARE(iterations->value(), 7);
        QCOMPARE(measure->currentIndex(), 2);

        page->updateStartTestButton(info, true);
        QCOMPARE(iterations->value(), 1);
        QCOMPARE(child<QSpinBox>("spnMtPulses")->value(), 1);
        QCOMPARE(tolerance->value(), 0.5);
        QCOMPARE(child<QTimeEdit>("teMtWarmup")->time(), QTime(0, 0, 0));
        QCOMPARE(time->time(), QTime(0, 1, 0));
        QCOMPARE(child<QTimeEdit>("teMtInterval")->time(), QTime(0, 15, 0));
        QCOMPARE(child<QTimeEdit>("teMtSubInt")->time(), QTime(0, 3, 0));
        QCOMPARE(child<QDoubleSpinBox>("spnMtEnergy")->value(), 10.0);
        QCOMPARE(measure->currentIndex(), 0);
        // 15 minutes make 15 * 60 = 900 seconds. A null editor counts as 0 instead of crashing.
        QCOMPARE(u_ManualMeterTesting::timeEditToSeconds(child<QTimeEdit>("teMtInterval")), 900);
        QCOMPARE(u_ManualMeterTesting::timeEditToSeconds(nullptr), 0);
    }

    void formsAndTestTypes_data()
    {
        QTest::addColumn<bool>("capable");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("test board") << true
                                    << QStringList{"MeterAccuracy",      "MeterDrive",          "MeterTimeRun",
                                                   "MeterTimedRegister", "MeterEnergyDelivery", "MeterDemand"};
        QTest::newRow("qualification board") << false << QStringList{"MeterDrive"};
    }
    void formsAndTestTypes()
    {
        QFETCH(bool, capable);
        VorelDeviceInfo info = board(1, QStringLiteral("S1"));
        info.config.accuracyCapable = capable;
        show(info);
        for (const char* name : {"cmbMeterForm", "cmbMSForm", "cmbCompMtrForm"}) {
            auto* combo = child<QComboBox>(name);
            // The board lists its forms as 2, 12, 16 and the page offers them in descending order,
            // with the number also stored as item data.
            QCOMPARE(itemTexts(combo), (QStringList{"16", "12", "2"}));
            QCOMPARE(combo->itemData(0).toInt(), 16);
        }
        auto* types = child<QComboBox>("cmbTestType");
        QTEST(itemTexts(types), "types");
        // The data identifies the type and isn't the row: on a qualification board MeterDrive sits
        // in row 0 but still carries 1. Code that used the current index would take it for
        // MeterAccuracy.
        QCOMPARE(types->itemData(types->count() - 1).toInt(), capable ? 5 : 1);
    }

    void pulseLamp()
    {
        VorelDeviceInfo info = board(1, QStringLiteral("S1"));
        info.status.operatingMode = VorelStatus::OpPulseAlign;
        info.status.pulseAlignModePulses = 7;
        show(info);
        auto* lamp = child<QLabel>("lblPulseCircle");
        // Waits in the event loop until the lamp is gray, so a flash from the first selection
        // can't spill into the next checks.
        QTRY_COMPARE(lamp->styleSheet(), QStringLiteral("pulseCircleGray"));
        // Re-selecting with the same count leaves the lamp alone.
        show(info);
        QCOMPARE(lamp->styleSheet(), QStringLiteral("pulseCircleGray"));

        // Going from 7 to 8 lights the lamp. Green must be there as soon as show() returns, and
        // gray follows later from the event loop, hence the plain compare first and the waiting
        // one after it.
        info.status.pulseAlignModePulses = 8;
        show(info);
        QCOMPARE(child<QSpinBox>("spnPulseCount")->value(), 8);
        QCOMPARE(lamp->styleSheet(), QStringLiteral("pulseCircleGreen"));
        QTRY_COMPARE(lamp->styleSheet(), QStringLiteral("pulseCircleGray"));
    }

    void unitInputBlinks()
    {
        VorelDeviceInfo info = board(1, QStringLiteral("S1"));
        info.status.userInputState = VorelStatus::WaitInfoMsg;
        show(info);
        auto* button = child<QPushButton>("btnUnitInput");
        QVERIFY(button->isVisible());
        QVERIFY(button->styleSheet().contains(QStringLiteral("#febf09")));
        // The colours alternate through the event loop, so these two waits together see one full
        // change to white and back.
        QTRY_VERIFY(button->styleSheet().contains(QStringLiteral("background : white;")));
        QTRY_VERIFY(button->styleSheet().contains(QStringLiteral("background : #febf09;")));

        info.status.userInputState = VorelStatus::WaitNone;
        show(info);
        QVERIFY(button->isHidden());
        const QString settled = button->styleSheet();
        // Keeps the event loop running after the button was hidden. A blink timer still ticking
        // during this time would change the style sheet or bring the button back.
        QTest::qWait(450);
        QVERIFY(button->isHidden());
        QCOMPARE(button->styleSheet(), settled);
    }

    void scannerText_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("target");
        // Basis 1 would choose txtCompMtrUtilSN in the complete view. Here it must have no effect,
        // so the view is what decides first.
        QTest::newRow("minimal view") << 0 << 1 << "txtMeterSN";
        QTest::newRow("complete view, meter serial") << 1 << 0 << "txtCompMtrSN";
        QTest::newRow("complete view, utility serial") << 1 << 1 << "txtCompMtrUtilSN";
        QTest::newRow("complete view, comm serial") << 1 << 2 << "txtCompMtrCommSN";
    }
    void scannerText()
    {
        QFETCH(int, view);
        QFETCH(int, basis);
        QFETCH(QString, target);
        setPreferences([view, basis](KelmPreferences& p) {
            p.vrMtrViewType = view;
            p.mtrSearchBasis = basis;
        });
        auto* field = page->findChild<QLineEdit*>(target);
        QVERIFY(field);
        auto* minimal = child<QLineEdit>("txtMeterSN");
        // textEdited is emitted for user edits and not for setText(), so the zero counts at the
        // end mean that a scan doesn't run what is connected to typing.
        QSignalSpy edited(field, &QLineEdit::textEdited);
        QSignalSpy minimalEdited(minimal, &QLineEdit::textEdited);

        // The flag is a property on the page that tells whether the scan was used. It starts as
        // false, so the blank text below must leave it alone and the real serial must set it.
        page->setProperty("scannerHandled", false);
        page->scannerTextReceived(QStringLiteral("   "));
        QVERIFY(!page->property("scannerHandled").toBool());
        QVERIFY(field->text().isEmpty());

        page->scannerTextReceived(QStringLiteral(" 12345 "));
        QVERIFY(page->property("scannerHandled").toBool());
        QCOMPARE(field->text(), QStringLiteral("12345"));
        // The spaces are trimmed from " 12345 ", leaving five characters, and the cursor stands
        // behind the last one.
        QCOMPARE(field->cursorPosition(), 5);
        // txtMeterSN receives the serial in the complete view too. In the minimal row it is the
        // target field itself, and both spies watch the same widget.
        QCOMPARE(minimal->text(), QStringLiteral("12345"));
        QCOMPARE(edited.count(), 0);
        QCOMPARE(minimalEdited.count(), 0);
    }
};

// The page needs a QApplication because it is made of widgets. The test class with its Q_OBJECT
// lives in a .cpp, so the moc output has to be included after it or the program won't link.
KELM_TEST_MAIN_IMPL(QApplication, TestManualMeterTesting)
#include "tst_manualmetertesting.moc"
