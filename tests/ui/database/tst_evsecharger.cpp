/*
 * Drives the EVSE charger editor as a user would, with simulated clicks, keys and context menus,
 * and then reads the database back to see what a save left there. A template database is seeded
 * once; before each test a fresh copy takes the place of kelm.db in the application data folder,
 * and a separate handle on that file serves the checks. Tests open the popup by charger serial, an
 * empty serial meaning a new charger. Answers to questions and to the port editor have to be
 * queued before the click that raises them, because those dialogs block the caller. Expected
 * results hang together with the seeded records, so a changed seed value usually means changed
 * expectations further down.
 */
#include "database/DatabaseHandle.h"
#include "records/EvseCharger.h"
#include "records/EvseSequenceResult.h"
#include "records/EvseTestResult.h"
#include "records/TestSetup.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/OtherWriter.h"
#include "support/ui/HeldSave.h"
#include "support/ui/OpeningBesideLock.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/database/u_EditEvseChargerPopup.h"
#include "ui/database/u_EditEvsePortPopup.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
// Nonzero so that a lost value shows: saveStored() expects it in the charger read back after each
// row, revisions included. A revised site behaves differently, as its previousKey becomes the key
// of the site it replaces.
const qint64 storedPreviousKey = 5;

// Works on its own copy of the record and gives it a fresh key, so two calls with equal input
// still yield two distinct records. A larger daysAgo means an older record.
template <typename T>
T stamped(T record, int daysAgo)
{
    record.recordKey = DatabaseHandle::generateRecordKey();
    record.insertedBy = QStringLiteral("seed");
    record.insertedDateTime = QDateTime::currentDateTime().addDays(-daysAgo);
    return record;
}

// Leaves evseChargerKey unset, since the owner has no key yet at this point; charger() fills it
// in.
EvsePort port(int index, const QString& name, EvsePortType type)
{
    EvsePort p;
    p.portIndex = index;
    p.portName = name;
    p.portType = type;
    return p;
}

// The charger's key has to exist before the ports are linked to it, hence stamped() first. The
// loop writes to the charger's own port list, so the caller's vector keeps its unlinked ports.
EvseCharger charger(const QString& serial, const QVector<EvsePort>& ports)
{
    EvseCharger c = stamped(EvseCharger(), 1);
    c.chargerSerial = serial;
    c.chargerModel = QStringLiteral("Wallbox");
    c.chargerDescription = QStringLiteral("old");
    c.customerName = QStringLiteral("ACME");
    c.ports = ports;
    for (EvsePort& p : c.ports)
        p.evseChargerKey = c.recordKey;
    return c;
}

// A charger at a site with a seven-decimal position, a rating the box shows
// rounded and a default sequence the box does not list.
EvseCharger storedCharger()
{
    EvseCharger c = charger(QStringLiteral("CH-1"), {port(0, QStringLiteral("PORT1"), EvsePortCcs1Ac),
                                                     port(1, QStringLiteral("PORT2"), EvsePortTeslaDc),
                                                     port(2, QStringLiteral("PORT3"), EvsePortChademo)});
    // The form works in mA while the record holds a thousandth of that, so this is 12.3456 in the
    // box. Writing back a rounded 12.35 would store 0.01235, which the comparison in saveStored()
    // would catch.
    c.chargerGfciRating = 0.0123456;
    c.defaultSequence = QStringLiteral("Old Seq");
    c.modificationNum = 2;
    c.revReason = QStringLiteral("r");
    c.previousKey = storedPreviousKey;
    // The site is a record with a key of its own, which lets saveStored() tell a reused site from
    // a revised one.
    c.site = stamped(Site(), 2);
    c.site.siteName = QStringLiteral("North Yard");
    c.site.siteCity = QStringLiteral("Salem");
    c.site.siteState = QStringLiteral("OR");
    c.site.siteLatitude = 45.1234567;
    c.site.siteLongitude = -122.7654321;
    return c;
}

// Builds a sequence result with one test, tied to the charger by both key and serial. The charger
// needs at least one port, because the first port's name is taken without a check.
EvseSequenceResult run(const EvseCharger& c)
{
    EvseSequenceResult r = stamped(EvseSequenceResult(), 0);
    // The id is derived from the generated key, so it differs from run to run.
    r.sequenceResultId = QStringLiteral("{evse-%1}").arg(r.recordKey);
    r.evseChargerKey = c.recordKey;
    r.evseChargerSerial = c.chargerSerial;
    r.evsePortName = c.ports.first().portName;
    r.sequenceName = QStringLiteral("Inspection");
    r.deviceSerial = QStringLiteral("D-1");
    r.deviceModel = QStringLiteral("Dallix");
    r.userName = QStringLiteral("tech");
    EvseTestResult test = stamped(EvseTestResult(), 0);
    test.testType = TestSetup::EvseGfci;
    test.testIndex = 1;
    test.evseSequenceResultKey = r.recordKey;
    r.results = {test};
    return r;
}

// Indexes count from 0 and names from 1: a count of 32 gives index 0 as PORT1 up to index 31 as
// PORT32.
QVector<EvsePort> manyPorts(int count)
{
    QVector<EvsePort> ports;
    for (int i = 0; i < count; ++i)
        ports.append(port(i, QStringLiteral("PORT%1").arg(i + 1), EvsePortCcs1Ac));
    return ports;
}

// Keeps the order of the ports, so comparing the lists also checks their sequence.
QStringList names(const QVector<EvsePort>& ports)
{
    QStringList list;
    for (const EvsePort& p : ports)
        list << p.portName;
    return list;
}
} // namespace

// Qt Test calls initTestCase() once, but init() and cleanup() around each data row, so rows of one
// test do not see each other's saves.
class TestEvseCharger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The saves are chained, so the first error code other than 0 stops the seeding and fails
        // the whole test case. The temporary charger goes in before its sequence result, which
        // refers to it by key.
        QVERIFY(copies.prepare([](DatabaseHandle& db) {
            const EvseCharger temporary = charger(QStringLiteral("TMPCHARGER-9"),
                                                  {port(0, QStringLiteral("TMP-PORT1"), EvsePortCcs1Ac)});
            return db.saveEvseCharger(storedCharger()).errorCode == 0
                   && db.saveEvseCharger(charger(QStringLiteral("CH-2"), manyPorts(1))).errorCode == 0
                   && db.saveEvseCharger(charger(QStringLiteral("CH-32"), manyPorts(32))).errorCode == 0
                   && db.saveEvseCharger(temporary).errorCode == 0
                   && db.saveEvseSequenceResult(run(temporary)).errorCode == 0;
        }));
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(folder));
        // The popup is given neither a path nor a handle, so the test database has to lie under
        // this name in the application data folder.
        userDb = QDir(folder).filePath(QStringLiteral("kelm.db"));
        // Differs from the "seed" that stamped() writes, so insertedBy tells a record saved
        // through the form from a seeded one.
        prefs.userName = QStringLiteral("editor");
    }

    void init()
    {
        // QFile::rename() does not overwrite an existing file, so the previous test's database has
        // to go first. The handle is opened last, once the new copy is in place.
        QFile::remove(userDb);
        const QString copy = copies.nextCopy();
        QVERIFY(!copy.isEmpty());
        QVERIFY(QFile::rename(copy, userDb));
        db = std::make_unique<DatabaseHandle>(userDb);
        prompts = std::make_unique<PromptsWithHook>();
    }

    void cleanup()
    {
        // The popup goes first, while the prompts and the handle still exist. Resetting the handle
        // here also lets go of the file before the next init() removes it.
        dialog.reset();
        prompts.reset();
        db.reset();
    }

    void newChargerForm()
    {
        open(QString());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("New EVSE Charger Info"));
        QCOMPARE(find<QStackedWidget>("stackedWidget")->currentIndex(), 1);
        // This is in mA; saveNew() shows the same default arriving in the database as 0.02.
        QCOMPARE(find<QDoubleSpinBox>("spbxGfciRating")->value(), 20.0);
        QCOMPARE(find<QComboBox>("cmbChargerDefSeq")->currentText(), QStringLiteral("---"));
        QVERIFY(find<QLineEdit>("txtAddress1")->isReadOnly());
        QVERIFY(!find<QPushButton>("btnAddLocationCode")->isEnabled());
        QVERIFY(!find<QLineEdit>("txtChargerSerial")->isReadOnly());
        // The placeholder label from the form must be gone, with the table sitting in the ports
        // page in its stead.
        QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("lblPortTablePlaceHolder")));
        QCOMPARE(table()->parentWidget(), find<QWidget>("pagePortsInfo"));
        QCOMPARE(table()->horizontalHeaderItem(1)->text(), QStringLiteral("PORT NAME"));

        auto* gfci = find<QDoubleSpinBox>("spbxGfciRating");
        QCOMPARE(gfci->minimum(), 1.01);
        QCOMPARE(gfci->maximum(), 30.0);
        QCOMPARE(gfci->suffix(), QStringLiteral("mA"));

        // Eighteen own slots after the base's methods, in the form's order.
        const QMetaObject* meta = dialog->metaObject();
        // methodOffset() is the index of the first method the class declares itself, so the
        // difference leaves out inherited ones. Adding, removing or moving a slot in the popup
        // breaks these checks: offsets 0, 13 and 17 are the first, fourteenth and last of the
        // eighteen.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), 18);
        QCOMPARE(meta->method(meta->methodOffset()).methodSignature(),
                 QByteArray("on_cmbCountry_currentIndexChanged(int)"));
        QCOMPARE(meta->method(meta->methodOffset() + 13).methodSignature(),
                 QByteArray("on_cmbLocationCode_activated(QString)"));
        QCOMPARE(meta->method(meta->methodOffset() + 17).methodSignature(),
                 QByteArray("createPortContextMenu(QPoint)"));

        QTest::mouseClick(find<QPushButton>("btnPortsInfo"), Qt::LeftButton);
        QCOMPARE(find<QStackedWidget>("stackedWidget")->currentIndex(), 2);
        QCOMPARE(find<QPushButton>("btnPortsInfo")->styleSheet(), QStringLiteral("sidebarButtonSelected"));
        QCOMPARE(find<QPushButton>("btnChargerInfo")->styleSheet(), QStringLiteral("sidebarButton"));
        QCOMPARE(find<QPushButton>("btnSiteCustomerInfo")->styleSheet(), QStringLiteral("sidebarButton"));
    }

    void sidebarHover_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("picture");
        QTest::newRow("charger") << "btnChargerInfo" << "charger-icon";
        QTest::newRow("ports") << "btnPortsInfo" << "port-icon";
    }

    // Compares rendered pixels, since an icon does not tell which file it came from. Both sides
    // are drawn at the same size, otherwise equal pictures would compare as different.
    void sidebarHover()
    {
        QFETCH(QString, button);
        QFETCH(QString, picture);
        open(QString());
        auto* b = dialog->findChild<QPushButton*>(button);
        const auto looksLike = [b](const QString& name) {
            const QSize size(80, 66);
            return b->icon().pixmap(size).toImage()
                   == QIcon(QStringLiteral(":/resources/icons/") + name + QStringLiteral(".png")).pixmap(size).toImage();
        };
        QVERIFY(!QIcon(QStringLiteral(":/resources/icons/") + picture + QStringLiteral("-hover.png")).isNull());
        // Rules out that the button shows the hover picture from the start, so the match after the
        // event is really caused by the event.
        QVERIFY(!looksLike(picture + QStringLiteral("-hover")));
        // Sent straight to the button, which makes the test independent of where the real mouse
        // pointer is. The first point is the new position and the second the old one, with (-1,
        // -1) lying outside the button.
        QHoverEvent enter(QEvent::HoverEnter, QPointF(5, 5), QPointF(-1, -1));
        QApplication::sendEvent(b, &enter);
        QVERIFY(looksLike(picture + QStringLiteral("-hover")));
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(5, 5));
        QApplication::sendEvent(b, &leave);
        QVERIFY(looksLike(picture));
    }

    void storedChargerForm()
    {
        open(QStringLiteral("CH-1"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit EVSE Charger Info"));
        // The serial identifies a stored charger and is locked, so focus starts on the model
        // instead. A temporary charger is the exception, as replaceTemporary() shows.
        QVERIFY(find<QLineEdit>("txtChargerSerial")->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), find<QWidget>("txtChargerModel"));
        QCOMPARE(find<QComboBox>("cmbChargerDefSeq")->currentText(), QStringLiteral("Old Seq"));
        // The text has eight decimals, one more than the stored position, so 45.1234567 appears
        // with a trailing zero.
        QCOMPARE(find<QLineEdit>("txtGPS")->text(), QStringLiteral("45.12345670, -122.76543210"));
        QCOMPARE(table()->rowCount(), 3);
        QCOMPARE(table()->getRowData(1), (QStringList{"Tesla_DC", "PORT2"}));
        QVERIFY(!find<QLineEdit>("txtAddress1")->isReadOnly());
    }

    void serialMark()
    {
        open(QString());
        auto* serial = find<QLineEdit>("txtChargerSerial");
        // The seed already holds CH-2. The later backspace leaves "CH-", which no charger has, so
        // both the mark and its tool tip must vanish.
        QTest::keyClicks(serial, QStringLiteral("CH-2"));
        QCOMPARE(serial->toolTip(), QStringLiteral("Charger Serial not unique!"));
        QCOMPARE(serial->actions().size(), 1);
        QTest::keyClick(serial, Qt::Key_Backspace);
        QVERIFY(serial->actions().isEmpty());
        QVERIFY(serial->toolTip().isEmpty());
    }

    // The count columns are growth in table rows: a revision adds a row and leaves the old one. An
    // empty reply means that no question is expected, and an empty warning that no failure message
    // is.
    void saveStored_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply"); // "<no>": the revision prompt is refused
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("newChargers");
        QTest::addColumn<int>("newSites");
        QTest::addColumn<int>("modificationNum");
        QTest::addColumn<QString>("revReason");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("warning");

        const QStringList three{"PORT1", "PORT2", "PORT3"};
        QTest::newRow("unchanged") << "none" << "" << true << 0 << 0 << 2 << "r" << three << "";
        QTest::newRow("description") << "description" << "" << true << 1 << 0 << 2 << "r" << three << "";
        QTest::newRow("rating") << "rating" << "" << true << 1 << 0 << 2 << "r" << three << "";
        QTest::newRow("city") << "city" << "" << true << 1 << 1 << 2 << "r" << three << "";
        QTest::newRow("port deleted") << "deleteFirstPort" << "rewired" << true << 1 << 0 << 3 << "rewired"
                                      << QStringList{"PORT2", "PORT3"} << "";
        // Two spaces are not an empty reply, so they are scripted as an answer. The reason ends up
        // empty in the record, yet the revision still counts, from 2 to 3.
        QTest::newRow("port renamed, blank reason") << "renameSecondPort" << "  " << true << 1 << 0 << 3 << ""
                                                    << QStringList{"PORT1", "BAY-2", "PORT3"} << "";
        QTest::newRow("port added") << "addPort" << "more" << true << 1 << 0 << 3 << "more"
                                    << QStringList{"PORT1", "PORT2", "PORT3", "PORT4"} << "";
        QTest::newRow("prompt refused") << "deleteFirstPort" << "<no>" << false << 0 << 0 << 2 << "r" << three
                                        << "";
        // The position typed for this row is a single number without a longitude. The warning is
        // compared as a prefix only.
        QTest::newRow("invalid position") << "badGps" << "" << false << 0 << 0 << 2 << "r" << three
                                          << "Failed to save charger: GPS:";
    }

    // Saves of a stored charger: an unchanged one writes nothing, a change
    // of its own fields a revision without a question, a change of its ports
    // a revision after the question.
    void saveStored()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        QFETCH(bool, accepted);
        QFETCH(int, modificationNum);
        QFETCH(QString, revReason);
        QFETCH(QStringList, ports);
        QFETCH(QString, warning);
        const int chargers = count("EvseCharger");
        const int sites = count("Site");
        const EvseCharger before = db->getEvseCharger(QStringLiteral("CH-1"));

        open(QStringLiteral("CH-1"));
        // The answer has to be in the queue before SAVE is pressed, since the question comes up
        // during the save.
        if (reply == QLatin1String("<no>"))
            prompts->scriptNo();
        else if (!reply.isEmpty())
            prompts->scriptValue(reply);
        perform(action);
        pressSave();

        QCOMPARE(dialog->result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog->isVisible(), !accepted);
        // QTEST looks up the expected value in the named column of the current row, which is why
        // these two columns are not fetched above.
        QTEST(count("EvseCharger") - chargers, "newChargers");
        QTEST(count("Site") - sites, "newSites");
        // A leftover answer would mean that the expected question was never asked.
        QCOMPARE(prompts->scriptLeft(), 0);
        const EvseCharger now = db->getEvseCharger(QStringLiteral("CH-1"));
        QCOMPARE(now.modificationNum, modificationNum);
        QCOMPARE(now.revReason, revReason);
        QCOMPARE(names(now.ports), ports);
        // Indexes must stay gapless after a deletion: with PORT1 gone, PORT2 moves from index 1 to
        // 0 and PORT3 from 2 to 1.
        for (int i = 0; i < now.ports.size(); ++i)
            QCOMPARE(now.ports.at(i).portIndex, i);
        QCOMPARE(now.previousKey, storedPreviousKey);

        const QStringList texts = prompts->texts();
        if (!warning.isEmpty()) {
            QVERIFY2(texts.last().startsWith(warning), qPrintable(texts.last()));
            return;
        }
        // A revision gets a key of its own, so an equal key means that nothing was written.
        if (now.recordKey == before.recordKey) {
            // Unchanged: closed without a message; refused: only the question.
            QCOMPARE(texts.size(), accepted ? 0 : 1);
            return;
        }
        QCOMPARE(now.insertedBy, QStringLiteral("editor"));
        QCOMPARE(texts.last(), QStringLiteral("Successfully saved charger: CH-1"));
        QCOMPARE(now.defaultSequence, QStringLiteral("Old Seq"));
        // The position was loaded into a text field and the rating into a rounding box; fields the
        // user left alone must still come back with their full stored digits.
        QCOMPARE(now.site.siteLatitude, 45.1234567);
        QCOMPARE(now.site.siteLongitude, -122.7654321);
        if (action != QLatin1String("rating"))
            QCOMPARE(now.chargerGfciRating, 0.0123456);
        // Editing the city makes a new site record that points back to the old one. With other
        // changes the revised charger goes on sharing the existing site record.
        if (action == QLatin1String("city")) {
            QCOMPARE(now.site.previousKey, before.site.recordKey);
            QCOMPARE(now.site.siteCity, QStringLiteral("Eugene"));
        } else {
            QCOMPARE(now.site.recordKey, before.site.recordKey);
        }
    }

    // The rows with an empty site name are both refusals, so the site checks in saveNew() are not
    // reached for them.
    void saveNew_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("siteName");
        QTest::addColumn<bool>("withPort");
        QTest::addColumn<QString>("message");

        QTest::newRow("new at a new site") << "CH-9" << "Harbour" << true << "Successfully saved charger: CH-9";
        QTest::newRow("new at a stored site") << "CH-9" << "North Yard" << true
                                              << "Successfully saved charger: CH-9";
        QTest::newRow("serial taken") << "CH-2" << "" << true
                                      << "Charger serial has been used for another charger. Please provide a "
                                         "unique one.";
        QTest::newRow("no port") << "CH-9" << "" << false
                                 << "Failed to save charger: CH-9 4: Invalid EvseCharger entry - There should be at "
                                    "least 1 port!";
    }

    void saveNew()
    {
        QFETCH(QString, serial);
        QFETCH(QString, siteName);
        QFETCH(bool, withPort);
        QFETCH(QString, message);
        const int sites = count("Site");
        open(QString());
        QTest::keyClicks(find<QLineEdit>("txtChargerSerial"), serial);
        auto* site = find<QLineEdit>("txtSiteName");
        QTest::keyClicks(site, siteName);
        // A stored name brings back the stored site through the restore mark.
        const bool storedSite = siteName == QLatin1String("North Yard");
        // Typing the stored name alone is not enough; the field's first action has to be triggered
        // to load that site.
        if (storedSite)
            site->actions().first()->trigger();
        if (withPort)
            perform(QStringLiteral("addPort"));
        pressSave();

        QCOMPARE(prompts->texts().last(), message);
        const bool saved = message.startsWith(QStringLiteral("Successfully"));
        QCOMPARE(dialog->result() == QDialog::Accepted, saved);
        if (!saved)
            return;
        const EvseCharger stored = db->getEvseCharger(serial);
        QCOMPARE(stored.modificationNum, 0);
        QCOMPARE(names(stored.ports), QStringList{"PORT1"});
        // The untouched default of 20 mA, divided by 1000.
        QCOMPARE(stored.chargerGfciRating, 0.02);
        QCOMPARE(stored.site.siteName, siteName);
        // A restored site is reused, so the table does not grow. The latitude, which was never
        // typed, proves that the stored site was taken and not a new one of the same name.
        QCOMPARE(count("Site") - sites, storedSite ? 0 : 1);
        if (storedSite)
            QCOMPARE(stored.site.siteLatitude, 45.1234567);
    }

    void saveWaitsBesideAnotherProgramsLock_data()
    {
        // The shared helper has to supply the columns "begin" and "duringQuestion" that the test
        // fetches.
        HeldSave::addRows();
    }

    // The save waits off the window's thread while another program holds
    // kelm.db, saying so, and lands the typed values (asking nothing again)
    // once it lets go.
    void saveWaitsBesideAnotherProgramsLock()
    {
        QFETCH(QByteArray, begin);
        QFETCH(bool, duringQuestion);
        open(QStringLiteral("CH-1"));
        perform(QStringLiteral("description"));
        // A changed description alone raises no question, so the rows that need one also delete a
        // port.
        if (duringQuestion) {
            perform(QStringLiteral("deleteFirstPort"));
            prompts->scriptValue(QStringLiteral("rewired"));
        }
        if (!HeldSave::press(dialog.get(), *prompts, userDb, begin, duringQuestion))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // A failed check inside a helper returns from that helper only, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompts->texts().last(), QStringLiteral("Successfully saved charger: CH-1"));
        const EvseCharger after = db->getEvseCharger(QStringLiteral("CH-1"));
        QCOMPARE(after.chargerDescription, QStringLiteral("new text"));
        QCOMPARE(after.insertedBy, QStringLiteral("editor"));
        if (duringQuestion) {
            QCOMPARE(names(after.ports), (QStringList{"PORT2", "PORT3"}));
            QCOMPARE(after.revReason, QStringLiteral("rewired"));
        }
    }

    // An editor whose reads met another program's lock says that it did
    // not read the whole charger.
    void readsBesideAnotherProgramsLock()
    {
        // Starts at a value no table can report, so a callback that never ran cannot pass for an
        // empty table.
        int rows = -1;
        const OpeningBesideLock::Answer answer = OpeningBesideLock::open(userDb, [&] {
            open(QStringLiteral("CH-1"));
            rows = table()->rowCount();
            return dialog->readWhole();
        });
        if (!answer.heldAtAll)
            QSKIP("python3 with sqlite3 cannot hold the database here");
        QVERIFY2(answer.as(false), qPrintable(answer.said()));
        // The port rows are still expected in full, although the popup reports an incomplete read.
        QCOMPARE(rows, 3);
    }

    void replaceTemporary_data()
    {
        // An empty serial leaves TMPCHARGER-9 in the field, and an empty port name leaves
        // TMP-PORT1. Each of the first two rows thus keeps one temporary name and must be refused.
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("portName"); // empty: kept
        QTest::addColumn<QString>("message");

        QTest::newRow("temporary serial") << "" << "PORT1"
                                          << "Failed to save charger: Please set a proper Charger Serial";
        QTest::newRow("temporary port") << "CH-77" << ""
                                        << "Failed to save charger: Please set a proper Port Name for TMP-PORT1";
        QTest::newRow("replaced") << "CH-77" << "PORT1" << "Successfully saved charger: CH-77";
    }

    // The real identity replaces the temporary charger and takes its results.
    void replaceTemporary()
    {
        QFETCH(QString, serial);
        QFETCH(QString, portName);
        QFETCH(QString, message);
        open(QStringLiteral("TMPCHARGER-9"));
        QVERIFY(!find<QLineEdit>("txtChargerSerial")->isReadOnly());
        find<QLineEdit>("txtChargerDescription")->setText(QStringLiteral("surveyed"));
        if (!serial.isEmpty()) {
            // Key clicks add to the text already there, so the temporary serial has to be cleared
            // first.
            find<QLineEdit>("txtChargerSerial")->clear();
            QTest::keyClicks(find<QLineEdit>("txtChargerSerial"), serial);
        }
        if (!portName.isEmpty())
            editPortRow(0, portName);
        pressSave();

        QCOMPARE(prompts->texts().last(), message);
        const bool saved = message.startsWith(QStringLiteral("Successfully"));
        QCOMPARE(dialog->result() == QDialog::Accepted, saved);
        // A key of 0 means that no charger was found. The comparison works both ways: after a save
        // the temporary charger must be gone, after a refusal it must still be there.
        QCOMPARE(db->getEvseCharger(QStringLiteral("TMPCHARGER-9")).recordKey == 0, saved);
        if (!saved)
            return;
        const EvseCharger replacement = db->getEvseCharger(serial);
        QCOMPARE(names(replacement.ports), QStringList{"PORT1"});
        const QVector<EvseSequenceResult> results = db->getEvseSequenceResultByChargerSerial(serial);
        QCOMPARE(results.size(), 1);
        // The result was seeded with the temporary charger's key, so it must have been moved to
        // the replacement's key and not just be found by serial.
        QCOMPARE(results.first().evseChargerKey, replacement.recordKey);
    }

    void portLimit()
    {
        open(QStringLiteral("CH-32"));
        // No answer is queued for the port editor here, so the refusal has to come before that
        // editor opens.
        QTest::mouseClick(find<QPushButton>("btnAddPort"), Qt::LeftButton);
        QCOMPARE(prompts->texts(), QStringList{"Cannot have more than 32 ports!"});
        QCOMPARE(table()->rowCount(), 32);

        deletePortRow(0);
        QCOMPARE(table()->rowCount(), 31);
        // After the deletion the selection is on the row that moved up into the gap.
        QCOMPARE(table()->selectedItems().value(0)->row(), 0);
        QCOMPARE(table()->getRowData(0).value(1), QStringLiteral("PORT2"));
        perform(QStringLiteral("addPort"));
        QCOMPARE(table()->rowCount(), 32);
        // The new port takes the free name, not one based on the count: 31 ports plus one would
        // give PORT32, which is still in use.
        QCOMPARE(table()->getRowData(31).value(1), QStringLiteral("PORT1"));
    }

private:
    // Uses show() and not exec(), so control returns to the test, which can then act on the open
    // popup.
    void open(const QString& serial)
    {
        dialog = std::make_unique<u_EditEvseChargerPopup>(prefs, serial, nullptr);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Presses SAVE and waits for the save.
    void pressSave()
    {
        auto* button = find<QPushButton>("btnSave");
        QTest::mouseClick(button, Qt::LeftButton);
        // The save may go on after the click returns, so the re-enabled button serves as the sign
        // that it has ended. Waiting also keeps events running. A timeout only warns, leaving the
        // failure to the caller's own checks.
        if (!QTest::qWaitFor([button] { return button->isEnabled(); }, 15000))
            qWarning("the save still waits");
    }

    // Ends the program when the widget is missing, so callers can use the result without a null
    // check. The type must be the widget's class or a base of it.
    template <typename T>
    T* find(const char* name)
    {
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    u_CustomTableWidget* table() { return dialog->findChild<u_CustomTableWidget*>(); }

    // Counts all rows of the table, superseded revisions included. The name goes into the SQL text
    // as it is, so pass fixed table names only.
    int count(const char* tableName)
    {
        KeyValueArray rows;
        db->querySqlite3(QStringLiteral("SELECT COUNT(*) AS n FROM ") + QString::fromLatin1(tableName), &rows);
        return rows.value(0).value(QStringLiteral("n")).toInt();
    }

    // Answers the port editor the next exec() opens.
    void answerPortEditor(const QString& name)
    {
        // A zero timer fires once an event loop runs again, which is the one inside the editor's
        // exec(). Call this before the click that opens the editor, as that click does not return
        // until the editor closes.
        QTimer::singleShot(0, this, [name] {
            auto* popup = qobject_cast<u_EditEvsePortPopup*>(QApplication::activeModalWidget());
            if (!popup)
                return;
            auto* field = popup->findChild<QLineEdit*>(QStringLiteral("txtPortID"));
            // A null name keeps the name the editor proposes; a merely empty one would clear the
            // field.
            if (!name.isNull()) {
                field->clear();
                QTest::keyClicks(field, name);
            }
            QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
            // An editor that refused the name would stay open and block the test forever, so it is
            // closed by force.
            if (popup->isVisible())
                popup->reject();
        });
    }

    void openPortMenu(int row, const QString& entry)
    {
        u_CustomTableWidget* t = table();
        // The table's page has to be showing, because the cell position and the click below depend
        // on the laid-out table.
        find<QPushButton>("btnPortsInfo")->click();
        const QPoint at = t->visualRect(t->model()->index(row, 1)).center();
        // Selects the row first, as a user's click would; the menu event is then sent to the same
        // point in viewport coordinates.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at);
        QApplication::sendEvent(t->viewport(), &event);
        auto* menu = dialog->findChild<QMenu*>();
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            // For "Edit" this call returns only after the port editor has closed, so its answer
            // must already be queued.
            if (action->text() == entry)
                action->trigger();
        }
        menu->hide();
        // Carries out pending deleteLater() calls now. A menu still waiting for deletion could
        // otherwise be the one findChild() returns next time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void deletePortRow(int row) { openPortMenu(row, QStringLiteral("Delete")); }

    void editPortRow(int row, const QString& name)
    {
        answerPortEditor(name);
        openPortMenu(row, QStringLiteral("Edit"));
    }

    // A name without a branch changes nothing, which the "none" row of saveStored_data() relies
    // on.
    void perform(const QString& action)
    {
        if (action == QLatin1String("description")) {
            find<QLineEdit>("txtChargerDescription")->setText(QStringLiteral("new text"));
        } else if (action == QLatin1String("rating")) {
            find<QDoubleSpinBox>("spbxGfciRating")->setValue(15.0);
        } else if (action == QLatin1String("city")) {
            find<QLineEdit>("txtCity")->setText(QStringLiteral("Eugene"));
        } else if (action == QLatin1String("badGps")) {
            find<QLineEdit>("txtGPS")->setText(QStringLiteral("45.5"));
        } else if (action == QLatin1String("deleteFirstPort")) {
            deletePortRow(0);
        } else if (action == QLatin1String("renameSecondPort")) {
            editPortRow(1, QStringLiteral("BAY-2"));
        } else if (action == QLatin1String("addPort")) {
            // The null string accepts the proposed name, for example PORT4 beside PORT1 to PORT3.
            answerPortEditor(QString());
            find<QPushButton>("btnPortsInfo")->click();
            QTest::mouseClick(find<QPushButton>("btnAddPort"), Qt::LeftButton);
        }
    }

    TemplateDatabaseCopies copies;
    QString userDb;
    KelmPreferences prefs;
    std::unique_ptr<DatabaseHandle> db;
    std::unique_ptr<PromptsWithHook> prompts;
    // Declared last so that it is destroyed first, in the same order as in cleanup().
    std::unique_ptr<u_EditEvseChargerPopup> dialog;
};

KELM_TEST_MAIN_IMPL(QApplication, TestEvseCharger)
#include "tst_evsecharger.moc"
