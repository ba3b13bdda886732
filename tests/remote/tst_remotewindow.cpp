/*
 * Drives a real MainWindow and its RemoteControlCore against a fake instrument, and compares what
 * the user sees with the requests that the instrument received. A window test builds a Rig,
 * usually starts the fake and connects through the address box and the button, and then sends
 * mouse or key events or changes the fake's replies. The fake answers from another thread, so an
 * expected result is waited for, and an unwanted one is looked for after a fixed pause. Key
 * routing and picture coordinates are also tested directly, without a window.
 */
#include "remote/RemotePrompt.h"
#include "remote/core/RemoteControlCore.h"
#include "remote/ui/KeyRouting.h"
#include "remote/ui/MainWindow.h"
#include "remote/ui/PictureMapping.h"
#include "remote/ui/UnitCaptions.h"
#include "support/LoopbackClaim.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrumentOnThread.h"
#include "support/instrument/FakeRemoteScreen.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace kelmremote;

// Addresses 127.50.3.* belong to this program.
namespace {

// The counter is static and only rises, so each call in a run forms a new address. A late
// connection of one test cannot reach the fake of the next, and an address that no fake was
// started on can stand for an absent device.
QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.50.3.%1").arg(++last));
}

// A pointer move reported to the widget itself.
void hover(QWidget* widget, const QPoint& pos)
{
    // The event is made by hand with no button held, so the result does not depend on where the
    // real pointer is. The position is given both in the widget's own coordinates and on the
    // screen.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers before it returns, so the event may live on the stack, and the widget has
    // handled the move when hover ends.
    QApplication::sendEvent(widget, &move);
}

// Holds one window, its core and a fake instrument, ready for a test to start. The members are
// created in the order of their declaration and destroyed in reverse, so the window goes before
// the core it points to, and the core goes before the fake it may still be connected to. Keep that
// order when adding members.
struct Rig
{
    explicit Rig(const QString& softwareName = QStringLiteral("Trennic"))
        : fake(nextAddress())
    {
        FakeInstrument::installTestSuffix();
        fake.setHandshakeForm(FakeInstrument::HandshakeForm::Mapped);
        // The lambda takes softwareName by reference and so relies on call returning only after it
        // has run. The handler below is kept for later requests and therefore holds a copy.
        fake.call([&softwareName](FakeInstrument& f) {
            auto* screen = new FakeRemoteScreen(f, softwareName);
            screen->setPicture(FakeRemoteScreen::pngPicture(800, 480));
        });
        fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareName"),
                        [softwareName](const QJsonObject&) {
                            return QJsonObject{{"softwareName", softwareName}};
                        });
        // An empty object answers the requests that have no handler of their own, so one that a
        // test does not care about does not end in a timeout.
        fake.setDefaultHandler([](const QJsonObject&) { return QJsonObject(); });
        core.setTimeouts(500, 800);
        window = std::make_unique<MainWindow>(&core);
        // The pauses in the tests are chosen against these short intervals. A pause of 600 spans
        // twelve picture intervals of 50, and one of 400 spans two full reconnect intervals of
        // 150, so a loop that should have stopped would show itself.
        window->setReconnectInterval(150);
        window->setPictureInterval(50);
        window->resize(1015, 512);
        window->show();
        // Two things rest on this size: mouseMapping computes its positions for a label of 400 x
        // 300, and message() recognises its label by the width of 400.
        image()->setFixedSize(400, 300);
    }

    bool start() { return fake.start(); }

    template<typename T>
    T* find(const char* name) const
    {
        // Gives null when no child has both the name and the type T, so a renamed or replaced
        // widget shows up here first.
        return window->findChild<T*>(QLatin1String(name));
    }
    QLabel* image() const { return find<QLabel>("lblImage"); }
    QPushButton* connection() const { return find<QPushButton>("btnConnection"); }
    QLabel* message() const
    {
        // The message label shares its object name with another label, so its width of 400 picks
        // it out. The result is null when no label has that width, which is why connect checks for
        // null while it waits.
        for (QLabel* label : window->findChildren<QLabel*>(QStringLiteral("ipLabel"))) {
            if (label->width() == 400)
                return label;
        }
        return nullptr;
    }

    // `named`: the software name's message has come too.
    bool connect(bool named = true)
    {
        find<QLineEdit>("txtIP")->setText(fake.address());
        QTest::mouseClick(connection(), Qt::LeftButton);
        // The waits follow the order in which a connection settles: the button's text, then the
        // first picture scaled to a width of 400, then the message for the software name. A test
        // that goes on from here has a picture to click on. Pass false when the reply names no
        // software, because the message then stays empty and the last wait would use up its 5
        // seconds and fail.
        return QTest::qWaitFor([this]() { return connection()->text() == QLatin1String("DISCONNECT"); }, 5000)
               && QTest::qWaitFor([this]() { return !image()->pixmap(Qt::ReturnByValue).isNull()
                                                    && image()->pixmap(Qt::ReturnByValue).width() == 400; },
                                  5000)
               && (!named || QTest::qWaitFor([this]() { return message() && !message()->text().isEmpty(); }, 5000));
    }

    // The software names the window has taken, counted after the window's
    // own handling of each.
    int namesTaken = 0;
    void countNamesTaken()
    {
        // Qt calls slots in the order they were connected, so calling this on a finished Rig puts
        // the counter behind what the window's constructor connected. With the window as context,
        // the count is made on the window's thread and the connection ends with it.
        QObject::connect(&core, &RemoteControlCore::rccSoftwareName, window.get(), [this]() { ++namesTaken; });
    }

    // The requests of one type; the presses of the Alt key alone are left out.
    QVector<QJsonObject> sent(const QString& type) const
    {
        // The list covers the whole record of the fake, in its order, so its size is a running
        // total. A test that expects one more request compares with the total before it.
        QVector<QJsonObject> list;
        for (const QJsonObject& request : fake.requests()) {
            // QTest::keyClick with AltModifier also sends a press of Alt itself, which would count
            // as an extra key. Requests without a key give 0 here and pass the filter.
            if (request.value(QStringLiteral("type")).toString() == type
                && request.value(QStringLiteral("key")).toInt() != Qt::Key_Alt)
                list.append(request);
        }
        return list;
    }

    // Comes first so that it exists before the window can open a message box, and goes last.
    RemotePrompt prompt;
    // Answers from a thread of its own.
    FakeInstrumentOnThread fake;
    // Must be declared before the window, which is given a pointer to it.
    RemoteControlCore core;
    std::unique_ptr<MainWindow> window;
};

} // namespace

class TestRemoteWindow : public QObject
{
    Q_OBJECT

private slots:
    void formObjects()
    {
        Rig rig;
        QCOMPARE(rig.window->objectName(), QStringLiteral("MainWindow"));
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Kelmremote"));
        QCOMPARE(rig.connection()->text(), QStringLiteral("CONNECT"));
        QCOMPARE(rig.find<QCheckBox>("chkAutoConnect")->text(), QStringLiteral("Auto-connnect"));
        QVERIFY(rig.find<QPushButton>("btnScreenShot")->isHidden());
        QVERIFY(rig.find<QPushButton>("btnMetrology")->isHidden());
        QVERIFY(!rig.find<QPushButton>("btnBack")->isEnabled());
        // The two labels are waited for, since they need not both exist as soon as the window is
        // shown.
        QTRY_COMPARE(rig.window->findChildren<QLabel*>(QStringLiteral("ipLabel")).size(), 2);
        for (const QString& name : MainWindow::floatingButtonNames())
            QVERIFY(rig.window->findChild<QLabel*>(name));
        // Before the first picture the label shows nothing.
        QVERIFY(rig.image()->pixmap(Qt::ReturnByValue).isNull());
    }

    void invalidAddresses_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("three parts") << "192.168.1" << "";
        QTest::newRow("part above 255") << "10.0.0.300" << "";
    }
    void invalidAddresses()
    {
        QFETCH(QString, ip);
        // The fake is not started, because a bad address has to be refused before a connection is
        // tried. The refusal shows as a message box, an emptied address box and a button that
        // still says CONNECT.
        Rig rig;
        rig.find<QLineEdit>("txtIP")->setText(ip);
        QTest::mouseClick(rig.connection(), Qt::LeftButton);
        QCOMPARE(rig.prompt.boxes, QStringList{QStringLiteral("critical|Connect to Device|Please enter a valid IP address.")});
        QTEST(rig.find<QLineEdit>("txtIP")->text(), "after");
        QCOMPARE(rig.connection()->text(), QStringLiteral("CONNECT"));
    }

    void connectsAndRefreshesThePicture()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect());
        QVERIFY(rig.find<QPushButton>("btnBack")->isEnabled());
        QVERIFY(!rig.find<QLineEdit>("txtIP")->isEnabled());
        // One accepted elevation shows that a single attempt was enough.
        QCOMPARE(rig.fake.elevationsAccepted(), 1);
        // Three requests prove that the picture is fetched again and again, and not just once
        // after connecting.
        QTRY_VERIFY(rig.sent(QStringLiteral("takeScreenShot")).size() >= 3);
        QCOMPARE(rig.sent(QStringLiteral("takeScreenShot")).first().value(QStringLiteral("pageName")).toString(),
                 QStringLiteral("Current Page"));
        QCOMPARE(rig.window->findChildren<QLabel*>(QStringLiteral("ipLabel")).first()->text().isEmpty(), false);
        bool statusShowsAddress = false;
        // The labels share one name, so all of them are searched for the address, which is shown
        // behind a » sign.
        for (QLabel* label : rig.window->findChildren<QLabel*>(QStringLiteral("ipLabel")))
            statusShowsAddress |= label->text() == QStringLiteral("»") + rig.fake.address();
        QVERIFY(statusShowsAddress);

        // Disconnect by the button.
        QTest::mouseClick(rig.connection(), Qt::LeftButton);
        // The disconnection completes through events, so the button is waited for before the core
        // is asked.
        QTRY_COMPARE(rig.connection()->text(), QStringLiteral("CONNECT"));
        QVERIFY(!rig.core.isConnected());
    }

    // A failed connection to another address shows no screen of the last
    // device under its message.
    void failedConnectionClearsTheLastScreen()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect());
        QTest::mouseClick(rig.connection(), Qt::LeftButton);
        QTRY_COMPARE(rig.connection()->text(), QStringLiteral("CONNECT"));
        // The grey picture of the device just left stays while nothing else is tried.
        QVERIFY(!rig.image()->pixmap(Qt::ReturnByValue).isNull());

        // No fake was started on this new address, so the attempt has to fail. The old address
        // would simply connect again.
        rig.find<QLineEdit>("txtIP")->setText(nextAddress());
        QTest::mouseClick(rig.connection(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(rig.message()->text().startsWith(QStringLiteral("Failed to Connect!")), 5000);
        QCOMPARE(rig.connection()->text(), QStringLiteral("CONNECT"));
        QVERIFY(rig.image()->pixmap(Qt::ReturnByValue).isNull());
        // Nor does a resize bring it back.
        rig.window->resize(1100, 560);
        // This lets the events of the resize run. A window that had kept the old picture would
        // scale it and show it again at this point.
        QCoreApplication::processEvents();
        QVERIFY(rig.image()->pixmap(Qt::ReturnByValue).isNull());
    }

    // Each row gives a software name and the caption, the visibility of the fast keys and the
    // message that should follow from it.
    void softwareNameCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("metrology");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("message");
        QTest::newRow("Trennic") << "Trennic" << "METROLOGY" << true << "Trennic unit detected!";
        QTest::newRow("Vorel") << "Vorel" << "FORM" << true << "Vorel unit detected!";
        // A known name can hide the fast keys too, so their visibility does not tell whether a
        // unit is supported; the message does.
        QTest::newRow("Dallix") << "Dallix" << "EVSE" << false << "Dallix unit detected!";
        // Names are matched with their case. In lower case, a known name gets the unsupported
        // message, hidden fast keys and the METROLOGY caption, like the unknown name in the next
        // row.
        QTest::newRow("lower case") << "dallix" << "METROLOGY" << false
                                    << "Unsupported unit! Manually select resolution";
        QTest::newRow("another family") << "OMBREL3" << "METROLOGY" << false
                                        << "Unsupported unit! Manually select resolution";
    }
    void softwareNameCaptions()
    {
        QFETCH(QString, name);
        Rig rig(name);
        QVERIFY(rig.start());
        QVERIFY(rig.connect());
        QFETCH(QString, message);
        QTRY_COMPARE(rig.message()->text(), message);
        QTEST(rig.find<QPushButton>("btnMetrology")->text(), "metrology");
        QTEST(rig.find<QPushButton>("btnHarmonics")->isVisible(), "visible");
        // The name also goes to UnitCaptions directly, so the table and the window have to agree
        // on the message.
        const UnitCaptions captions = UnitCaptions::forSoftwareName(name);
        QCOMPARE(captions.message, message);
    }

    // A reply that names no software (an error, an empty or missing name)
    // leaves the name unknown: no "Unsupported unit!" message, the fast keys
    // hidden. The name given later is taken as usual.
    void unknownNameSaysNothing_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::newRow("error") << QJsonObject{{"errorCode", 7}, {"errorString", "Busy"}};
        QTest::newRow("empty name") << QJsonObject{{"softwareName", ""}};
        QTest::newRow("no name") << QJsonObject();
    }
    void unknownNameSaysNothing()
    {
        QFETCH(QJsonObject, reply);
        Rig rig;
        // Takes the place of the handler that Rig set for the same request. It has to be set
        // before connecting, because the name arrives as part of that.
        rig.fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareName"),
                            [reply](const QJsonObject&) { return reply; });
        // The counter is attached before the fake starts, so the first reply cannot be missed.
        rig.countNamesTaken();
        QVERIFY(rig.start());
        QVERIFY(rig.connect(false));
        // Only after the reply has been handled do the checks below mean anything; before that, an
        // empty message and a hidden button are just the starting state.
        QTRY_COMPARE_WITH_TIMEOUT(rig.namesTaken, 1, 5000);
        QVERIFY(!rig.message()->isVisible());
        QVERIFY(rig.message()->text().isEmpty());
        QVERIFY(rig.find<QPushButton>("btnMetrology")->isHidden());
        const UnitCaptions none = UnitCaptions::forSoftwareName(QString());
        QVERIFY(!none.known && !none.fastKeysVisible && none.message.isEmpty());

        // Connected again, the instrument names itself.
        rig.fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareName"),
                            [](const QJsonObject&) { return QJsonObject{{"softwareName", "Trennic"}}; });
        // The name is taken once per connection, so the window has to disconnect and connect again
        // to see the new reply. The count then goes from 1 to 2.
        QTest::mouseClick(rig.connection(), Qt::LeftButton);
        QTRY_COMPARE(rig.connection()->text(), QStringLiteral("CONNECT"));
        QVERIFY(rig.connect());
        // The window's own slot and the counter are two queued calls.
        QTRY_COMPARE_WITH_TIMEOUT(rig.namesTaken, 2, 5000);
        QCOMPARE(rig.message()->text(), QStringLiteral("Trennic unit detected!"));
        QVERIFY(rig.find<QPushButton>("btnMetrology")->isVisible());
    }

    void pictureLoopStopsOn5000()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect());
        // From here the fake stays silent on screenshots, so the next request ends in the timeout
        // code 5000 and not in an error sent by the device.
        rig.fake.setHandler(QStringLiteral("elevatedCommand"), QStringLiteral("takeScreenShot"),
                            [](const QJsonObject&) { return FakeInstrument::noReply(); });
        QTRY_COMPARE_WITH_TIMEOUT(rig.message()->text(),
                                  QStringLiteral("Failed to take screenshot: 5000: Timeout occurs!"), 5000);
        // The total is read after the failure has been shown, and must be the same after the
        // pause. The button still says DISCONNECT, so the failure stops the picture loop but not
        // the connection.
        const int count = rig.sent(QStringLiteral("takeScreenShot")).size();
        QTest::qWait(600);
        QCOMPARE(rig.sent(QStringLiteral("takeScreenShot")).size(), count);
        QCOMPARE(rig.connection()->text(), QStringLiteral("DISCONNECT"));
        // The picture is grey now.
        const QImage shown = rig.image()->pixmap(Qt::ReturnByValue).toImage();
        // Equal red, green and blue in the centre pixel stand for a picture without colour.
        const QColor pixel = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        QCOMPARE(pixel.red(), pixel.green());
        QCOMPARE(pixel.green(), pixel.blue());
    }

    void mouseMapping_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("sentX");
        QTest::addColumn<int>("sentY");
        // Label 400 x 300, picture 800 x 480 shown at 400 x 240 from y 30.
        QTest::newRow("middle") << 200 << 150 << true << 400 << 240;
        QTest::newRow("margin above") << 200 << 10 << false << 0 << 0;
        // Column 0 and, in the next row, y 30 lie on the picture but map to 0, and a position of 0
        // in either direction is not sent.
        QTest::newRow("first column") << 0 << 150 << false << 0 << 0;
        QTest::newRow("first row") << 200 << 30 << false << 0 << 0;
        // (31 - 30) * 2 = 2 is the smallest y that is sent at this scale; 1 cannot occur.
        QTest::newRow("second row") << 200 << 31 << true << 400 << 2;
        // The last shown pixel maps to 399 * 2 = 798 and (269 - 30) * 2 = 478, one short of the
        // picture's last column and row.
        QTest::newRow("last column") << 399 << 269 << true << 798 << 478;
    }
    void mouseMapping()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, sent);
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect());
        QTest::mouseRelease(rig.image(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        if (sent)
            QTRY_VERIFY_WITH_TIMEOUT(!rig.sent(QStringLiteral("remoteMouseReq")).isEmpty(), 10000);
        // Gives an unwanted or a second request time to arrive. Without the pause, the rows that
        // expect nothing would pass at once, whatever was sent.
        QTest::qWait(200);
        const QVector<QJsonObject> mouse = rig.sent(QStringLiteral("remoteMouseReq"));
        QCOMPARE(mouse.size(), sent ? 1 : 0);
        if (sent) {
            QTEST(mouse.first().value(QStringLiteral("locX")).toInt(), "sentX");
            QTEST(mouse.first().value(QStringLiteral("locY")).toInt(), "sentY");
            // The numbers are Qt's own: 3 is QEvent::MouseButtonRelease, and the button 1 below is
            // Qt::LeftButton.
            QCOMPARE(mouse.first().value(QStringLiteral("event")).toInt(), 3);
            QCOMPARE(mouse.first().value(QStringLiteral("button")).toInt(), 1);
        }
    }

    void pictureMappingEdges()
    {
        QPoint p;
        // The column just right of the shown picture maps to the picture's width.
        QVERIFY(PictureMapping::toInstrument(QSize(400, 300), QSize(400, 240), QSize(800, 480), 400, 150, &p));
        // x 400 is one past the last column, 399, but 400 * 2 = 800 is still accepted. The result
        // can therefore equal the picture's width, and a user of it must not take it as an index
        // into the picture.
        QCOMPARE(p.x(), 800);
        // A shown size of zero has no scale, as it would mean dividing by zero, so no position is
        // given.
        QVERIFY(!PictureMapping::toInstrument(QSize(400, 300), QSize(0, 0), QSize(800, 480), 200, 150, &p));
        // 271 - 30 = 241 is past the shown height of 240, so this position below the picture is
        // refused.
        QVERIFY(!PictureMapping::toInstrument(QSize(400, 300), QSize(400, 240), QSize(800, 480), 200, 271, &p));
    }

    void pressDoubleClickMoveAndRightButton()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect());
        QTest::mousePress(rig.image(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        // The move comes between two events that are sent, so if moves were passed on it would be
        // in the record too.
        hover(rig.image(), QPoint(120, 120));
        QTest::mouseDClick(rig.image(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QTest::mousePress(rig.image(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        QTest::mouseRelease(rig.image(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        // The key comes from the last event of the sequence, the release of the right button. Once
        // it has arrived, the pause only leaves room for stray requests.
        QTRY_VERIFY(!rig.sent(QStringLiteral("remoteKeyPress")).isEmpty());
        QTest::qWait(100);
        QSet<int> events;
        QVector<int> rightButtonEvents;
        for (const QJsonObject& m : rig.sent(QStringLiteral("remoteMouseReq"))) {
            events.insert(m.value(QStringLiteral("event")).toInt());
            if (m.value(QStringLiteral("button")).toInt() == 2)
                rightButtonEvents.append(m.value(QStringLiteral("event")).toInt());
        }
        // The numbers are QEvent types: 2 is a press, 4 a double click and 5 a move. Moves are not
        // passed on to the instrument.
        QVERIFY(events.contains(2));
        QVERIFY(events.contains(4));
        QVERIFY(!events.contains(5));
        // The right button sends its press as a mouse event, but its release becomes the Page Up
        // key, together with the message about the back key. That is why only a 2 is listed.
        QCOMPARE(rightButtonEvents, QVector<int>{2});
        const QVector<QJsonObject> keys = rig.sent(QStringLiteral("remoteKeyPress"));
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys.first().value(QStringLiteral("key")).toInt(), int(Qt::Key_PageUp));
        QCOMPARE(rig.message()->text(), QStringLiteral("Back key pressed."));
    }

    void keyRouting_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("onScreen");
        QTest::addColumn<int>("action");
        // The actions are stored as int, which a test column can hold without registering the enum
        // as a metatype.
        const int forward = int(KeyRouting::Action::Forward);
        const int keep = int(KeyRouting::Action::Keep);
        QTest::newRow("escape, normal") << int(Qt::Key_Escape) << 0 << false << true << forward;
        // Escape leaves full-screen mode and is used up by that; in the normal window it belongs
        // to the instrument.
        QTest::newRow("escape, full screen") << int(Qt::Key_Escape) << 0 << true << true
                                             << int(KeyRouting::Action::ExitFullScreen);
        QTest::newRow("alt return, normal") << int(Qt::Key_Return) << int(Qt::AltModifier) << false << true
                                            << int(KeyRouting::Action::EnterFullScreen);
        // Alt and Return only switch full screen on. Once there, the same keys go to the
        // instrument.
        QTest::newRow("alt return, full screen") << int(Qt::Key_Return) << int(Qt::AltModifier) << true << true
                                                 << forward;
        // Alt has to be the only modifier: with Shift added, the keys are forwarded and the window
        // stays as it is.
        QTest::newRow("alt shift return") << int(Qt::Key_Return) << int(Qt::AltModifier | Qt::ShiftModifier)
                                          << false << true << forward;
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << false << true << forward;
        // With the focus beside the screen, a key is kept for the widget that has it, with or
        // without a modifier.
        QTest::newRow("a letter beside the screen") << int(Qt::Key_A) << int(Qt::ControlModifier) << false << false
                                                    << keep;
        QTest::newRow("space beside the screen") << int(Qt::Key_Space) << 0 << false << false << keep;
        // Full screen overrides the focus: the key goes to the instrument even though the picture
        // does not have it.
        QTest::newRow("full screen, focus elsewhere") << int(Qt::Key_F7) << 0 << true << false << forward;
    }
    void keyRouting()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, fullScreen);
        QFETCH(bool, onScreen);
        QTEST(int(KeyRouting::route(key, Qt::KeyboardModifiers(modifiers), fullScreen, onScreen)), "action");
    }

    // Keys typed after a click beside the picture go nowhere: the address box
    // is disabled while connected, and a field beside the screen keeps its
    // keys. A click on the picture gives the keys back to the instrument.
    void keysBesideTheScreenStayHere_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::newRow("the address box") << QStringLiteral("txtIP");
        QTest::newRow("the panel beside the screen") << QStringLiteral("grpRightPane");
    }
    void keysBesideTheScreenStayHere()
    {
        QFETCH(QString, clicked);
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect());
        // hasFocus is true only in an active window, which a platform without a window manager may
        // not provide. focusWidget gives the focus inside this window in either case.
        QVERIFY(rig.image()->hasFocus() || rig.window->focusWidget() == rig.image());
        auto* beside = rig.window->findChild<QWidget*>(clicked);
        QVERIFY(beside);
        QTest::mouseClick(beside, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(rig.window->focusWidget() != rig.image());
        // Typed as the user types: to whatever holds the window's focus.
        const auto typed = [&rig](int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
            // focusWidget is null when nothing in the window has the focus; the keys then go to
            // the window itself.
            QWidget* to = rig.window->focusWidget() ? rig.window->focusWidget() : rig.window.get();
            // Without a text, one key is sent together with its modifiers. With a text, key and
            // modifiers are ignored and the characters are typed one by one.
            if (text.isEmpty())
                QTest::keyClick(to, Qt::Key(key), modifiers);
            else
                QTest::keyClicks(to, text);
        };
        typed(Qt::Key_A, Qt::ControlModifier);
        typed(0, Qt::NoModifier, QStringLiteral("127.99.0.9"));
        typed(Qt::Key_Space, Qt::NoModifier);
        // Leaves time for a wrongly forwarded key to reach the fake before the total is compared
        // with 0.
        QTest::qWait(100);
        QCOMPARE(rig.sent(QStringLiteral("remoteKeyPress")).size(), 0);

        // This click may send mouse requests, but no key requests, so the total of key presses is
        // still 0 and the 7 makes it 1.
        QTest::mouseClick(rig.image(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(rig.window->focusWidget(), static_cast<QWidget*>(rig.image()));
        typed(0, Qt::NoModifier, QStringLiteral("7"));
        QTRY_COMPARE(rig.sent(QStringLiteral("remoteKeyPress")).size(), 1);
        QCOMPARE(rig.sent(QStringLiteral("remoteKeyPress")).first().value(QStringLiteral("key")).toInt(),
                 int(Qt::Key_7));
    }

    void keysAndFullScreen()
    {
        Rig rig;
        QVERIFY(rig.start());
        // Before a connection nothing is sent.
        QTest::keyClick(rig.window.get(), Qt::Key_A);
        QVERIFY(rig.connect());
        // The letter typed before the connection is looked for only now, so a key that was held
        // back and sent on connecting would be noticed too.
        QTest::qWait(50);
        QCOMPARE(rig.sent(QStringLiteral("remoteKeyPress")).size(), 0);

        QTest::keyClick(rig.window.get(), Qt::Key_Escape);
        QTRY_COMPARE(rig.sent(QStringLiteral("remoteKeyPress")).size(), 1);
        QCOMPARE(rig.sent(QStringLiteral("remoteKeyPress")).last().value(QStringLiteral("key")).toInt(),
                 int(Qt::Key_Escape));

        QTest::keyClick(rig.window.get(), Qt::Key_Return, Qt::AltModifier);
        // Full screen hides the panel and shows prevScreen at once, while the other floating
        // buttons wait for the pointer.
        QVERIFY(rig.find<QGroupBox>("grpRightPane")->isHidden());
        QVERIFY(rig.window->findChild<QLabel*>(QStringLiteral("prevScreen"))->isVisible());
        QVERIFY(!rig.window->findChild<QLabel*>(QStringLiteral("metrology"))->isVisible());
        QCOMPARE(rig.message()->text(), QStringLiteral("Press ESC to exit Fullscreen mode."));

        // The same keys again, now in full-screen mode, are forwarded. The first time they only
        // switched the mode, so the total goes from 1 to 2 and not to 3.
        QTest::keyClick(rig.window.get(), Qt::Key_Return, Qt::AltModifier);
        QTRY_COMPARE(rig.sent(QStringLiteral("remoteKeyPress")).size(), 2);
        QCOMPARE(rig.sent(QStringLiteral("remoteKeyPress")).last().value(QStringLiteral("modifiers")).toInt(),
                 int(Qt::AltModifier));

        // Hover near the top shows all six buttons, lower hides all but prevScreen.
        hover(rig.image(), QPoint(200, 95));
        QTRY_VERIFY(rig.window->findChild<QLabel*>(QStringLiteral("metrology"))->isVisible());
        // One pixel decides: at y 95 the buttons are shown, at y 96 they are hidden again.
        hover(rig.image(), QPoint(200, 96));
        QTRY_VERIFY(!rig.window->findChild<QLabel*>(QStringLiteral("metrology"))->isVisible());
        QVERIFY(rig.window->findChild<QLabel*>(QStringLiteral("prevScreen"))->isVisible());

        // A release over a floating button triggers it.
        hover(rig.image(), QPoint(200, 40));
        QLabel* metrology = rig.window->findChild<QLabel*>(QStringLiteral("metrology"));
        // The release is sent only once the button is visible, as it would be for a user.
        QTRY_VERIFY(metrology->isVisible());
        // The release alone triggers the button, with no press before it. It sends F7, the key
        // that btnMetrology sends as well.
        QTest::mouseRelease(metrology, Qt::LeftButton, Qt::NoModifier, QPoint(24, 24));
        QTRY_COMPARE(rig.sent(QStringLiteral("remoteKeyPress")).size(), 3);
        QCOMPARE(rig.sent(QStringLiteral("remoteKeyPress")).last().value(QStringLiteral("key")).toInt(),
                 int(Qt::Key_F7));

        QTest::keyClick(rig.window.get(), Qt::Key_Escape);
        QVERIFY(!rig.find<QGroupBox>("grpRightPane")->isHidden());
        QVERIFY(!rig.window->findChild<QLabel*>(QStringLiteral("prevScreen"))->isVisible());
        // Escape was used up by leaving full screen. After the pause the total must still be 3.
        QTest::qWait(100);
        QCOMPARE(rig.sent(QStringLiteral("remoteKeyPress")).size(), 3);

        // restoreScreen leaves full-screen mode and hides every button.
        QTest::mouseClick(rig.find<QPushButton>("btnFullScreen"), Qt::LeftButton);
        QVERIFY(rig.find<QGroupBox>("grpRightPane")->isHidden());
        hover(rig.image(), QPoint(200, 40));
        QLabel* restore = rig.window->findChild<QLabel*>(QStringLiteral("restoreScreen"));
        QTRY_VERIFY(restore->isVisible());
        // The right button works here too, and the window has left full screen as soon as the
        // event returns, so nothing is waited for.
        QTest::mouseRelease(restore, Qt::RightButton, Qt::NoModifier, QPoint(24, 24));
        QVERIFY(!rig.find<QGroupBox>("grpRightPane")->isHidden());
        for (const QString& name : MainWindow::floatingButtonNames())
            QVERIFY(!rig.window->findChild<QLabel*>(name)->isVisible());
    }

    void spaceIsSentOnce()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect());
        // Created after connecting, so that it holds only what is logged from here on.
        LogCapture log;
        rig.image()->setFocus();
        // The picture label's filter sends a press on the label once.
        QTest::keyClick(rig.image(), Qt::Key_Space, Qt::NoModifier);
        // The press is sent to the label itself, and the text of the request must be the blank,
        // not just the key code.
        QTRY_COMPARE(rig.sent(QStringLiteral("remoteKeyPress")).size(), 1);
        QCOMPARE(rig.sent(QStringLiteral("remoteKeyPress")).first().value(QStringLiteral("text")).toString(),
                 QStringLiteral(" "));
        // A press that reaches the window's handler is logged and sent.
        QTest::keyClick(rig.window.get(), Qt::Key_Space, Qt::NoModifier);
        QTRY_COMPARE(rig.sent(QStringLiteral("remoteKeyPress")).size(), 2);
        // The wait above ends as soon as the total is 2. The pause and the second comparison catch
        // a press that was handled both by a filter and by the window.
        QTest::qWait(100);
        QCOMPARE(rig.sent(QStringLiteral("remoteKeyPress")).size(), 2);
        QVERIFY(log.contains(QStringLiteral("Space pressed!")));
    }

    void fastKeysAndBack()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect());
        // The button stays hidden until the software name has been taken, and a click needs it to
        // be visible.
        QTRY_VERIFY(rig.find<QPushButton>("btnMetrology")->isVisible());
        QTest::mouseClick(rig.find<QPushButton>("btnMetrology"), Qt::LeftButton);
        QTest::mouseClick(rig.find<QPushButton>("btnHarmonics"), Qt::LeftButton);
        QTest::mouseClick(rig.find<QPushButton>("btnBack"), Qt::LeftButton);
        QTRY_COMPARE(rig.sent(QStringLiteral("remoteKeyPress")).size(), 3);
        QVector<int> keys;
        for (const QJsonObject& k : rig.sent(QStringLiteral("remoteKeyPress")))
            keys.append(k.value(QStringLiteral("key")).toInt());
        // The keys must arrive in the order of the clicks. The outer parentheses keep the commas
        // in the braces from splitting the macro's arguments.
        QCOMPARE(keys, (QVector<int>{Qt::Key_F7, Qt::Key_F10, Qt::Key_PageUp}));
    }

    void autoConnectRetriesOnlyWhileDisconnected()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect());
        QCheckBox* autoConnect = rig.find<QCheckBox>("chkAutoConnect");
        // Checking the box while connected must not start an attempt; the retries begin when the
        // connection is lost.
        QTest::mouseClick(autoConnect, Qt::LeftButton);
        QVERIFY(autoConnect->isChecked());
        // Slow handshakes: reconnect ticks come while "Connecting...".
        rig.fake.setReplyDelay(400);
        // A reply delay of 400 is longer than two reconnect intervals of 150, so ticks fall into a
        // running attempt. It is still under both core timeouts, 500 and 800, so the attempt can
        // succeed.
        rig.fake.dropConnections();
        QTRY_COMPARE_WITH_TIMEOUT(rig.fake.elevationsAccepted(), 2, 8000);
        QTRY_COMPARE(rig.connection()->text(), QStringLiteral("DISCONNECT"));
        QTest::qWait(500);
        // Two handshakes are the first connection and one reconnection. A tick that started a
        // second attempt, during the first or after it succeeded, would raise the number.
        QCOMPARE(rig.fake.handshakesAccepted(), 2);
        QVERIFY(rig.core.isConnected());

        // DISCONNECT while auto-connect is checked unchecks it: no retry.
        QTest::mouseClick(rig.connection(), Qt::LeftButton);
        // If the box stayed checked, the next tick would undo the user's disconnection.
        QVERIFY(!autoConnect->isChecked());
        QTRY_COMPARE(rig.connection()->text(), QStringLiteral("CONNECT"));
        // Long enough for two reconnect ticks, either of which would add a third handshake.
        QTest::qWait(400);
        QCOMPARE(rig.fake.handshakesAccepted(), 2);
    }

    void failedAttemptsRepeatWhileAutoConnect()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect());
        QCheckBox* autoConnect = rig.find<QCheckBox>("chkAutoConnect");
        QTest::mouseClick(autoConnect, Qt::LeftButton);
        // The refusal is a reply and not a silence, so each attempt fails quickly and the message
        // names the reason.
        rig.fake.setHandler(QStringLiteral("handshake"), QString(),
                            [](const QJsonObject&) { return QJsonObject{{"errorCode", 402}}; });
        // The new handler does not touch the connection that is already up; dropping it forces a
        // new handshake, which is then refused.
        rig.fake.dropConnections();
        QTRY_COMPARE_WITH_TIMEOUT(rig.message()->text(),
                                  QStringLiteral("Failed to Connect!\nThe device refused the handshake."), 5000);
        // While auto-connect is checked, the button is hidden after a failed attempt; unchecking
        // brings it back.
        QVERIFY(rig.connection()->isHidden());
        // The total is read after the first failure has been shown, so any rise from here comes
        // from a repeated attempt.
        const int before = rig.fake.requestCount();
        QTRY_VERIFY_WITH_TIMEOUT(rig.fake.requestCount() > before, 5000);
        // Unchecking shows the button and ends the retries.
        QTest::mouseClick(autoConnect, Qt::LeftButton);
        QVERIFY(!rig.connection()->isHidden());
    }
};

// A QApplication is needed because real widgets are created and receive events.
KELM_TEST_MAIN_IMPL(QApplication, TestRemoteWindow)
#include "tst_remotewindow.moc"
