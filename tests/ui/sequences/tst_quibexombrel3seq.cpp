/*
 * Runs the same checks on the Quibex and the Ombrel3 sequence editor against a test database. A
 * SequenceEditorDriver describes what differs between the two, such as how to open the editor, its
 * default and fixture rows and its messages, and most tests take the family name from a data row
 * and look the driver up. A typical test seeds the stored sequences, opens the editor, works its
 * buttons and fields, saves, and then compares the rows, the recorded prompts and the database.
 * Wizards opened on the way are answered by scripts that must be registered before the click.
 */
#include "SequenceEditorDrivers.h"

#include "app/KelmPreferences_1_0_3.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/NextModalDialog.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/devices/u_SeqTestItem.h"
#include "ui/sequences/Ombrel3TestTargets.h"
#include "ui/sequences/u_EditOmbrel3Seq.h"
#include "ui/sequences/u_EditQuibexSeq.h"
#include "ui/sequences/u_Ombrel3TestSetup.h"
#include "ui/wizards/u_QuibexTestSetup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace {

// A fixed UTC time, so the stored fixtures are the same in every run and time zone.
const QDateTime t0(QDate(2024, 3, 4), QTime(5, 6, 7), Qt::UTC);
const QString fixtureName = QStringLiteral("Fixture");
const QString otherName = QStringLiteral("Other");
const QString wye = QStringLiteral("4-Wire, Wye");

// A stored Ombrel3 test with a tag the rows must not show.
TestSetup ratio(double target, const QString& burden, int iterations, int index)
{
    TestSetup t;
    t.testType = TestSetup::Ombrel3RatioAndBurden;
    t.xfrmTargetSec = target;
    t.xfrmTargetBurden = burden;
    t.testIterations = iterations;
    t.testIndex = index;
    t.mtTag = QStringLiteral("stale");
    return t;
}

TestSetup demag(int iterations, int index)
{
    // Target and burden stay at their defaults, since the title of a demagnetization uses only its
    // iterations.
    TestSetup t;
    t.testType = TestSetup::Ombrel3Demagnetization;
    t.testIterations = iterations;
    t.testIndex = index;
    t.mtTag = QStringLiteral("stale");
    return t;
}

// Builds one description per editor, stored under its family name. A new family needs an entry
// here and its name in families.
QMap<QString, SequenceEditorDriver> makeDrivers()
{
    QMap<QString, SequenceEditorDriver> all;

    SequenceEditorDriver quibex;
    quibex.family = QStringLiteral("quibex");
    quibex.deviceType = Sequence::Quibex;
    // The editor is created on the heap without a parent, so no parent widget will delete it.
    quibex.open = [](const QString& name) { return new u_EditQuibexSeq(editorPreferences(), name, nullptr); };
    quibex.serviceCombo = QStringLiteral("cmbService");
    quibex.defaultRows = QStringList{"FL ACC", "LL ACC", "PF ACC", "RFL ACC", "RLL ACC"};
    quibex.fixtureService = wye;
    quibex.fixtureTests = [] {
        // The indices 7, 0 and 3 are out of order and have gaps on purpose. The editor has to sort
        // by them, which gives FL (0), ADV (3), LL (7) as in fixtureRows.
        return QVector<TestSetup>{meterAccuracy("LL", 7), meterAccuracy("FL", 0), advAccuracy(wye, 3)};
    };
    quibex.fixtureRows = QStringList{"FL ACC", "ADV ACC", "LL ACC"};
    // The advanced test is made for the 4-wire wye service, so this service marks exactly that
    // row, which is row 1 after sorting.
    quibex.refusingService = QStringLiteral("2-Wire, 1 Ph");
    quibex.markedRow = 1;
    quibex.saveFailed = QStringLiteral("Failed to saved sequence: ");
    quibex.saved = QStringLiteral("Successfully saved sequence [");
    all.insert(quibex.family, quibex);

    SequenceEditorDriver ombrel3;
    ombrel3.family = QStringLiteral("ombrel3");
    ombrel3.deviceType = Sequence::Ombrel3;
    ombrel3.open = [](const QString& name) { return new u_EditOmbrel3Seq(editorPreferences(), name, nullptr); };
    ombrel3.defaultRows = QStringList{"5A @E-0.04 x1"};
    // The service combo, the refusing service and the marked row are not set for this family; the
    // tests that use them run with the quibex driver only.
    ombrel3.fixtureService = QStringLiteral("Universal");
    ombrel3.fixtureTests = [] {
        // Sorted by index these become DEMAG (0), 2.5A (3) and FL (7), with titles made from the
        // fields in place of the "stale" tag.
        return QVector<TestSetup>{ratio(-1.0, "B-0.5", 1, 7), demag(3, 0), ratio(2.5, "E-0.2", 2, 3)};
    };
    ombrel3.fixtureRows = QStringList{"DEMAG x3", "2.5A @E-0.2 x2", "FL @B-0.5 x1"};
    ombrel3.saveFailed = QStringLiteral("Failed to saved sequence: ");
    ombrel3.saved = QStringLiteral("Successfully saved sequence [");
    all.insert(ombrel3.family, ombrel3);
    return all;
}

const SequenceEditorDriver& driver(const QString& family)
{
    // Built on the first call and kept until the program ends, so the returned references stay
    // valid. The lookup has no fallback: family must be a key that makeDrivers inserts.
    static const QMap<QString, SequenceEditorDriver> all = makeDrivers();
    return *all.find(family);
}

// Each name must match a driver's key, since it is passed on to driver().
const QStringList families{QStringLiteral("quibex"), QStringLiteral("ombrel3")};

void addFamilyRows()
{
    // Gives a test one row per family, named after it, so a failure tells which editor broke.
    QTest::addColumn<QString>("family");
    for (const QString& f : families)
        QTest::newRow(qPrintable(f)) << f;
}

// A stored Ombrel3 test keeps no tag: its title comes from its fields.
QString storedKey(const TestSetup& t)
{
    // Quibex tests are compared by rowKey, as their stored tag is meaningful; for Ombrel3 the
    // title is worked out again from the stored fields.
    return TestSetup::isOmbrel3Test(t.testType) ? Ombrel3TestTargets::rowTag(t) : rowKey(t);
}

void expectWizard(NextModalDialog& next, const SequenceEditorDriver& d, std::function<void(QDialog*)> script)
{
    // expect needs the wizard's class at compile time, hence the branch; each lambda then hands
    // the wizard on as a plain QDialog. The script is captured by value because it runs later,
    // when the dialog opens, after this function has returned. Call this before the click that
    // opens the wizard.
    if (d.deviceType == Sequence::Quibex)
        next.expect<u_QuibexTestSetup>([script](u_QuibexTestSetup* w) { script(w); });
    else
        next.expect<u_Ombrel3TestSetup>([script](u_Ombrel3TestSetup* w) { script(w); });
}

} // namespace

// QObject has to stand first in the base list, as moc requires for classes with several bases.
class TestQuibexOmbrel3Seq : public QObject, SequenceEditorFixture
{
    Q_OBJECT

    void store(Sequence s)
    {
        // Error code 0 means the sequence was saved. On failure QCOMPARE returns from this helper
        // only, so the test goes on and fails at its later checks.
        DatabaseHandle db(editorDbPath());
        QCOMPARE(db.saveSequence(s).errorCode, 0);
    }

    // Stores two sequences: Fixture, which the tests open, and Other, five seconds newer, which
    // serves as the name that is already taken. The tolerance applies to Fixture alone.
    void seedFamily(const SequenceEditorDriver& d, double tolerance = 0.75)
    {
        Sequence s = storedSequence(d, fixtureName, t0);
        s.tolerance = tolerance;
        store(s);
        store(storedSequence(d, otherName, t0.addSecs(5)));
    }

private slots:
    // Qt Test calls initTestCase once, but init and cleanup around every data row, so each family
    // starts with its own freshDatabase call and no row works on what another one saved.
    void initTestCase() { makeTemplate(); }
    void init() { freshDatabase(); }
    void cleanup() { closeEditor(); }

    void newSequence_data() { addFamilyRows(); }
    void newSequence()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        // An empty name opens the editor on a new sequence.
        QDialog* e = openEditor(d, QString());
        checkRowInvariant(e, d.defaultRows);
        auto* name = e->findChild<QLineEdit*>(QStringLiteral("txtSeqName"));
        QCOMPARE(name->text(), QStringLiteral("SEQUENCE NAME"));
        // The whole placeholder is selected, so the first key typed replaces it.
        QCOMPARE(name->selectedText(), QStringLiteral("SEQUENCE NAME"));
        // The service and tolerance boxes are looked up for Quibex only; findChild's result is
        // used without a null check.
        if (d.deviceType == Sequence::Quibex) {
            QCOMPARE(e->findChild<QComboBox*>(QStringLiteral("cmbService"))->currentText(),
                     QStringLiteral("Universal"));
            QCOMPARE(e->findChild<QDoubleSpinBox*>(QStringLiteral("spnTolerance"))->value(), 0.5);
        }

        typeName(e, QStringLiteral("Brand new"));
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(prompts->texts(), QStringList{d.saved + "Brand new]"});
        // Read through a new handle, so the checks see what is in the database and not what the
        // editor holds. A record key of 0 would mean that no sequence was found.
        const Sequence saved = DatabaseHandle(editorDbPath()).getSequence(QStringLiteral("Brand new"), d.deviceType);
        QVERIFY(saved.recordKey != 0);
        QCOMPARE(saved.service, QStringLiteral("Universal"));
        // The shown 0.5 for a Quibex sequence; the meter's own for Ombrel3.
        QCOMPARE(saved.tolerance, d.deviceType == Sequence::Quibex ? 0.5 : -1.0);
        // Collects the titles in stored order, so the comparison at the end covers the order of
        // the tests as well as their content.
        QStringList keys;
        for (const TestSetup& t : saved.setups) {
            keys.append(storedKey(t));
            QVERIFY(t.recordKey != 0);
            QCOMPARE(t.sequenceKey, saved.recordKey);
        }
        QCOMPARE(keys, d.defaultRows);
    }

    // A name no stored sequence has opens a new sequence with that name.
    void unknownNameOpensNew_data() { addFamilyRows(); }
    void unknownNameOpensNew()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        QDialog* e = openEditor(d, QStringLiteral("Not stored"));
        checkRowInvariant(e, d.defaultRows);
        QCOMPARE(e->findChild<QLineEdit*>(QStringLiteral("txtSeqName"))->text(), QStringLiteral("Not stored"));
        // The name was filled in, yet the editor must not treat this as editing a stored sequence.
        // The cast relies on both editors deriving from SequenceEditorBase.
        QVERIFY(!static_cast<SequenceEditorBase*>(e)->isEditing());
    }

    // Stored indices with gaps are renumbered (and Ombrel3 rows retitled);
    // moves, duplicates and deletes keep row i at position i showing i + 1.
    void rowOperations_data() { addFamilyRows(); }
    void rowOperations()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        QDialog* e = openEditor(d, fixtureName);
        QStringList expected = d.fixtureRows;
        checkRowInvariant(e, expected);

        // Moving the first row up or the last row down has no target and must change nothing.
        clickRowButton(editorRows(e).first(), "btnMovUp");
        clickRowButton(editorRows(e).last(), "btnMovDown");
        checkRowInvariant(e, expected);

        // Quibex as an example: FL, ADV, LL becomes ADV, FL, LL here, and the move down below
        // makes it ADV, LL, FL. The rows are fetched again before every click because the order
        // has changed.
        clickRowButton(editorRows(e).at(1), "btnMovUp");
        expected.swapItemsAt(0, 1);
        checkRowInvariant(e, expected);
        clickRowButton(editorRows(e).at(1), "btnMovDown");
        expected.swapItemsAt(1, 2);
        checkRowInvariant(e, expected);

        // Remembered so that the copy can be told from its source; both show the same title.
        const qint64 sourceKey = testOf(editorRows(e).at(0)).recordKey;
        clickRowButton(editorRows(e).at(0), "btnDuplicate");
        // The copy goes directly below its source, so Quibex now has ADV, ADV, LL, FL.
        expected.insert(1, expected.at(0));
        checkRowInvariant(e, expected);
        QVERIFY(testOf(editorRows(e).at(1)).recordKey != sourceKey);

        // Each delete asks first, so the answer must be scripted before the click. No keeps all
        // four rows.
        prompts->scriptNo();
        clickRowButton(editorRows(e).at(1), "btnRemove");
        checkRowInvariant(e, expected);
        prompts->scriptYes();
        clickRowButton(editorRows(e).at(2), "btnRemove");
        // Row 2 is removed, which the question calls test #3 because shown numbers start at 1.
        // Quibex is left with ADV, ADV, FL.
        expected.removeAt(2);
        checkRowInvariant(e, expected);
        // Question 0 is the delete that was refused, question 1 the one that was confirmed.
        QCOMPARE(prompts->questions().at(0).title, QStringLiteral("Confirm delete"));
        QCOMPARE(prompts->questions().at(1).text, QStringLiteral("Are you sure you want to delete test #3?"));

        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        const Sequence saved = DatabaseHandle(editorDbPath()).getSequence(fixtureName, d.deviceType);
        QStringList keys;
        for (int i = 0; i < saved.setups.size(); ++i) {
            // The fixture was stored with indices 0, 3 and 7; after the save they must run from 0
            // without gaps.
            QCOMPARE(saved.setups[i].testIndex, i);
            keys.append(storedKey(saved.setups[i]));
        }
        QCOMPARE(keys, expected);
    }

    void saveRefusals_data()
    {
        // refusal names the way saveRefusals spoils the sequence, and text is the whole message
        // the save must then show.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("text");
        const QString taken = "Failed to save sequence: A sequence with the same name already exists.";
        const QString empty = "Failed to save sequence: Add at least one test setup.";
        const QString marked =
            "Failed to save sequence: One or more tests in the sequence is not compatible with Service!";
        for (const QString& f : families) {
            QTest::newRow(qPrintable(f + " taken")) << f << "taken" << taken;
            // Blanks around the taken name must not get it past the check.
            QTest::newRow(qPrintable(f + " taken with blanks")) << f << "takenBlanks" << taken;
            QTest::newRow(qPrintable(f + " no tests")) << f << "empty" << empty;
        }
        // Only the Quibex driver names a service combo, so this case has no Ombrel3 row.
        QTest::newRow("quibex marked") << "quibex" << "marked" << marked;
    }
    void saveRefusals()
    {
        QFETCH(QString, family);
        QFETCH(QString, refusal);
        QFETCH(QString, text);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        QDialog* e = openEditor(d, fixtureName);
        if (refusal == "taken")
            typeName(e, otherName);
        if (refusal == "takenBlanks")
            typeName(e, "  " + otherName + " ");
        if (refusal == "empty") {
            // Every removal asks its own question and takes its row away, so the answer is
            // scripted and the rows are read anew in each round.
            while (!editorRows(e).isEmpty()) {
                prompts->scriptYes();
                clickRowButton(editorRows(e).first(), "btnRemove");
            }
        }
        if (refusal == "marked") {
            auto* combo = e->findChild<QComboBox*>(d.serviceCombo);
            combo->setCurrentIndex(combo->findText(d.refusingService));
            const QList<QWidget*> rows = editorRows(e);
            // Checks all rows, so a mark on a row that suits the service fails the test as much as
            // a missing one.
            for (int i = 0; i < rows.size(); ++i)
                QCOMPARE(qobject_cast<u_SeqTestItem*>(rows[i])->hasError(), i == d.markedRow);
        }
        // Counted after the edits and directly before the save, so the comparison at the end
        // covers the save alone.
        const int before = sequenceRows();
        clickButton(e, "btnSave");
        // The last question is the one to check, because the "empty" case has already recorded a
        // delete question for each row.
        QCOMPARE(prompts->questions().last().title, QStringLiteral("Sequence Management"));
        QCOMPARE(prompts->questions().last().text, text);
        // A refused save must leave the dialog open with the user's work in it.
        QVERIFY(e->isVisible());
        QCOMPARE(sequenceRows(), before);
    }

    // Also with stale stored Ombrel3 tags: the titles take no part in the
    // comparison.
    void unchangedSaveWritesNothing_data() { addFamilyRows(); }
    void unchangedSaveWritesNothing()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        QDialog* e = openEditor(d, fixtureName);
        // Adds only blanks, which are trimmed before the comparison, so the name counts as
        // unchanged.
        typeName(e, " " + fixtureName + "  ");
        const int before = sequenceRows();
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(sequenceRows(), before);
        // The dialog closes as accepted, but without the message a written save would show.
        QVERIFY(prompts->questions().isEmpty());
    }

    // A change writes a complete revision under fresh keys, ADV set-ups too,
    // with the rows' titles as tags.
    void changedSaveWritesRevision_data() { addFamilyRows(); }
    void changedSaveWritesRevision()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        DatabaseHandle db(editorDbPath());
        // Read before the editor opens, to have the old keys and values to compare with after the
        // save.
        const Sequence before = db.getSequence(fixtureName, d.deviceType);
        QDialog* e = openEditor(d, fixtureName);
        // The note is the only edit; everything else in the new revision has to match the old one,
        // apart from keys, tags and the inserter.
        typeNote(e, QStringLiteral("changed note"));
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(prompts->texts(), QStringList{d.saved + fixtureName + "]"});

        const Sequence after = db.getSequence(fixtureName, d.deviceType);
        QVERIFY(after.recordKey != before.recordKey);
        QCOMPARE(after.sequenceReason, QStringLiteral("changed note"));
        QCOMPARE(after.insertedBy, QStringLiteral("tester"));
        QCOMPARE(after.service, before.service);
        QCOMPARE(after.tolerance, before.tolerance);
        // The editor's own copy must have moved on to the new revision, not still hold the one it
        // opened.
        QCOMPARE(static_cast<SequenceEditorBase*>(e)->sequence().recordKey, after.recordKey);
        QStringList keys;
        bool sawAdv = false;
        for (const TestSetup& now : after.setups) {
            keys.append(storedKey(now));
            QCOMPARE(now.sequenceKey, after.recordKey);
            QCOMPARE(now.insertedBy, QStringLiteral("tester"));
            // Compares with every old test and not just the one in the same place, since the
            // stored order is not the shown order.
            for (const TestSetup& old : before.setups)
                QVERIFY(now.recordKey != old.recordKey);
            if (now.wfgSetupName == QLatin1String("ADV")) {
                sawAdv = true;
                // The iterator is used without an end check. That holds because the only way an
                // ADV test gets into the new revision here is from the old one.
                const auto old = std::find_if(before.setups.begin(), before.setups.end(), [](const TestSetup& t) {
                    return t.wfgSetupName == QLatin1String("ADV");
                });
                QVERIFY(now.wfgSetup.recordKey != 0);
                QVERIFY(now.wfgSetup.recordKey != old->wfgSetup.recordKey);
                // The set-up gets a new key but must keep its content; the rms of channel 3 stands
                // for it.
                QCOMPARE(now.wfgSetup.getChannel(3).rms, old->wfgSetup.getChannel(3).rms);
            }
        }
        QCOMPARE(keys, d.fixtureRows);
        // Makes sure the ADV checks above really ran for Quibex. Without it, a revision that lost
        // its ADV test would skip them unnoticed.
        QCOMPARE(sawAdv, d.deviceType == Sequence::Quibex);
        // The old revision stays in the database and can still be read by its key, with its own
        // note.
        QCOMPARE(db.getSequence(before.recordKey).sequenceReason, QStringLiteral("stored note"));
    }

    void renameHidesOldName_data() { addFamilyRows(); }
    void renameHidesOldName()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        QDialog* e = openEditor(d, fixtureName);
        typeName(e, QStringLiteral("Renamed"));
        const int before = sequenceRows();
        DatabaseHandle db(editorDbPath());
        // Keeps the names the database held apart from the two seeded ones. The pattern excludes
        // exact matches only, so a name like "Fixture 2" would stay in the list.
        const QStringList builtIn = db.getAllSequenceNames(d.deviceType).filter(QRegularExpression("^(?!Fixture$|Other$)"));
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        // A record key of 0 means the old name no longer leads to a current sequence.
        QCOMPARE(db.getSequence(fixtureName, d.deviceType).recordKey, qint64(0));
        QVERIFY(db.getSequence(QStringLiteral("Renamed"), d.deviceType).recordKey != 0);
        QStringList names = db.getAllSequenceNames(d.deviceType);
        // Both lists are sorted, so this test does not depend on the order in which names are
        // returned.
        names.sort();
        QStringList expected = builtIn + QStringList{otherName, QStringLiteral("Renamed")};
        expected.sort();
        QCOMPARE(names, expected);
        // The new revision and the opened revision's mark.
        QCOMPARE(sequenceRows(), before + 2);
    }

    // A refused mark stores nothing: the old name stays current, the dialog
    // stays open, and the retry goes through.
    void refusedMarkStoresNothing_data() { addFamilyRows(); }
    void refusedMarkStoresNothing()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        DatabaseHandle db(editorDbPath());
        const Sequence opened = db.getSequence(fixtureName, d.deviceType);
        // The trigger aborts only those inserts into Sequence that have dirty set to 1. The new
        // revision's own insert is let through, so the row count further down shows that a
        // revision written next to a failed mark does not stay. The CAST lets a value stored as
        // text match as well as a number.
        QCOMPARE(db.querySqlite3(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Sequence WHEN "
                                                "CAST(NEW.dirty AS INTEGER) = 1 BEGIN SELECT RAISE(ABORT, "
                                                "'marks refused'); END;"),
                                 nullptr)
                     .errorCode,
                 0);
        QDialog* e = openEditor(d, fixtureName);
        typeName(e, QStringLiteral("Renamed"));
        const int before = sequenceRows();
        {
            // The capture covers just the save that is expected to fail and ends with the block.
            LogCapture log;
            clickButton(e, "btnSave");
        }
        QCOMPARE(prompts->questions().size(), 1);
        QVERIFY2(prompts->questions().at(0).text.startsWith("Failed to update sequence: "),
                 qPrintable(prompts->questions().at(0).text));
        // The database's own error text must reach the user, not just a general failure message.
        QVERIFY(prompts->questions().at(0).text.contains("marks refused"));
        QVERIFY(e->isVisible());
        QCOMPARE(sequenceRows(), before);
        // Compares the whole record, so a partly changed old revision would fail even with the
        // name still in place.
        QCOMPARE(db.getSequence(fixtureName, d.deviceType), opened);
        QCOMPARE(db.getSequence(QStringLiteral("Renamed"), d.deviceType).recordKey, qint64(0));

        // With the trigger gone, the same dialog is saved again without any new typing, so the
        // failed attempt must have left the editor in a state it can save from.
        QCOMPARE(db.querySqlite3(QStringLiteral("DROP TRIGGER refuse;"), nullptr).errorCode, 0);
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(prompts->questions().last().text, d.saved + "Renamed]");
        QCOMPARE(db.getSequence(fixtureName, d.deviceType).recordKey, qint64(0));
        QVERIFY(db.getSequence(QStringLiteral("Renamed"), d.deviceType).recordKey != 0);
    }

    // Names are compared and stored trimmed; a blank one meets the record's
    // empty-name refusal.
    void trimmedNames_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // An empty stored column marks the row whose save must be refused.
        for (const QString& f : families) {
            QTest::newRow(qPrintable(f + " blanks around")) << f << "  Spaced  " << "Spaced";
            QTest::newRow(qPrintable(f + " blank")) << f << "   " << QString();
        }
    }
    void trimmedNames()
    {
        QFETCH(QString, family);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const SequenceEditorDriver& d = driver(family);
        // Taken before the save; this test seeds nothing, so these are the names the database
        // starts with.
        const QStringList builtIn = DatabaseHandle(editorDbPath()).getAllSequenceNames(d.deviceType);
        QDialog* e = openEditor(d, QString());
        typeName(e, typed);
        const int before = sequenceRows();
        {
            LogCapture log;
            clickButton(e, "btnSave");
        }
        if (stored.isEmpty()) {
            QVERIFY(e->isVisible());
            QCOMPARE(sequenceRows(), before);
            QVERIFY2(prompts->questions().last().text.startsWith(d.saveFailed),
                     qPrintable(prompts->questions().last().text));
            // The refusal comes from the record's own check, and its text is passed on behind the
            // editor's prefix.
            QVERIFY(prompts->questions().last().text.contains("sequenceName should not be empty"));
        } else {
            QCOMPARE(e->result(), int(QDialog::Accepted));
            // Not sorted, unlike in renameHidesOldName: the new name has to come last. It must
            // also be the trimmed "Spaced", not the text as typed.
            QCOMPARE(DatabaseHandle(editorDbPath()).getAllSequenceNames(d.deviceType), builtIn + QStringList{stored});
        }
    }

    void liveNameCheck_data() { addFamilyRows(); }
    void liveNameCheck()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        QDialog* e = openEditor(d, fixtureName);
        auto* name = e->findChild<QLineEdit*>(QStringLiteral("txtSeqName"));
        // The leading blank is ignored, so this counts as the name of the other stored sequence.
        typeName(e, " " + otherName);
        // The warning consists of one action inside the line edit and the tooltip.
        QCOMPARE(name->actions().size(), 1);
        QCOMPARE(name->toolTip(), QStringLiteral("Sequence name is not unique!"));
        // The name is still taken after another key, and the check must not add a second action
        // each time it runs.
        QTest::keyClick(name, Qt::Key_Space);
        QCOMPARE(name->actions().size(), 1);
        // The sequence's own stored name is not a clash, with or without blanks, so both parts of
        // the warning go away.
        typeName(e, fixtureName + " ");
        QVERIFY(name->actions().isEmpty());
        QVERIFY(name->toolTip().isEmpty());
    }

    // The meter's own tolerance (-1) survives a save while the box, which
    // shows 0.00, is left alone; a typed value is saved.
    void toleranceOfTheMeter_data()
    {
        // touch decides whether the box is typed into; saved is the tolerance expected after a
        // revision has been written.
        QTest::addColumn<bool>("touch");
        QTest::addColumn<double>("saved");
        QTest::newRow("untouched") << false << -1.0;
        QTest::newRow("typed") << true << 2.5;
    }
    void toleranceOfTheMeter()
    {
        QFETCH(bool, touch);
        QFETCH(double, saved);
        const SequenceEditorDriver& d = driver("quibex");
        seedFamily(d, -1.0);
        QDialog* e = openEditor(d, fixtureName);
        auto* box = e->findChild<QDoubleSpinBox*>(QStringLiteral("spnTolerance"));
        // The stored -1 is shown as 0, so a save that simply read the box would replace -1 with 0.
        QCOMPARE(box->value(), 0.0);
        if (touch) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, "2.5");
        } else {
            // The first save has no edit at all and must write nothing, which shows that the 0 in
            // the box is not taken for a change. It also closes the dialog, so the editor is
            // opened again for the second part.
            const int before = sequenceRows();
            clickButton(e, "btnSave");
            QCOMPARE(e->result(), int(QDialog::Accepted));
            QCOMPARE(sequenceRows(), before);
            e = openEditor(d, fixtureName);
        }
        // The note forces a real revision in both rows. In the untouched one this is the save that
        // has to carry -1 over.
        typeNote(e, QStringLiteral("new note"));
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(DatabaseHandle(editorDbPath()).getSequence(fixtureName, d.deviceType).tolerance, saved);
    }

    // The stored service is selected exactly; one the list lacks is appended,
    // an empty one shows "Universal". Opening marks no row; choosing a
    // service marks the unsuitable rows and a suitable one clears them.
    void quibexStoredService_data()
    {
        // stored is what the database holds, shown what the combo must select, and appended tells
        // whether an entry had to be added for it.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("appended");
        QTest::newRow("listed") << wye << wye << false;
        // Differs from a listed service only in case, yet must be kept as it is and not replaced
        // by the listed spelling.
        QTest::newRow("other case") << "4-wire, wye" << "4-wire, wye" << true;
        QTest::newRow("not listed") << "SP 4-Wire, Wye" << "SP 4-Wire, Wye" << true;
        QTest::newRow("empty") << QString() << "Universal" << false;
    }
    void quibexStoredService()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(bool, appended);
        const SequenceEditorDriver& d = driver("quibex");
        // Stored normally first; the service is then overwritten by SQL. That UPDATE has no WHERE
        // clause, so it changes every row of the Sequence table.
        store(storedSequence(d, fixtureName, t0));
        // As another host may have written it.
        QCOMPARE(DatabaseHandle(editorDbPath())
                     .querySqlite3(QStringLiteral("UPDATE Sequence SET service = '%1';").arg(stored), nullptr)
                     .errorCode,
                 0);
        QDialog* e = openEditor(d, fixtureName);
        auto* combo = e->findChild<QComboBox*>(QStringLiteral("cmbService"));
        QCOMPARE(combo->currentText(), shown);
        // Nine services are listed; a stored one that is not among them makes ten.
        QCOMPARE(combo->count(), 9 + (appended ? 1 : 0));
        QCOMPARE(combo->itemText(0), QStringLiteral("Universal"));
        // Holds for all the stored services here, even the one that is not listed: marks appear
        // only once the user picks a service.
        for (QWidget* row : editorRows(e))
            QVERIFY(!qobject_cast<u_SeqTestItem*>(row)->hasError());

        // Setting the index from code is enough to make the editor check its rows again.
        combo->setCurrentIndex(combo->findText(d.refusingService));
        QVERIFY(qobject_cast<u_SeqTestItem*>(editorRows(e).at(d.markedRow))->hasError());
        QCOMPARE(editorRows(e).at(d.markedRow)->toolTip(),
                 QStringLiteral("Incompatible with Service.\nEither edit or remove test."));
        // findText matches by case, so in the "other case" row this picks the listed entry and not
        // the appended lower-case one.
        combo->setCurrentIndex(combo->findText(wye));
        for (QWidget* row : editorRows(e))
            QVERIFY(!qobject_cast<u_SeqTestItem*>(row)->hasError());
    }

    // ADD TEST and a row's edit button open the family's real wizard; a
    // cancelled wizard changes nothing.
    void wizardAddAndEdit_data() { addFamilyRows(); }
    void wizardAddAndEdit()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        // Its key is needed below, because an added test must belong to the opened sequence.
        const Sequence opened = DatabaseHandle(editorDbPath()).getSequence(fixtureName, d.deviceType);
        QDialog* e = openEditor(d, fixtureName);
        const int n = editorRows(e).size();

        NextModalDialog next;
        // Cancels the wizard. ran() then proves that it did open, since an unchanged row count
        // alone would also fit a button that does nothing.
        expectWizard(next, d, [](QDialog* w) { w->reject(); });
        clickButton(e, "btnAdd");
        QVERIFY(next.ran());
        QCOMPARE(editorRows(e).size(), n);

        expectWizard(next, d, [](QDialog* w) { finishWizard(w); });
        clickButton(e, "btnAdd");
        QVERIFY(next.ran());
        QVERIFY(!next.timedOut());
        QCOMPARE(editorRows(e).size(), n + 1);
        // The Ombrel3 wizard for a new test starts at 2.5 A, unlike the 5 A row that a new
        // sequence is given.
        const TestSetup added = testOf(editorRows(e).last());
        // The new row goes to the end; with three fixture rows it gets index 3.
        QCOMPARE(added.testIndex, n);
        QCOMPARE(added.sequenceKey, opened.recordKey);
        QVERIFY(added.recordKey != 0);
        // The wizard's starting test comes back unchanged.
        QCOMPARE(rowKey(added), d.deviceType == Sequence::Quibex ? QStringLiteral("CL ACC")
                                                                 : QStringLiteral("2.5A @E-0.04 x1"));

        QWidget* row = editorRows(e).at(1);
        // A copy of the row's test before any editing, to compare with after the cancelled and the
        // finished wizard.
        const TestSetup second = testOf(row);
        expectWizard(next, d, [](QDialog* w) { w->reject(); });
        clickRowButton(row, "btnEdit");
        QVERIFY(next.ran());
        QCOMPARE(testOf(row), second);
        expectWizard(next, d, [](QDialog* w) { finishWizard(w); });
        clickRowButton(row, "btnEdit");
        QVERIFY(next.ran());
        // A finished edit changes the test in place: the same row widget keeps its record key and
        // position. Nothing was altered in the wizard, so the title stays the same too.
        QCOMPARE(testOf(row).recordKey, second.recordKey);
        QCOMPARE(testOf(row).testIndex, 1);
        QCOMPARE(rowKey(testOf(row)), rowKey(second));
        QVERIFY(prompts->questions().isEmpty());

        // Saves to show that the added test reaches the database, while the cancelled wizards and
        // the edit add none.
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(DatabaseHandle(editorDbPath()).getSequence(fixtureName, d.deviceType).setups.size(), n + 1);
    }
};

// Both editors and their wizards are widgets, so the tests run under a QApplication.
KELM_TEST_MAIN_IMPL(QApplication, TestQuibexOmbrel3Seq)
#include "tst_quibexombrel3seq.moc"
