/*
 * Runs SiteSection on a page of plain widgets against real database files. A template holding one
 * site and two location codes is prepared once, and each test row opens its own copy, so changes
 * do not leak from one row to the next. populateSiteInfo carries a record into the widgets and
 * getSiteFromFields carries the widgets back into a record; many tests make that round trip. The
 * location code tests click a button, let the scripted prompts answer, then compare the combo box
 * with the database.
 */
#include "database/DatabaseHandle.h"
#include "records/LocationCodeLibrary.h"
#include "records/Site.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/database/SiteSection.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {
// The site page of an editor: the section's widgets with the editor's slot
// connections.
struct SitePage
{
    // Parent of every widget and of the section, which it deletes with itself. The pointers in w
    // and section own nothing.
    QWidget dialog;
    SiteSectionWidgets w;
    SiteSection* section = nullptr;

    // The widgets must exist before the section receives them. The connections are made before
    // fillChoices(), so that index changes during filling can already reach the section.
    SitePage(DatabaseHandle& db, SiteSection::Editor editor)
    {
        w.txtSiteName = new QLineEdit(&dialog);
        w.txtAddress1 = new QLineEdit(&dialog);
        w.txtAddress2 = new QLineEdit(&dialog);
        w.txtCity = new QLineEdit(&dialog);
        w.cmbStateProvince = new QComboBox(&dialog);
        w.txtZipCode = new QLineEdit(&dialog);
        w.cmbCountry = new QComboBox(&dialog);
        w.txtSiteDescription = new QLineEdit(&dialog);
        w.txtGPS = new QLineEdit(&dialog);
        w.cmbLocationCode = new QComboBox(&dialog);
        w.btnAddLocationCode = new QPushButton(&dialog);
        w.btnEditLocationCode = new QPushButton(&dialog);
        w.btnDeleteLocationCode = new QPushButton(&dialog);
        section = new SiteSection(w, db, QStringLiteral("tester"), editor, &dialog);
        QObject::connect(w.txtSiteName, &QLineEdit::textChanged, section, &SiteSection::siteNameChanged);
        QObject::connect(w.txtGPS, &QLineEdit::textChanged, section, &SiteSection::gpsChanged);
        // QOverload picks the int version of the signal where a QString one exists too. An index
        // of -1 gives an empty country name. The lambda holds this, so the page must stay where it
        // was built.
        QObject::connect(w.cmbCountry, QOverload<int>::of(&QComboBox::currentIndexChanged), section,
                         [this](int index) { section->countryChanged(w.cmbCountry->itemText(index)); });
        // textActivated is emitted for a choice made by the user, not for setCurrentIndex(). Tests
        // that select a code through choose() therefore do not run locationCodeActivated.
        QObject::connect(w.cmbLocationCode, &QComboBox::textActivated, section, &SiteSection::locationCodeActivated);
        QObject::connect(w.btnAddLocationCode, &QPushButton::clicked, section, &SiteSection::addLocationCode);
        QObject::connect(w.btnEditLocationCode, &QPushButton::clicked, section, &SiteSection::editLocationCode);
        QObject::connect(w.btnDeleteLocationCode, &QPushButton::clicked, section, &SiteSection::deleteLocationCode);
        section->fillChoices();
        section->addNameCompletion();
    }

    QStringList codes() const
    {
        // Lists the entries in box order, including the leading "---" that stands for no code.
        QStringList list;
        for (int i = 0; i < w.cmbLocationCode->count(); ++i)
            list << w.cmbLocationCode->itemText(i);
        return list;
    }
    // Selects without emitting textActivated, so tests enable the edit or delete button themselves
    // afterwards. A code that is not listed gives index -1 and clears the selection.
    void choose(const QString& code)
    {
        w.cmbLocationCode->setCurrentIndex(w.cmbLocationCode->findText(code));
    }
};

// Each call generates a new record key and insertion time, so two results are not the same record;
// the site in the template has a key of its own. The country is not set here and keeps the default
// of Site.
Site storedSite()
{
    Site site;
    site.recordKey = DatabaseHandle::generateRecordKey();
    site.insertedBy = QStringLiteral("seed");
    site.insertedDateTime = QDateTime::currentDateTime().addDays(-1);
    site.siteName = QStringLiteral("North Yard");
    site.siteAddress = QStringLiteral("12 Grid Road");
    site.siteCity = QStringLiteral("Salem");
    site.siteState = QStringLiteral("OR");
    site.siteZipCode = QStringLiteral("97301");
    site.siteDescription = QStringLiteral("Substation");
    site.siteLatitude = 45.1234567;
    site.siteLongitude = -122.7654321;
    site.siteLocationCode = QStringLiteral("LC-1");
    return site;
}

LocationCodeLibrary codeEntry(const QString& code)
{
    LocationCodeLibrary entry;
    entry.recordKey = DatabaseHandle::generateRecordKey();
    entry.insertedBy = QStringLiteral("seed");
    entry.insertedDateTime = QDateTime::currentDateTime().addDays(-1);
    entry.locationCode = code;
    return entry;
}
} // namespace

class TestSiteSection : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before all tests. The callback reports success only if all three inserts return
    // error code 0; the && chain stops at the first failure, and QVERIFY then fails the setup.
    void initTestCase()
    {
        QVERIFY(copies.prepare([](DatabaseHandle& db) {
            return db.querySqlite3(DatabaseHandle::genInsertQuery(storedSite()), nullptr).errorCode == 0
                   && db.saveLocationCodeLibrary(codeEntry(QStringLiteral("LC-1"))).errorCode == 0
                   && db.saveLocationCodeLibrary(codeEntry(QStringLiteral("LC-2"))).errorCode == 0;
        }));
    }

    // Runs before every test function and again for every data row, so each row starts with North
    // Yard, LC-1 and LC-2 in a fresh file.
    void init()
    {
        const QString path = copies.nextCopy();
        QVERIFY(!path.isEmpty());
        db = std::make_unique<DatabaseHandle>(path);
        prompts = std::make_unique<ScriptedPromptService>();
    }

    // Releases in the reverse order of init(). The page is a local of the test function, so it is
    // already gone when the database closes.
    void cleanup()
    {
        prompts.reset();
        db.reset();
    }

    void storedSiteReadsBackUnchanged_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("shown");
        // The field shows eight decimals, so 45.1234567 gains a trailing zero.
        QTest::newRow("seven decimals") << 45.1234567 << -122.7654321 << "45.12345670, -122.76543210";
        // Rounding to eight decimals loses digits: 45.123456789012 shows as 45.12345679 and the
        // tiny longitude as -0.00000000. Parsing the text back could not give the original
        // numbers.
        QTest::newRow("more than the field shows") << 45.123456789012 << -0.000000001 << "45.12345679, -0.00000000";
    }

    // A stored site shown and read back unchanged is the stored site: its
    // position keeps every digit, so a save finds nothing new.
    void storedSiteReadsBackUnchanged()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        SitePage page(*db, SiteSection::Editor::Charger);
        Site stored = db->getSite(QStringLiteral("North Yard"));
        QVERIFY(stored.recordKey != 0);
        // The position is replaced in memory only; the database row keeps its own.
        stored.siteLatitude = latitude;
        stored.siteLongitude = longitude;
        page.section->populateSiteInfo(stored);
        QTEST(page.w.txtGPS->text(), "shown");
        QVERIFY(page.w.txtGPS->actions().isEmpty());

        Site read;
        QCOMPARE(page.section->getSiteFromFields(read).errorCode, 0);
        // The section does not fill in the key and the insertion data, so they are copied over
        // before the records are compared as a whole.
        read.recordKey = stored.recordKey;
        read.insertedBy = stored.insertedBy;
        read.insertedDateTime = stored.insertedDateTime;
        // QCOMPARE allows doubles a relative difference of about 1e-12. A latitude reread as
        // 45.12345679 is about 1e-9 away from 45.123456789012 and would fail.
        QCOMPARE(read.siteLatitude, latitude);
        QCOMPARE(read.siteLongitude, longitude);
        QVERIFY(read == stored);
    }

    void gpsText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");

        QTest::newRow("one number") << "45.5" << false << 0.0 << 0.0;
        QTest::newRow("latitude out of range") << "95, 10" << false << 0.0 << 0.0;
        // Longitude may reach 180 either way and latitude 90, so 181 is just outside.
        QTest::newRow("longitude out of range") << "45, 181" << false << 0.0 << 0.0;
        QTest::newRow("not numbers") << "north, west" << false << 0.0 << 0.0;
        QTest::newRow("typed position") << " 45.1234567 , -122.7654321 " << true << 45.1234567 << -122.7654321;
        // The limits themselves are valid positions.
        QTest::newRow("limits") << "-90, 180" << true << -90.0 << 180.0;
        // An empty field is no error; it reads as 0, 0.
        QTest::newRow("empty") << "" << true << 0.0 << 0.0;
    }

    // An invalid position is marked while typing and refuses the read, naming
    // the field, instead of becoming 0, 0.
    void gpsText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        SitePage page(*db, SiteSection::Editor::MeterSite);
        // Loads a real position first. The empty row then shows that clearing the field gives 0, 0
        // and does not fall back to the stored 45.1234567, -122.7654321.
        page.section->populateSiteInfo(db->getSite(QStringLiteral("North Yard")));
        page.w.txtGPS->setText(typed);

        // Mark and tooltip go together: both are present for a refused text and both absent for an
        // accepted one.
        QCOMPARE(page.w.txtGPS->actions().isEmpty(), accepted);
        QCOMPARE(page.w.txtGPS->toolTip().isEmpty(), accepted);
        Site read;
        const ErrorCodeString result = page.section->getSiteFromFields(read);
        QCOMPARE(result.errorCode == 0, accepted);
        if (!accepted) {
            QVERIFY2(result.errorString.startsWith(QStringLiteral("GPS:")), qPrintable(result.errorString));
            return;
        }
        QTEST(read.siteLatitude, "latitude");
        QTEST(read.siteLongitude, "longitude");
    }

    // Values the boxes do not list are added, so that a save keeps them; the
    // state is looked up among the states of the site's own country.
    void unlistedValuesSurvive_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("firstState");

        QTest::newRow("listed") << "Canada" << "ON" << "LC-2" << "AB";
        // XX is no listed state of Canada. It must be added without displacing AB as the first
        // entry.
        QTest::newRow("unlisted state") << "Canada" << "XX" << "LC-2" << "AB";
        // An unlisted country has no states of its own; the list starts with AL, the same as for
        // the United States.
        QTest::newRow("unlisted country") << "Atlantis" << "AT" << "LC-1" << "AL";
        // The site still names a code that the library does not contain.
        QTest::newRow("deleted code") << "United States" << "OR" << "GONE" << "AL";
        QTest::newRow("no code") << "United States" << "OR" << "" << "AL";
    }

    void unlistedValuesSurvive()
    {
        QFETCH(QString, country);
        QFETCH(QString, state);
        QFETCH(QString, code);
        QFETCH(QString, firstState);
        SitePage page(*db, SiteSection::Editor::Charger);
        Site site = storedSite();
        site.siteCountry = country;
        site.siteState = state;
        site.siteLocationCode = code;
        page.section->populateSiteInfo(site);

        // The first entry tells which country's states were loaded, whichever state is selected.
        QCOMPARE(page.w.cmbStateProvince->itemText(0), firstState);
        // Editing depends on whether the site has a code, not on whether the library lists it:
        // GONE enables the button, an empty code disables it.
        QCOMPARE(page.w.btnEditLocationCode->isEnabled(), !code.isEmpty());
        Site read;
        QCOMPARE(page.section->getSiteFromFields(read).errorCode, 0);
        QCOMPARE(read.siteCountry, country);
        QCOMPARE(read.siteState, state);
        // Without a code the result must be an empty string, not the "---" shown in the box.
        QCOMPARE(read.siteLocationCode, code);
    }

    void countryReloadsStates()
    {
        SitePage page(*db, SiteSection::Editor::Charger);
        // Disabled beforehand to show that a change of country enables the box as well as
        // refilling it.
        page.w.cmbStateProvince->setEnabled(false);
        // Selecting by program emits currentIndexChanged, which the page forwards to
        // countryChanged.
        page.w.cmbCountry->setCurrentText(QStringLiteral("Mexico"));
        QVERIFY(page.w.cmbStateProvince->count() > 0);
        QCOMPARE(page.w.cmbStateProvince->currentIndex(), 0);
        QVERIFY(page.w.cmbStateProvince->isEnabled());
    }

    void emptyNameLocksTheFields_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<bool>("locksLocationCodes");
        // The site editor keeps the location code controls usable without a site name, while the
        // charger editor locks them with the other fields.
        QTest::newRow("meter site") << int(SiteSection::Editor::MeterSite) << false;
        QTest::newRow("charger") << int(SiteSection::Editor::Charger) << true;
    }

    void emptyNameLocksTheFields()
    {
        QFETCH(int, editor);
        QFETCH(bool, locksLocationCodes);
        SitePage page(*db, SiteSection::Editor(editor));
        page.section->populateSiteInfo(storedSite());
        // Spaces alone count as an empty name.
        page.w.txtSiteName->setText(QStringLiteral("  "));

        QVERIFY(page.w.txtAddress1->isReadOnly());
        QVERIFY(page.w.txtGPS->isReadOnly());
        // Locking makes the address read-only but does not erase it, so the text is still there if
        // a name is typed again.
        QCOMPARE(page.w.txtAddress1->text(), QStringLiteral("12 Grid Road"));
        QVERIFY(!page.w.cmbCountry->isEnabled());
        QVERIFY(!page.w.cmbStateProvince->isEnabled());
        QCOMPARE(!page.w.btnAddLocationCode->isEnabled(), locksLocationCodes);
        QCOMPARE(!page.w.cmbLocationCode->isEnabled(), locksLocationCodes);

        Site read;
        // With a blank name the read succeeds and returns a default Site, although the address is
        // still on screen. A caller has to expect an empty record here, not an error.
        QCOMPARE(page.section->getSiteFromFields(read).errorCode, 0);
        QVERIFY(read == Site());

        // East is not stored in the database; a non-blank name is enough to unlock the fields.
        page.w.txtSiteName->setText(QStringLiteral("East"));
        QVERIFY(!page.w.txtAddress1->isReadOnly());
        QVERIFY(page.w.cmbCountry->isEnabled());
        QVERIFY(page.w.btnAddLocationCode->isEnabled());
    }

    // The restore action shows for a stored name (exact case) and brings back
    // the stored address and position, not the location code.
    void restoreStoredSite()
    {
        SitePage page(*db, SiteSection::Editor::MeterSite);
        QAction* restore = page.section->restoreAction();
        QCOMPARE(page.w.txtSiteName->actions().value(0), restore);
        // The page opens with an empty name, for which there is nothing to restore.
        QVERIFY(!restore->isVisible());

        page.w.txtSiteName->setText(QStringLiteral("north yard"));
        QVERIFY(!restore->isVisible());
        // Triggered by program although hidden. The name matches no stored site in exact case, so
        // the address must stay empty.
        restore->trigger();
        QVERIFY(page.w.txtAddress1->text().isEmpty());

        page.w.txtSiteName->setText(QStringLiteral("North Yard"));
        QVERIFY(restore->isVisible());
        // Code, position and country are set to differ from the stored site, so that the checks
        // after the trigger show which of them are replaced and which is kept.
        page.choose(QStringLiteral("LC-2"));
        page.w.txtGPS->setText(QStringLiteral("1, 2"));
        page.w.cmbCountry->setCurrentText(QStringLiteral("Canada"));
        restore->trigger();
        QCOMPARE(page.w.txtAddress1->text(), QStringLiteral("12 Grid Road"));
        QCOMPARE(page.w.cmbCountry->currentText(), QStringLiteral("United States"));
        QCOMPARE(page.w.cmbStateProvince->currentText(), QStringLiteral("OR"));
        QCOMPARE(page.w.cmbLocationCode->currentText(), QStringLiteral("LC-2"));
        Site read;
        QCOMPARE(page.section->getSiteFromFields(read).errorCode, 0);
        // The latitude is the stored one and no longer the 1 typed above.
        QCOMPARE(read.siteLatitude, 45.1234567);
    }

    void addLocationCode_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("codes");

        const QString exists = QStringLiteral("Location code already exists");
        QTest::newRow("trimmed") << "  LC-9 " << "" << "LC-9" << QStringList{"---", "LC-1", "LC-2", "LC-9"};
        // Codes are compared with case, so lc-1 is new beside LC-1. It is listed last, after the
        // upper-case codes.
        QTest::newRow("other case") << "lc-1" << "" << "lc-1" << QStringList{"---", "LC-1", "LC-2", "lc-1"};
        // A duplicate is refused with a warning, and both the list and the selection stay as they
        // were.
        QTest::newRow("existing") << "LC-1" << exists << "---" << QStringList{"---", "LC-1", "LC-2"};
        // "---" is the entry for no code, so a real code of that name could not be told apart from
        // it.
        QTest::newRow("dashes") << "---" << "Invalid location code \"---\"" << "---"
                                << QStringList{"---", "LC-1", "LC-2"};
        // A blank reply is dropped without a warning, and nothing changes.
        QTest::newRow("blank") << "   " << "" << "---" << QStringList{"---", "LC-1", "LC-2"};
    }

    void addLocationCode()
    {
        QFETCH(QString, reply);
        QFETCH(QString, warning);
        QFETCH(QString, selected);
        QFETCH(QStringList, codes);
        SitePage page(*db, SiteSection::Editor::Charger);
        // The reply is queued before the click, because the click runs addLocationCode and its
        // prompt before returning.
        prompts->scriptValue(reply);
        QTest::mouseClick(page.w.btnAddLocationCode, Qt::LeftButton);

        // value(0) returns an empty question when none was asked, so the comparison fails cleanly
        // where at(0) would stop the program.
        QCOMPARE(prompts->questions().value(0).text, QStringLiteral("Enter new location code"));
        QCOMPARE(prompts->questions().value(0).title, QStringLiteral("KELM"));
        // The input prompt counts as one question, and a warning adds a second.
        QCOMPARE(prompts->questions().size(), warning.isEmpty() ? 1 : 2);
        if (!warning.isEmpty()) {
            QCOMPARE(prompts->questions().at(1).kind, PromptQuestion::Kind::Warning);
            // The title follows the editor: this one belongs to the charger editor, while the site
            // editor used in editLocationCode() has "Site Management".
            QCOMPARE(prompts->questions().at(1).title, QStringLiteral("Charger Management"));
            QCOMPARE(prompts->questions().at(1).text, warning);
        }
        QCOMPARE(page.codes(), codes);
        // The library does not hold the "---" entry, so mid(1) drops it from the expected list.
        QCOMPARE(db->getAllLocationCodeLibraries(), codes.mid(1));
        QCOMPARE(page.w.cmbLocationCode->currentText(), selected);
    }

    void editLocationCode_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("selected");

        // The reply is trimmed and LC-1 is replaced, leaving LC-2 and LC-7.
        QTest::newRow("renamed") << " LC-7 " << "" << QStringList{"LC-2", "LC-7"} << "LC-7";
        // Entering the current code again changes nothing and is not reported as a duplicate.
        QTest::newRow("same") << "LC-1" << "" << QStringList{"LC-1", "LC-2"} << "LC-1";
        QTest::newRow("taken") << "LC-2" << "Location code already exists" << QStringList{"LC-1", "LC-2"} << "LC-1";
        // The new entry cannot be stored: the old one stays current.
        QTest::newRow("insert fails") << "BAD" << "Failed to update location code: " << QStringList{"LC-1", "LC-2"}
                                      << "LC-1";
    }

    void editLocationCode()
    {
        QFETCH(QString, reply);
        QFETCH(QString, warning);
        QFETCH(QStringList, codes);
        QFETCH(QString, selected);
        // Makes the database refuse the code BAD on insert, which forces a failure after the reply
        // has been accepted. The trigger lives in this row's copy of the database, so other tests
        // do not see it.
        QCOMPARE(db->querySqlite3(QStringLiteral("CREATE TRIGGER refuseBad BEFORE INSERT ON LocationCodeLibrary "
                                                 "WHEN NEW.locationCode = 'BAD' BEGIN SELECT RAISE(ABORT, 'refused'); "
                                                 "END;"),
                                  nullptr)
                     .errorCode,
                 0);
        SitePage page(*db, SiteSection::Editor::MeterSite);
        page.choose(QStringLiteral("LC-1"));
        // choose() does not emit textActivated, so the button is enabled by hand; a disabled
        // button would ignore the click.
        page.w.btnEditLocationCode->setEnabled(true);
        prompts->scriptValue(reply);
        QTest::mouseClick(page.w.btnEditLocationCode, Qt::LeftButton);

        QCOMPARE(prompts->questions().size(), warning.isEmpty() ? 1 : 2);
        if (!warning.isEmpty()) {
            QCOMPARE(prompts->questions().at(1).title, QStringLiteral("Site Management"));
            // Only the beginning is compared, because the message for a failed insert ends with a
            // colon and a space, after which further detail may follow.
            QVERIFY2(prompts->questions().at(1).text.startsWith(warning), qPrintable(prompts->questions().at(1).text));
        }
        QCOMPARE(db->getAllLocationCodeLibraries(), codes);
        QCOMPARE(page.w.cmbLocationCode->currentText(), selected);
    }

    void deleteLocationCode()
    {
        SitePage page(*db, SiteSection::Editor::Charger);
        // No code has been chosen yet. The button is enabled by hand so that the click gets
        // through, and the library must still keep both codes.
        page.w.btnDeleteLocationCode->setEnabled(true);
        QTest::mouseClick(page.w.btnDeleteLocationCode, Qt::LeftButton);
        QCOMPARE(db->getAllLocationCodeLibraries(), (QStringList{"LC-1", "LC-2"}));

        page.choose(QStringLiteral("LC-2"));
        QTest::mouseClick(page.w.btnDeleteLocationCode, Qt::LeftButton);
        QCOMPARE(db->getAllLocationCodeLibraries(), QStringList{"LC-1"});
        QCOMPARE(page.codes(), (QStringList{"---", "LC-1"}));
        // Once the selected code is deleted, the box falls back to "---".
        QCOMPARE(page.w.cmbLocationCode->currentIndex(), 0);
        QVERIFY(page.w.btnDeleteLocationCode->isEnabled());
        // Deleting asks for no confirmation and gives no warning, neither for "---" nor for a real
        // code.
        QVERIFY(prompts->questions().isEmpty());
    }

private:
    // Declared first and so destroyed last, after the database handle opened on one of its copies.
    TemplateDatabaseCopies copies;
    std::unique_ptr<DatabaseHandle> db;
    std::unique_ptr<ScriptedPromptService> prompts;
};

KELM_TEST_MAIN_IMPL(QApplication, TestSiteSection)
#include "tst_sitesection.moc"
