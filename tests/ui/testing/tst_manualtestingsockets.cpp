/*
 * Feeds hand-built board states to a real main window and checks what the manual testing page
 * shows, allows and saves. A test takes a VorelDeviceInfo from board(), adjusts it and hands it to
 * show(), which publishes, selects and redraws it. Modal dialogs are handled by callbacks given to
 * NextModalDialog, which must be registered before the click or call that opens the dialog, since
 * that does not return until the dialog has closed. Window, page and prompt service are new for
 * each test and data row, but the database is seeded once and keeps what earlier tests wrote.
 */
#include "ManualPageReads.h"
#include "support/TestMain.h"
#include "support/ui/NextModalDialog.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/database/u_EditMeter.h"
#include "ui/results/widgets/u_ViewSequenceResultPopup.h"
#include "ui/sequences/u_EditVorelSeq.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/shell/u_MeterInfoDiff.h"
#include "ui/testing/ManualTestingSeed.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// No socket is opened: the boards only carry addresses of this program's
// block, 127.110.x.y.
VorelDeviceInfo board(int sockets, const QVector<VorelMeterState>& states, VorelStatus::VR_OPERATING_MODE mode)
{
    VorelDeviceInfo info;
    // The id follows from the socket count: three sockets give SK-3 at 127.110.1.4. Boards of
    // equal count therefore share an id, and showing a changed copy updates the same board.
    info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("SK-%1").arg(sockets),
                       QStringLiteral("127.110.1.%1").arg(sockets + 1));
    info.isConnected = true;
    info.updateRequired = false;
    info.config.synthType = ThreePhaseUnit;
    info.config.accuracyCapable = true;
    info.fixedConfig.applicableMeterForms = {2, 9, 12};
    for (int s = 0; s < sockets; ++s)
        info.config.socketSerials << QStringLiteral("SOCK-%1").arg(s + 1);
    // Taken as given, whatever the socket count: multiSocketView passes three states for boards of
    // two and of no sockets too.
    info.status.socketMeterStatus = states;
    info.status.operatingMode = mode;
    // At least one entry, so meterInfos.first() is valid even for a board without sockets.
    info.status.meterInfos = QVector<Meter>(qMax(1, sockets));
    return info;
}

} // namespace

// The sockets of the manual testing page in a main window without a core:
// the view of one and of three sockets, hovering and clicking a socket, the
// meter editor (also closed by a disconnection), saving the complete view
// through the comparison dialog, and the sequence and results buttons.
class TestManualTestingSockets : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPromptService> prompts;
    u_MainWindow* window = nullptr;
    u_ManualMeterTesting* page = nullptr;

    // Never returns null: a missing name, or a widget of another type under that name, ends the
    // program. Callers can therefore chain calls on the result.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    // Static, so that dialog handlers can call it from lambdas that capture nothing.
    template <typename T>
    static T* inDialog(QWidget* dialog, const char* name)
    {
        T* found = dialog->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no dialog child %s", name);
        return found;
    }

    // Publishes the board, selects it and redraws the sockets.
    void show(const VorelDeviceInfo& info)
    {
        // The status is built from scratch, so the board shown last is the only one the window
        // knows. Some tests call this from a dialog handler to change the board while an editor is
        // open.
        KelmStatus status;
        status.vorelDevices.insert(info.id, info);
        window->kelmStatusUpdated(status);
        page->setSelectedDevice(info.id);
        // Redraws from the page's own copy of the device, so the checks see what the page took
        // over and not the argument.
        page->updateSocketsView(page->deviceInfo());
        QVERIFY(pageHasRead(page));
    }

    void setPreferences(const std::function<void(KelmPreferences&)>& change)
    {
        // Starts from the window's present preferences, so a caller changes just the settings it
        // names. The window and the page are both told.
        KelmPreferences prefs = window->getPreferences();
        change(prefs);
        window->preferencesUpdated(prefs);
        page->userPrefUpdated(prefs);
        QVERIFY(pageHasRead(page));
    }

    // The picture, the state text and its colour word of a socket.
    static QString look(const QLabel* picture, const QLabel* text)
    {
        // Joins the three parts with bars, as in "green|color : green|METER INSERTED", so one
        // comparison covers them and a failure prints them all. "none" means no picture, "unknown"
        // one that matches none of the five icons.
        QString pictureName = QStringLiteral("none");
        const QPixmap shown = picture->pixmap(Qt::ReturnByValue);
        if (!shown.isNull()) {
            pictureName = QStringLiteral("unknown");
            for (const char* colour : {"black", "red", "green", "gray", "blue"}) {
                const QPixmap expected(QStringLiteral(":/resources/icons/meterVR-icon_%1.png").arg(colour));
                // QPixmap has no equality operator, so the pixels are compared as images.
                if (!expected.isNull() && shown.toImage() == expected.toImage())
                    pictureName = QLatin1String(colour);
            }
        }
        return pictureName + QLatin1Char('|') + text->styleSheet() + QLatin1Char('|') + text->text();
    }

    void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QVERIFY(pageHasRead(page));
    }

    // Types a serial into the open meter editor and continues.
    static void editorTakes(QWidget* editor, const QString& serial)
    {
        auto* field = inDialog<QLineEdit>(editor, "txtMtrSerial");
        // Selecting first makes the typed serial replace whatever the editor was opened with.
        field->selectAll();
        QTest::keyClicks(field, serial);
        // The editor may be deleted once it closes; the guarded pointer then turns null and the
        // checks below stay valid.
        const QPointer<QWidget> open(editor);
        auto* ok = inDialog<QPushButton>(editor, "btnContinue");
        QTest::mouseClick(ok, Qt::LeftButton);
        // The save runs once the file is writable.
        QTRY_VERIFY(!open || !open->isVisible() || ok->isEnabled());
        // An editor still open here did not take the serial. It is rejected before the failure is
        // reported, because otherwise its exec() would keep the test from going on.
        if (open && open->isVisible()) {
            qobject_cast<QDialog*>(editor)->reject();
            QFAIL("the meter editor refused the meter");
        }
    }

private slots:
    void initTestCase()
    {
        // A local object is enough, as later tests reach the database through the static
        // userDatabasePath().
        ManualTestingSeed seed;
        QVERIFY(seed.fill());
        u_ManualMeterTesting::registerPage();
    }

    // Leaves the page without a board; each test publishes its own through show().
    void init()
    {
        prompts = std::make_unique<ScriptedPromptService>();
        window = new u_MainWindow;
        window->resize(1600, 1000);
        window->show();
        page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        QVERIFY(page);
        QVERIFY(page->isVisible());
        // The window's own notice about the small offscreen screen.
        prompts->clear();
    }

    // The window goes while the prompt service still exists. The page is not deleted separately,
    // its pointer is just cleared.
    void cleanup()
    {
        delete window;
        window = nullptr;
        page = nullptr;
        prompts.reset();
    }

    // Mode and state are plain numbers cast to their enumerations. The row names tell them apart:
    // modes 0 idle, 1 listening, 3 pulse align and 4 sequence; states 0 removed, 1 inserted and 2
    // bypassed.
    void singleSocketView_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("fieldsEnabled");

        // The lost connection outranks the socket state: the socket reports an inserted meter, yet
        // the view is black and nothing can be edited.
        QTest::newRow("disconnected") << false << 0 << 1 << "black|color : black|DISCONNECTED" << false << true;
        QTest::newRow("inserted, idle") << true << 0 << 1 << "green|color : green|METER INSERTED" << true << true;
        QTest::newRow("inserted, pulse align") << true << 3 << 1 << "green|color : green|METER INSERTED" << true
                                               << true;
        // Without a meter there is nothing to edit, but the group of meter fields stays enabled.
        QTest::newRow("removed, idle") << true << 0 << 0 << "red|color : red|METER REMOVED" << false << true;
        QTest::newRow("bypassed, listening") << true << 1 << 2 << "gray|color : gray|METER BYPASSED" << false
                                             << true;
        // A sequence shows blue and locks the meter fields.
        QTest::newRow("inserted, sequence") << true << 4 << 1 << "blue|color : blue|METER INSERTED" << false
                                            << false;
    }

    void singleSocketView()
    {
        QFETCH(bool, connected);
        QFETCH(int, mode);
        QFETCH(int, state);
        QFETCH(QString, shown);
        QFETCH(bool, editable);
        QFETCH(bool, fieldsEnabled);

        VorelDeviceInfo info = board(1, {VorelMeterState(state)}, VorelStatus::VR_OPERATING_MODE(mode));
        info.status.meterForm = 2;
        info.status.meterInfos.first() = ManualTestingSeed::meter(QStringLiteral("MT-100"), ManualTestingSeed::at(2));
        // Set last, because board() returns a connected board.
        info.isConnected = connected;
        show(info);

        QCOMPARE(look(child<QLabel>("lblSockImg"), child<QLabel>("lblSockStatus")), shown);
        // Index 0 is the one-socket page of the stack; the rows of multiSocketView expect 1.
        QCOMPARE(child<QStackedWidget>("stkMeterInfo")->currentIndex(), 0);
        QCOMPARE(child<QWidget>("stkSingleSocket")->isEnabled(), connected);
        QCOMPARE(child<QPushButton>("btnEditMeter")->isEnabled(), editable);
        // The serial field and the edit button are allowed and locked together.
        QCOMPARE(child<QLineEdit>("txtMeterSN")->isEnabled(), editable);
        // The fieldsEnabled value of the disconnected row is not looked at.
        if (connected)
            QCOMPARE(child<QWidget>("grpM1")->isEnabled(), fieldsEnabled);
        // A connected board's stored meter fills the fields; a disconnected
        // board clears them.
        QCOMPARE(child<QLineEdit>("txtMeterSN")->text(), connected ? QStringLiteral("MT-100") : QString());
        if (connected)
            QCOMPARE(child<QComboBox>("cmbMeterVoltage")->currentText(), QStringLiteral("240"));
    }

    // The shown column has one entry for each of the three socket groups: the text look() returns,
    // or "hidden".
    void multiSocketView_data()
    {
        QTest::addColumn<int>("sockets");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("stackPage");

        const QString red = QStringLiteral("red|color : red|METER REMOVED");
        const QString blue = QStringLiteral("blue|color : blue|METER INSERTED");
        const QString green = QStringLiteral("green|color : green|METER INSERTED");
        const QString gray = QStringLiteral("gray|color : gray|METER BYPASSED");
        // Only sockets holding a meter turn blue in a sequence.
        QTest::newRow("three, sequence") << 3 << 4 << QStringList{blue, red, gray} << 1;
        QTest::newRow("three, idle") << 3 << 0 << QStringList{green, red, gray} << 1;
        // The board still reports a bypassed third socket, but with two sockets configured the
        // third group must stay hidden.
        QTest::newRow("two sockets") << 2 << 0 << QStringList{green, red, "hidden"} << 1;
        // No socket: the multi-socket page with no group.
        QTest::newRow("no socket") << 0 << 0 << QStringList{"hidden", "hidden", "hidden"} << 1;
    }

    void multiSocketView()
    {
        QFETCH(int, sockets);
        QFETCH(int, mode);
        QFETCH(QStringList, shown);
        QFETCH(int, stackPage);

        VorelDeviceInfo info =
            board(sockets, {MeterInserted, NoMeter, MeterBypassed}, VorelStatus::VR_OPERATING_MODE(mode));
        info.status.meterInfos = QVector<Meter>(3);
        // Just the serial is set, so the first socket is the only one with a named meter.
        info.status.meterInfos[0].meterSerial = QStringLiteral("MT-208");
        show(info);

        QCOMPARE(child<QStackedWidget>("stkMeterInfo")->currentIndex(), stackPage);
        // Sockets count from 0 here and from 1 in the widget names: s = 0 is grpSocket1 with
        // lblSockImg1 and lblSockStatus1.
        for (int s = 0; s < 3; ++s) {
            const QByteArray n = QByteArray::number(s + 1);
            auto* group = child<QGroupBox>(("grpSocket" + n).constData());
            if (shown.at(s) == QLatin1String("hidden")) {
                // isHidden() asks whether the group itself was hidden; !isVisible() would also
                // hold if merely a parent were not shown.
                QVERIFY(group->isHidden());
                continue;
            }
            QVERIFY(group->isVisible());
            QCOMPARE(look(child<QLabel>(("lblSockImg" + n).constData()), child<QLabel>(("lblSockStatus" + n).constData())),
                     shown.at(s));
        }
        // The row without sockets has no meter whose serial could appear.
        if (sockets >= 2) {
            QCOMPARE(child<QLineEdit>("txtSocketMeter1")->text(), QStringLiteral("MT-208"));
            // The first inserted meter is a stored one: the shared group
            // stays locked, the compact fields show it.
            QCOMPARE(child<QLineEdit>("txtMeterSN")->text(), QStringLiteral("MT-208"));
            QVERIFY(!child<QWidget>("grpMSMeterInfo")->isEnabled());
        }
    }

    // Red needs both an inserted meter and a mode that allows assigning one, idle or drive; the
    // last three rows each miss one of these.
    void hoverTurnsInsertedSocketRed_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("socket");
        QTest::addColumn<bool>("red");

        QTest::newRow("idle, inserted") << 0 << 0 << true;
        QTest::newRow("drive, inserted") << 2 << 0 << true;
        QTest::newRow("idle, removed") << 0 << 1 << false;
        QTest::newRow("listening, inserted") << 1 << 0 << false;
        QTest::newRow("sequence, inserted") << 4 << 0 << false;
    }

    void hoverTurnsInsertedSocketRed()
    {
        QFETCH(int, mode);
        QFETCH(int, socket);
        QFETCH(bool, red);

        show(board(3, {MeterInserted, NoMeter, MeterInserted}, VorelStatus::VR_OPERATING_MODE(mode)));
        auto* group = child<QGroupBox>(QByteArray("grpSocket" + QByteArray::number(socket + 1)).constData());
        // Where no red is expected, the style must equal the one from before the event, whatever
        // that was.
        const QString before = group->styleSheet();
        QEvent enter(QEvent::Enter);
        // The event is sent straight to the group, so the result does not depend on where the real
        // pointer is.
        QApplication::sendEvent(group, &enter);
        QCOMPARE(group->styleSheet(), red ? QStringLiteral("QGroupBox{ border : none; background:red }") : before);
        QCOMPARE(group->cursor().shape(), red ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(group, &leave);
        // After red the group gets a plain borderless style, which is compared as such and not
        // with the style it had before.
        if (red)
            QCOMPARE(group->styleSheet(), QStringLiteral("QGroupBox { border : none; }"));
        QCOMPARE(group->cursor().shape(), Qt::ArrowCursor);
    }

    void socketClickAssignsMeter()
    {
        VorelDeviceInfo info = board(3, {MeterInserted, NoMeter, MeterInserted}, VorelStatus::OpIdle);
        info.status.meterInfos = QVector<Meter>(3);
        // Socket 1 holds a meter without a serial and socket 3 a named one, so the second half of
        // the test can offer socket 1 a serial already in use.
        info.status.meterInfos[2].meterSerial = QStringLiteral("MT-OTHER");
        show(info);

        // The red group takes a click.
        auto* group = child<QGroupBox>("grpSocket1");
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(group, &enter);
        NextModalDialog next;
        next.expect<u_EditMeter>([](u_EditMeter* editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("Set Meter Info"));
            editorTakes(editor, QStringLiteral("MT-100"));
        });
        QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(5, 5));
        // Without this check an editor that never opened would go unnoticed, since the comparisons
        // inside the handler would not run.
        QVERIFY(next.ran());
        QVERIFY(pageHasRead(page));

        QCOMPARE(child<QLineEdit>("txtSocketMeter1")->text(), QStringLiteral("MT-100"));
        // The group follows the first stored meter of the sockets.
        QCOMPARE(child<QComboBox>("cmbMSForm")->currentText(), QStringLiteral("2"));
        QVERIFY(!child<QComboBox>("cmbMSForm")->isEnabled());
        QCOMPARE(child<QComboBox>("cmbMSVoltage")->currentText(), QStringLiteral("240"));
        // Assigning the meter sets the upper limit of the spin box along with its value.
        QCOMPARE(child<QDoubleSpinBox>("spnMSTA")->value(), 30.0);
        QCOMPARE(child<QDoubleSpinBox>("spnMSTA")->maximum(), 200.0);
        QVERIFY(!child<QWidget>("grpMSMeterInfo")->isEnabled());
        QCOMPARE(child<QLineEdit>("txtMeterSN")->text(), QStringLiteral("MT-100"));
        QCOMPARE(prompts->questions().size(), 0);

        QVector<Meter> meters;
        QCOMPARE(page->previewMeterInfoForTesting(meters).errorCode, 0);
        QCOMPARE(meters.size(), 3);
        QCOMPARE(meters.at(0).meterSerial, QStringLiteral("MT-100"));
        // The result has one entry per socket, empty ones included. Socket 2 has no serial but
        // still carries form 2 from the shared group.
        QCOMPARE(meters.at(1).meterSerial, QString());
        QCOMPARE(meters.at(1).meterForm, 2);
        QCOMPARE(meters.at(2).meterSerial, QStringLiteral("MT-OTHER"));

        // The serial of socket 3 on socket 1 is refused, from a click on
        // the red socket's picture: one editor, not one for the picture and
        // one for its group.
        QApplication::sendEvent(group, &enter);
        // The socket has to be red again before the click, or the click would prove nothing about
        // the duplicate serial.
        QCOMPARE(group->styleSheet(), QStringLiteral("QGroupBox{ border : none; background:red }"));
        int editors = 0;
        // Watches for a second editor and is armed from within the first one's handler, so it
        // cannot catch the first.
        NextModalDialog second;
        next.expect<u_EditMeter>([&editors, &second](u_EditMeter* editor) {
            ++editors;
            editorTakes(editor, QStringLiteral("MT-OTHER"));
            // Any further editor is counted and closed.
            second.expect<u_EditMeter>(
                [&editors](u_EditMeter* again) {
                    ++editors;
                    again->reject();
                },
                1500);
        });
        // The click goes to the picture, a different widget from the group clicked before, and
        // must still lead to a single editor.
        QTest::mouseClick(child<QLabel>("lblSockImg1"), Qt::LeftButton);
        QVERIFY(next.ran());
        // Waits until a second editor has appeared or the 1500 ms have passed; counting earlier
        // could miss one that opens late.
        QTRY_VERIFY(second.ran() || second.timedOut());
        QCOMPARE(editors, 1);
        // The editor itself takes MT-OTHER and closes. The refusal comes from the page afterwards,
        // as a prompt, and socket 1 keeps its former meter.
        QCOMPARE(prompts->texts(), QStringList{"Meter already assigned to another socket!"});
        QCOMPARE(child<QLineEdit>("txtSocketMeter1")->text(), QStringLiteral("MT-100"));
    }

    // No row sends an enter event first. Each has a mode or socket state in which a click must not
    // open the editor.
    void socketClickIgnored_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("socket");

        QTest::newRow("pulse align") << 3 << 0;
        QTest::newRow("sequence") << 4 << 0;
        QTest::newRow("removed socket") << 0 << 1;
    }

    void socketClickIgnored()
    {
        QFETCH(int, mode);
        QFETCH(int, socket);

        show(board(3, {MeterInserted, NoMeter, MeterInserted}, VorelStatus::VR_OPERATING_MODE(mode)));
        NextModalDialog next;
        // Rejects an editor that opens against expectation, so the test fails at the check below
        // and does not hang in the dialog.
        next.expect<u_EditMeter>([](u_EditMeter* editor) { editor->reject(); }, 300);
        QTest::mouseClick(child<QLabel>(QByteArray("lblSockStatus" + QByteArray::number(socket + 1)).constData()),
                          Qt::LeftButton);
        // Slightly longer than the 300 ms watch, so the watch is over when its result is read.
        QTest::qWait(350);
        QVERIFY(!next.ran());
        QVERIFY(page->findChildren<u_EditMeter*>().isEmpty());
    }

    // With "empty" in duringEdit the meter is taken out while the editor is open. The warnings are
    // the texts of all prompts, so an empty list also means that none appeared.
    void editMeterButton_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("duringEdit");
        QTest::addColumn<QString>("serialAfter");
        QTest::addColumn<QStringList>("warnings");

        QTest::newRow("accepted") << 0 << "" << "MT-100" << QStringList();
        QTest::newRow("socket emptied meanwhile")
            << 0 << "empty" << "" << QStringList{"Cannot assign meter information. Socket has no inserted meter anymore."};
        // The driving board holds a form 9 meter of 120 V.
        QTest::newRow("does not fit the driving board")
            << 2 << "" << "" << QStringList{"New meter information incompatible with form and/or voltage restrictions!"};
    }

    void editMeterButton()
    {
        QFETCH(int, mode);
        QFETCH(QString, duringEdit);
        QFETCH(QString, serialAfter);
        QFETCH(QStringList, warnings);

        VorelDeviceInfo info = board(1, {MeterInserted}, VorelStatus::VR_OPERATING_MODE(mode));
        // MT-100 is a form 2 meter of 240 V. The idle board accepts it although it reports form 9;
        // the driving board does not.
        info.status.meterForm = 9;
        show(info);
        // The field starts empty, so an empty serial afterwards shows that a refused meter left
        // nothing behind.
        QCOMPARE(child<QLineEdit>("txtMeterSN")->text(), QString());

        NextModalDialog next;
        next.expect<u_EditMeter>([&](u_EditMeter* editor) {
            if (duringEdit == QLatin1String("empty")) {
                // The change is made to a copy and published while the editor's exec() is still
                // running.
                VorelDeviceInfo emptied = info;
                emptied.status.socketMeterStatus = {NoMeter};
                show(emptied);
            }
            // The editor takes the serial in every row; whether the socket can still have it is
            // decided by the page after the editor has closed.
            editorTakes(editor, QStringLiteral("MT-100"));
        });
        QTest::mouseClick(child<QPushButton>("btnEditMeter"), Qt::LeftButton);
        QVERIFY(next.ran());
        QCOMPARE(prompts->texts(), warnings);
        QCOMPARE(child<QLineEdit>("txtMeterSN")->text(), serialAfter);
        if (!serialAfter.isEmpty())
            QCOMPARE(child<QComboBox>("cmbMeterForm")->currentText(), QStringLiteral("2"));
        // The editor must be gone from the page's children, not merely hidden.
        QVERIFY(page->findChildren<u_EditMeter*>().isEmpty());
    }

    // The board goes away while the editor runs: the editor is rejected and
    // deleted once its exec() has returned, as a cancel.
    void disconnectionClosesOpenEditor()
    {
        VorelDeviceInfo info = board(1, {MeterInserted}, VorelStatus::OpIdle);
        show(info);
        // Follows the editor beyond the handler: it must be non-null inside and null once the
        // click has returned.
        QPointer<u_EditMeter> seen;
        NextModalDialog next;
        next.expect<u_EditMeter>([&](u_EditMeter* editor) {
            seen = editor;
            auto* field = inDialog<QLineEdit>(editor, "txtMtrSerial");
            // The serial is typed but never confirmed, so there is input that the disconnection
            // has to discard.
            QTest::keyClicks(field, QStringLiteral("MT-100"));
            VorelDeviceInfo gone = info;
            gone.isConnected = false;
            show(gone);
            QVERIFY(!editor->isVisible());
            // Still alive here: its exec() is on the stack.
            QVERIFY(seen);
        });
        QTest::mouseClick(child<QPushButton>("btnEditMeter"), Qt::LeftButton);
        QVERIFY(next.ran());
        QVERIFY(!seen);
        // Runs deletions still queued by deleteLater(), so their effects are in place before the
        // final checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Joined into one string, so a failure prints any prompt that appeared. Losing the board
        // must count as a quiet cancel.
        QCOMPARE(prompts->texts().join(QLatin1Char('|')), QString());
        QCOMPARE(child<QLineEdit>("txtMeterSN")->text(), QString());
        QCOMPARE(child<QLabel>("lblSockStatus")->text(), QStringLiteral("DISCONNECTED"));
    }

    // The complete view saves through the real comparison dialog and the
    // reason prompt.
    void completeViewSavesRevision()
    {
        // Basis 0 searches by meter SN. The user name is needed later, as the saved revision
        // records it in insertedBy.
        setPreferences([](KelmPreferences& p) {
            p.vrMtrViewType = KelmPreferences::completeView;
            p.mtrSearchBasis = 0;
            p.userName = QStringLiteral("Cleo");
        });
        VorelDeviceInfo info = board(1, {MeterInserted}, VorelStatus::OpIdle);
        info.status.meterInfos.first().meterSerial = QStringLiteral("MT-100");
        show(info);
        QCOMPARE(child<QLineEdit>("txtCompMtrSN")->text(), QStringLiteral("MT-100"));

        // A separate handle on the database, so the checks read what was really written and not
        // what the page holds.
        DatabaseHandle db(ManualTestingSeed::userDatabasePath());
        const Meter stored = db.getMeter(QStringLiteral("MT-100"));
        // Other tests share this database, so the revisions are counted relative to this number.
        const int before = db.getAllRevisionsOfMeter(QStringLiteral("MT-100")).size();

        // Unchanged: nothing asked, nothing written.
        QVector<Meter> meters;
        QCOMPARE(page->prepareMeterInfoForTesting(meters).errorCode, 0);
        QCOMPARE(meters, QVector<Meter>{stored});
        QCOMPARE(db.getAllRevisionsOfMeter(QStringLiteral("MT-100")).size(), before);

        // Another form: the dialog approves, the reason is asked.
        auto* form = child<QComboBox>("cmbCompMtrForm");
        form->setCurrentIndex(form->findText(QStringLiteral("9")));
        // Typing neither saves nor asks.
        QCOMPARE(page->previewMeterInfoForTesting(meters).errorCode, 0);
        QCOMPARE(meters.first().meterForm, 9);
        // An edited meter that is not saved yet has record key 0, while the unchanged one above
        // came back with its stored key.
        QCOMPARE(meters.first().recordKey, qint64(0));
        QCOMPARE(db.getAllRevisionsOfMeter(QStringLiteral("MT-100")).size(), before);

        // The answer is queued in advance, because the reason is asked inside saveMeterInfo().
        prompts->scriptValue(QStringLiteral("new register"));
        NextModalDialog next;
        next.expect<u_MeterInfoDiff>([](u_MeterInfoDiff* diff) {
            QTest::mouseClick(inDialog<QPushButton>(diff, "btnApprove"), Qt::LeftButton);
        });
        Meter saved;
        QCOMPARE(page->saveMeterInfo(saved).errorCode, 0);
        QVERIFY(next.ran());
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().first().title, QStringLiteral("Major changes detected"));
        QCOMPARE(prompts->questions().first().placeholder, QStringLiteral("Enter a reason for this revision"));
        QCOMPARE(db.getAllRevisionsOfMeter(QStringLiteral("MT-100")).size(), before + 1);
        const Meter latest = db.getMeter(QStringLiteral("MT-100"));
        // The meter handed back must equal the one read again from the database, with the fields
        // filled in by the save.
        QCOMPARE(latest, saved);
        QCOMPARE(latest.meterForm, 9);
        QCOMPARE(latest.revReason, QStringLiteral("new register"));
        // A revision is a new record linked to the old one: its number is one higher and
        // previousKey holds the old record's key.
        QCOMPARE(latest.modificationNum, stored.modificationNum + 1);
        QCOMPARE(latest.previousKey, stored.recordKey);
        QCOMPARE(latest.insertedBy, QStringLiteral("Cleo"));

        // Cancelling the dialog: code 3, nothing written.
        form->setCurrentIndex(form->findText(QStringLiteral("12")));
        // Form 12 differs from the form 9 just saved, so the comparison dialog opens again; this
        // time it is cancelled.
        next.expect<u_MeterInfoDiff>([](u_MeterInfoDiff* diff) {
            QTest::mouseClick(inDialog<QPushButton>(diff, "btnCancel"), Qt::LeftButton);
        });
        const ErrorCodeString cancelled = page->prepareMeterInfoForTesting(meters);
        QVERIFY(next.ran());
        QCOMPARE(cancelled.errorCode, 3);
        QCOMPARE(cancelled.errorString, QStringLiteral("User cancelled"));
        // The one extra revision is that of the approved save; the cancelled attempt adds none.
        QCOMPARE(db.getAllRevisionsOfMeter(QStringLiteral("MT-100")).size(), before + 1);
    }

    void newSequenceIsOpenedAndChosen()
    {
        show(board(1, {MeterInserted}, VorelStatus::OpIdle));
        auto* services = child<QComboBox>("cmbSeqService");
        QVERIFY(services->count() > 0);
        const QString service = services->currentText();
        NextModalDialog next;
        next.expect<u_EditVorelSeq>([&](u_EditVorelSeq* editor) {
            // The new sequence starts with the service chosen on the page, which is why the page
            // can list and choose it after the save.
            QCOMPARE(inDialog<QComboBox>(editor, "cmbService")->currentText(), service);
            QTest::keyClicks(inDialog<QLineEdit>(editor, "txtSeqName"), QStringLiteral("MT New 3P"));
            QTest::mouseClick(inDialog<QPushButton>(editor, "btnSave"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>("btnNewSeq"), Qt::LeftButton);
        QVERIFY(next.ran());
        QVERIFY(pageHasRead(page));
        QCOMPARE(child<QComboBox>("cmbSequence")->currentText(), QStringLiteral("MT New 3P"));
    }

    void editSequenceOpensTheChosenOne()
    {
        show(board(1, {MeterInserted}, VorelStatus::OpIdle));
        auto* services = child<QComboBox>("cmbSeqService");
        const int wye = services->findText(QStringLiteral("4-Wire, Wye"));
        QVERIFY(wye >= 0);
        services->setCurrentIndex(wye);
        // setCurrentIndex() does not emit activated(), which a combo box sends for a user's
        // choice, so the signal is invoked by name.
        QMetaObject::invokeMethod(services, "activated", Q_ARG(QString, services->currentText()));
        QVERIFY(pageHasRead(page));
        auto* sequences = child<QComboBox>("cmbSequence");
        sequences->setCurrentIndex(sequences->findText(QStringLiteral("MT 3P Drive")));
        // Catches a missing sequence: findText() would give -1 and the box would be left with no
        // current text.
        QCOMPARE(sequences->currentText(), QStringLiteral("MT 3P Drive"));

        NextModalDialog next;
        next.expect<u_EditVorelSeq>([](u_EditVorelSeq* editor) {
            QCOMPARE(inDialog<QLineEdit>(editor, "txtSeqName")->text(), QStringLiteral("MT 3P Drive"));
            // The stored sequence was loaded with its setups, not just its name.
            QCOMPARE(editor->sequence().setups.size(), 2);
            editor->reject();
        });
        QTest::mouseClick(child<QPushButton>("btnEditSeq"), Qt::LeftButton);
        QVERIFY(next.ran());
        // Rejecting the editor must leave the chosen sequence as it was.
        QCOMPARE(sequences->currentText(), QStringLiteral("MT 3P Drive"));
    }

    void viewResultsShowsFirstResult()
    {
        VorelDeviceInfo info = board(1, {MeterInserted}, VorelStatus::OpIdle);
        MeterSequenceResult result;
        // This result exists in the published status alone, as the test does not save it, so the
        // key 77 in the popup shows where the record came from.
        result.recordKey = 77;
        result.meterSerial = QStringLiteral("MT-100");
        info.status.sequenceResults = {result};
        info.status.meterInfos.first().meterSerial = QStringLiteral("MT-100");
        show(info);
        NextModalDialog next;
        next.expect<u_ViewSequenceResultPopup>([](u_ViewSequenceResultPopup* popup) {
            // QCOMPARE needs both sides to have the same type, hence the explicit qint64.
            QCOMPARE(popup->shownRecords().meterResult.recordKey, qint64(77));
            QCOMPARE(popup->shownRecords().meter.meterSerial, QStringLiteral("MT-100"));
            popup->reject();
        });
        QTest::mouseClick(child<QPushButton>("btnViewResults"), Qt::LeftButton);
        QVERIFY(next.ran());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestManualTestingSockets)
#include "tst_manualtestingsockets.moc"
