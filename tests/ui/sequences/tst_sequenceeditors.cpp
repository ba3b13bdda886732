#include "SequenceEditorDrivers.h"

#include "app/KelmPreferences_1_0_3.h"
#include "support/LogCapture.h"
#include "support/OtherWriter.h"
#include "support/OtherWriterHold.h"
#include "support/TestMain.h"
#include "support/ui/NextModalDialog.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/sequences/u_EditEvseSeqPopup.h"
#include "ui/sequences/u_EditTrennicSeq.h"
#include "ui/sequences/u_EditVorelSeq.h"
#include "ui/wizards/u_EvseTestSetup.h"
#include "ui/wizards/u_TrennicTestSetup.h"
#include "ui/wizards/u_VorelTestSetup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <memory>

namespace {

const QDateTime t0(QDate(2024, 2, 3), QTime(4, 5, 6), Qt::UTC);
const QString fixtureName = QStringLiteral("Fixture");
const QString otherName = QStringLiteral("Other");

QMap<QString, SequenceEditorDriver> makeDrivers()
{
    QMap<QString, SequenceEditorDriver> all;
    const QString wye = QStringLiteral("4-Wire, Wye");

    SequenceEditorDriver vorel;
    vorel.family = QStringLiteral("vorel");
    vorel.deviceType = Sequence::VorelThreePhase;
    vorel.open = [](const QString& name) { return new u_EditVorelSeq(editorPreferences(), name, 1, nullptr); };
    vorel.serviceCombo = QStringLiteral("cmbService");
    vorel.defaultRows = QStringList{"FL ACC", "LL ACC", "PF ACC"};
    vorel.fixtureService = wye;
    vorel.fixtureTests = [wye] {
        return QVector<TestSetup>{meterAccuracy("LL", 7), meterAccuracy("FL", 0), advAccuracy(wye, 3)};
    };
    vorel.fixtureRows = QStringList{"FL ACC", "ADV ACC", "LL ACC"};
    vorel.refusingService = QStringLiteral("2-Wire, 1 Ph");
    vorel.markedRow = 1;
    vorel.saveFailed = QStringLiteral("Failed to saved sequence: ");
    vorel.saved = QStringLiteral("Successfully saved sequence [");
    all.insert(vorel.family, vorel);

    SequenceEditorDriver sp = vorel;
    sp.family = QStringLiteral("vorelSP");
    sp.deviceType = Sequence::VorelSeriesParallel;
    sp.open = [](const QString& name) { return new u_EditVorelSeq(editorPreferences(), name, 0, nullptr); };
    sp.fixtureService = QStringLiteral("SP 2-Wire, 1 Ph");
    sp.fixtureTests = [] { return QVector<TestSetup>{meterAccuracy("LL", 4), meterAccuracy("FL", 2)}; };
    sp.fixtureRows = QStringList{"FL ACC", "LL ACC"};
    sp.refusingService.clear();
    sp.markedRow = -1;
    all.insert(sp.family, sp);

    SequenceEditorDriver trennic = vorel;
    trennic.family = QStringLiteral("trennic");
    trennic.deviceType = Sequence::Cat7281;
    trennic.open = [](const QString& name) { return new u_EditTrennicSeq(editorPreferences(), name, nullptr); };
    trennic.defaultRows = QStringList{"T15", "T10", "CL ACC", "FL ACC", "LL ACC", "PF ACC"};
    trennic.fixtureTests = [wye] {
        TestSetup scan;
        scan.testType = TestSetup::SiteScanSimple;
        scan.testIndex = 0;
        return QVector<TestSetup>{advAccuracy(wye, 9), scan, meterAccuracy("FL", 4)};
    };
    trennic.fixtureRows = QStringList{"T15", "FL ACC", "ADV ACC"};
    trennic.markedRow = 2;
    trennic.closesOldName = true;
    all.insert(trennic.family, trennic);

    SequenceEditorDriver evse;
    evse.family = QStringLiteral("evse");
    evse.deviceType = Sequence::W7180;
    evse.open = [](const QString& name) { return new u_EditEvseSeqPopup(editorPreferences(), name, nullptr); };
    evse.serviceCombo = QStringLiteral("cmbChargerType");
    evse.defaultRows = QStringList{"FL", "LL"};
    evse.newTolerance = 1.0;
    evse.fixtureService = QStringLiteral("AC");
    evse.fixtureTests = [] {
        return QVector<TestSetup>{evseTest("LL", -10, 5), evseTest("FL", -100, 0), evseTest("NL", 0, 2)};
    };
    evse.fixtureRows = QStringList{"FL", "NL", "LL"};
    evse.refusingService = QStringLiteral("DC");
    evse.markedRow = 1;
    evse.duplicates = false;
    evse.keepsUntouchedTolerance = false;
    evse.saveFailed = QStringLiteral("Failed to save sequence: ");
    evse.saved = QStringLiteral("Successfully save sequence [");
    all.insert(evse.family, evse);
    return all;
}

const SequenceEditorDriver& driver(const QString& family)
{
    static const QMap<QString, SequenceEditorDriver> all = makeDrivers();
    return *all.find(family);
}

Sequence fixture(const SequenceEditorDriver& d, const QString& name, const QDateTime& stamp, double tolerance = 0.5)
{
    Sequence s = storedSequence(d, name, stamp);
    s.tolerance = tolerance;
    for (TestSetup& t : s.setups) {
        if (d.deviceType == Sequence::W7180)
            t.evseTolerance = tolerance;
    }
    return s;
}

bool rowMarked(QWidget* row)
{
    if (auto* meterRow = qobject_cast<u_SeqTestItem*>(row))
        return meterRow->hasError();
    if (auto* evseRow = qobject_cast<u_SeqEvseTestItem*>(row))
        return evseRow->hasError();
    return false;
}

void chooseService(QDialog* editor, const SequenceEditorDriver& d, const QString& shown)
{
    auto* combo = editor->findChild<QComboBox*>(d.serviceCombo);
    QVERIFY(combo);
    const int index = combo->findText(shown);
    QVERIFY2(index >= 0, qPrintable(shown));
    combo->setCurrentIndex(index);
}

void addFamilyRows()
{
    QTest::addColumn<QString>("family");
    for (const QString& f : QStringList{"vorel", "vorelSP", "trennic", "evse"})
        QTest::newRow(qPrintable(f)) << QString(f);
}

} // namespace

class TestSequenceEditors : public QObject, SequenceEditorFixture
{
    Q_OBJECT

    void seedFamily(const SequenceEditorDriver& d, double tolerance = 0.5)
    {
        DatabaseHandle db(editorDbPath());
        QCOMPARE(db.saveSequence(fixture(d, fixtureName, t0, tolerance)).errorCode, 0);
        QCOMPARE(db.saveSequence(fixture(d, otherName, t0.addSecs(5))).errorCode, 0);
    }

private slots:
    void initTestCase() { makeTemplate(); }
    void init() { freshDatabase(); }
    void cleanup() { closeEditor(); }

    void newSequence_data() { addFamilyRows(); }
    void newSequence()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        QDialog* e = openEditor(d, QString());
        checkRowInvariant(e, d.defaultRows);
        auto* name = e->findChild<QLineEdit*>(QStringLiteral("txtSeqName"));
        QCOMPARE(name->text(), QStringLiteral("SEQUENCE NAME"));
        QCOMPARE(name->selectedText(), QStringLiteral("SEQUENCE NAME"));
        QCOMPARE(e->findChild<QDoubleSpinBox*>(QStringLiteral("spnTolerance"))->value(), d.newTolerance);

        // A new sequence saves every default test under fresh keys.
        typeName(e, QStringLiteral("Brand new"));
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        const Sequence saved = DatabaseHandle(editorDbPath()).getSequence(QStringLiteral("Brand new"), d.deviceType);
        QVERIFY(saved.recordKey != 0);
        QStringList keys;
        for (const TestSetup& t : saved.setups) {
            keys.append(rowKey(t));
            QVERIFY(t.recordKey != 0);
            QCOMPARE(t.sequenceKey, saved.recordKey);
        }
        QCOMPARE(keys, d.defaultRows);
        QCOMPARE(prompts->texts(), QStringList{d.saved + "Brand new]"});
    }

    // Loaded indices with gaps are renumbered; moves, duplicates and deletes
    // keep row i at position i showing i + 1, and the save keeps that order.
    void rowOperations_data() { addFamilyRows(); }
    void rowOperations()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        QDialog* e = openEditor(d, fixtureName);
        QStringList expected = d.fixtureRows;
        checkRowInvariant(e, expected);

        clickRowButton(editorRows(e).first(), "btnMovUp");
        clickRowButton(editorRows(e).last(), "btnMovDown");
        checkRowInvariant(e, expected);

        clickRowButton(editorRows(e).at(1), "btnMovUp");
        expected.swapItemsAt(0, 1);
        checkRowInvariant(e, expected);
        clickRowButton(editorRows(e).at(0), "btnMovDown");
        expected.swapItemsAt(0, 1);
        checkRowInvariant(e, expected);

        if (d.duplicates) {
            const qint64 sourceKey = testOf(editorRows(e).at(0)).recordKey;
            clickRowButton(editorRows(e).at(0), "btnDuplicate");
            expected.insert(1, expected.at(0));
            checkRowInvariant(e, expected);
            QVERIFY(testOf(editorRows(e).at(1)).recordKey != sourceKey);
        }

        prompts->scriptNo();
        clickRowButton(editorRows(e).at(1), "btnRemove");
        checkRowInvariant(e, expected);
        prompts->scriptYes();
        clickRowButton(editorRows(e).at(1), "btnRemove");
        expected.removeAt(1);
        checkRowInvariant(e, expected);
        QCOMPARE(prompts->questions().at(0).text, QStringLiteral("Are you sure you want to delete test #2?"));

        // Added at once after a delete, before the deleted row is gone.
        if (d.duplicates) {
            clickRowButton(editorRows(e).last(), "btnDuplicate");
            expected.append(expected.last());
            checkRowInvariant(e, expected);
        }

        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        const Sequence saved = DatabaseHandle(editorDbPath()).getSequence(fixtureName, d.deviceType);
        QStringList keys;
        for (int i = 0; i < saved.setups.size(); ++i) {
            QCOMPARE(saved.setups[i].testIndex, i);
            keys.append(rowKey(saved.setups[i]));
        }
        QCOMPARE(keys, expected);
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("text");
        const QString taken = "Failed to save sequence: A sequence with the same name already exists.";
        const QString empty = "Failed to save sequence: Add at least one test setup.";
        const QString marked = "Failed to save sequence: One or more tests in the sequence is not compatible with Service!";
        for (const QString& f : QStringList{"vorel", "vorelSP", "trennic", "evse"}) {
            QTest::newRow(qPrintable(f + " taken")) << QString(f) << "taken" << taken;
            QTest::newRow(qPrintable(f + " taken with blanks")) << QString(f) << "takenBlanks" << taken;
            QTest::newRow(qPrintable(f + " no tests")) << QString(f) << "empty" << empty;
            if (!driver(f).refusingService.isEmpty())
                QTest::newRow(qPrintable(f + " marked")) << QString(f) << "marked" << marked;
        }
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
            while (!editorRows(e).isEmpty()) {
                prompts->scriptYes();
                clickRowButton(editorRows(e).first(), "btnRemove");
            }
        }
        if (refusal == "marked") {
            chooseService(e, d, d.refusingService);
            const QList<QWidget*> rows = editorRows(e);
            for (int i = 0; i < rows.size(); ++i)
                QCOMPARE(rowMarked(rows[i]), i == d.markedRow);
        }
        const int before = sequenceRows();
        clickButton(e, "btnSave");
        QCOMPARE(prompts->questions().last().title, QStringLiteral("Sequence Management"));
        QCOMPARE(prompts->questions().last().text, text);
        QVERIFY(e->isVisible());
        QCOMPARE(sequenceRows(), before);
    }

    void unchangedSaveWritesNothing_data() { addFamilyRows(); }
    void unchangedSaveWritesNothing()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        QDialog* e = openEditor(d, fixtureName);
        // Typing the loaded name back, blanks around it, is no change.
        typeName(e, " " + fixtureName + "  ");
        const int before = sequenceRows();
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(sequenceRows(), before);
        QVERIFY(prompts->questions().isEmpty());
    }

    // A change writes a complete revision under fresh keys, ADV set-ups too.
    void changedSaveWritesRevision_data() { addFamilyRows(); }
    void changedSaveWritesRevision()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        DatabaseHandle db(editorDbPath());
        const Sequence before = db.getSequence(fixtureName, d.deviceType);
        QDialog* e = openEditor(d, fixtureName);
        typeNote(e, QStringLiteral("changed note"));
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(prompts->texts(), QStringList{d.saved + fixtureName + "]"});

        const Sequence after = db.getSequence(fixtureName, d.deviceType);
        QVERIFY(after.recordKey != before.recordKey);
        QCOMPARE(after.sequenceReason, QStringLiteral("changed note"));
        QCOMPARE(after.insertedBy, QStringLiteral("tester"));
        QCOMPARE(after.setups.size(), before.setups.size());
        QCOMPARE(static_cast<SequenceEditorBase*>(e)->sequence().recordKey, after.recordKey);
        for (int i = 0; i < after.setups.size(); ++i) {
            const TestSetup& old = before.setups[i];
            const TestSetup& now = after.setups[i];
            QVERIFY(now.recordKey != old.recordKey);
            QCOMPARE(now.sequenceKey, after.recordKey);
            QCOMPARE(now.insertedBy, QStringLiteral("tester"));
            QCOMPARE(rowKey(now), rowKey(old));
            if (now.wfgSetupName == QLatin1String("ADV")) {
                QVERIFY(now.wfgSetup.recordKey != 0);
                QVERIFY(now.wfgSetup.recordKey != old.wfgSetup.recordKey);
                QCOMPARE(now.wfgSetup.getChannel(3).rms, old.wfgSetup.getChannel(3).rms);
            }
        }
        // The old revision's keys still hold the old revision.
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
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        DatabaseHandle db(editorDbPath());
        QCOMPARE(db.getSequence(fixtureName, d.deviceType).recordKey, qint64(0));
        QVERIFY(db.getSequence(QStringLiteral("Renamed"), d.deviceType).recordKey != 0);
        const QStringList names = db.getAllSequenceNames(d.deviceType);
        QVERIFY(names.contains(otherName));
        QVERIFY(names.contains(QStringLiteral("Renamed")));
        QVERIFY(!names.contains(fixtureName));
        // The new revision and the mark; Trennic also closes the old name.
        QCOMPARE(sequenceRows(), before + (d.closesOldName ? 3 : 2));
    }

    // A refused mark (or closing row) stores nothing: the old name stays
    // current, the dialog stays open, and the retry goes through.
    void refusedMarkStoresNothing_data() { addFamilyRows(); }
    void refusedMarkStoresNothing()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        DatabaseHandle db(editorDbPath());
        const Sequence opened = db.getSequence(fixtureName, d.deviceType);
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
            LogCapture log;
            clickButton(e, "btnSave");
        }
        QCOMPARE(prompts->questions().size(), 1);
        QVERIFY2(prompts->questions().at(0).text.startsWith("Failed to update sequence: "),
                 qPrintable(prompts->questions().at(0).text));
        QVERIFY(prompts->questions().at(0).text.contains("marks refused"));
        QVERIFY(e->isVisible());
        QCOMPARE(sequenceRows(), before);
        QCOMPARE(db.getSequence(fixtureName, d.deviceType), opened);
        QCOMPARE(db.getSequence(QStringLiteral("Renamed"), d.deviceType).recordKey, qint64(0));

        QCOMPARE(db.querySqlite3(QStringLiteral("DROP TRIGGER refuse;"), nullptr).errorCode, 0);
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(prompts->questions().last().text, d.saved + "Renamed]");
        QCOMPARE(db.getSequence(fixtureName, d.deviceType).recordKey, qint64(0));
        QVERIFY(db.getSequence(QStringLiteral("Renamed"), d.deviceType).recordKey != 0);
    }

    // Names are compared and stored trimmed; a blank one is refused by the
    // record's own check.
    void trimmedNames_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        for (const QString& f : QStringList{"vorel", "trennic", "evse"}) {
            QTest::newRow(qPrintable(f + " blanks around")) << QString(f) << "  Spaced  " << "Spaced";
            QTest::newRow(qPrintable(f + " blank")) << QString(f) << "   " << QString();
        }
    }
    void trimmedNames()
    {
        QFETCH(QString, family);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const SequenceEditorDriver& d = driver(family);
        QDialog* e = openEditor(d, QString());
        typeName(e, typed);
        const int before = sequenceRows();
        {
            LogCapture log;
            clickButton(e, "btnSave");
        }
        DatabaseHandle db(editorDbPath());
        if (stored.isEmpty()) {
            QVERIFY(e->isVisible());
            QCOMPARE(sequenceRows(), before);
            QVERIFY2(prompts->questions().last().text.startsWith(d.saveFailed),
                     qPrintable(prompts->questions().last().text));
            QVERIFY(prompts->questions().last().text.contains("sequenceName should not be empty"));
        } else {
            QCOMPARE(e->result(), int(QDialog::Accepted));
            QVERIFY(db.getSequence(stored, d.deviceType).recordKey != 0);
            QVERIFY(db.getSequence(typed, d.deviceType).recordKey == 0);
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
        typeName(e, " " + otherName);
        QCOMPARE(name->actions().size(), 1);
        QCOMPARE(name->toolTip(), QStringLiteral("Sequence name is not unique!"));
        typeName(e, fixtureName + " ");
        QVERIFY(name->actions().isEmpty());
        QVERIFY(name->toolTip().isEmpty());
    }

    // The meter's own tolerance (-1) survives a save while the box is left
    // alone; a value typed into the box is saved.
    void toleranceOfTheMeter_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("touch");
        QTest::addColumn<double>("saved");
        for (const QString& f : QStringList{"vorel", "vorelSP", "trennic"}) {
            QTest::newRow(qPrintable(f + " untouched")) << QString(f) << false << -1.0;
            QTest::newRow(qPrintable(f + " typed")) << QString(f) << true << 2.5;
        }
    }
    void toleranceOfTheMeter()
    {
        QFETCH(QString, family);
        QFETCH(bool, touch);
        QFETCH(double, saved);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d, -1.0);
        QDialog* e = openEditor(d, fixtureName);
        auto* box = e->findChild<QDoubleSpinBox*>(QStringLiteral("spnTolerance"));
        QCOMPARE(box->value(), 0.01);
        if (!touch) {
            const int before = sequenceRows();
            clickButton(e, "btnSave");
            QCOMPARE(e->result(), int(QDialog::Accepted));
            QCOMPARE(sequenceRows(), before);
            editor.reset();
            e = openEditor(d, fixtureName);
        } else {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, "2.5");
            QCOMPARE(box->value(), 2.5);
        }
        typeNote(e, QStringLiteral("new note"));
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(DatabaseHandle(editorDbPath()).getSequence(fixtureName, d.deviceType).tolerance, saved);
    }

    // A mark stays with its test: moving a neighbour over a marked row moves
    // the mark; a service that every test fits clears the marks.
    void marksFollowTheirTests_data()
    {
        QTest::addColumn<QString>("family");
        for (const QString& f : QStringList{"vorel", "trennic", "evse"})
            QTest::newRow(qPrintable(f)) << f;
    }
    void marksFollowTheirTests()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        QDialog* e = openEditor(d, fixtureName);
        chooseService(e, d, d.refusingService);
        const QList<QWidget*> rows = editorRows(e);
        const int marked = d.markedRow;
        QVERIFY(marked >= 1);
        QVERIFY(rowMarked(rows[marked]));
        QVERIFY(!rows[marked]->findChild<QPushButton*>(QStringLiteral("btnMovUp"))->isEnabled());
        const QString markedKey = rowKey(testOf(rows[marked]));

        clickRowButton(rows[marked - 1], "btnMovDown");
        QVERIFY(rowMarked(rows[marked - 1]));
        QVERIFY(!rowMarked(rows[marked]));
        QCOMPARE(rowKey(testOf(rows[marked - 1])), markedKey);
        QVERIFY(rows[marked - 1]->toolTip().isEmpty());

        chooseService(e, d, d.fixtureService);
        for (QWidget* row : rows)
            QVERIFY(!rowMarked(row));
    }

    // The service lists and a stored service they do not hold.
    void serviceChoices_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("entries");
        QTest::newRow("vorel unknown") << "vorel" << "Not a service" << "Universal" << 10;
        QTest::newRow("vorel case") << "vorel" << "4-wire, delta" << "4-Wire, Delta" << 10;
        QTest::newRow("vorelSP") << "vorelSP" << "SP 4-Wire, Wye" << "4-Wire, Wye" << 7;
        QTest::newRow("trennic unknown") << "trennic" << "Odd service" << "Odd service" << 11;
        QTest::newRow("trennic empty") << "trennic" << "" << "Universal" << 10;
        QTest::newRow("evse unknown") << "evse" << "XX" << "XX" << 3;
        QTest::newRow("evse empty") << "evse" << "" << "AC" << 2;
    }
    void serviceChoices()
    {
        QFETCH(QString, family);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(int, entries);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        DatabaseHandle db(editorDbPath());
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE Sequence SET service = ? WHERE sequenceName = ?"),
                                              {stored, fixtureName}),
                                 nullptr)
                     .errorCode,
                 0);
        QDialog* e = openEditor(d, fixtureName);
        auto* combo = e->findChild<QComboBox*>(d.serviceCombo);
        QCOMPARE(combo->currentText(), shown);
        QCOMPARE(combo->count(), entries);
        for (QWidget* row : editorRows(e))
            QVERIFY(!rowMarked(row));
    }

    // The EVSE tolerance is the sequence's and every test's.
    void evseToleranceReachesEveryTest()
    {
        const SequenceEditorDriver& d = driver("evse");
        seedFamily(d);
        QDialog* e = openEditor(d, fixtureName);
        auto* box = e->findChild<QDoubleSpinBox*>(QStringLiteral("spnTolerance"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "2.5");
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        const Sequence saved = DatabaseHandle(editorDbPath()).getSequence(fixtureName, d.deviceType);
        QCOMPARE(saved.tolerance, 2.5);
        QCOMPARE(saved.setups.size(), d.fixtureRows.size());
        for (const TestSetup& t : saved.setups)
            QCOMPARE(t.evseTolerance, 2.5);
    }

    // A test that does not fit the current charger type is not added.
    void evseAddRefusedForUnknownChargerType()
    {
        const SequenceEditorDriver& d = driver("evse");
        seedFamily(d);
        DatabaseHandle db(editorDbPath());
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE Sequence SET service = 'XX'")), nullptr).errorCode,
                 0);
        QDialog* e = openEditor(d, fixtureName);
        const int n = editorRows(e).size();
        NextModalDialog next;
        next.expect<u_EvseTestSetup>([](QDialog* w) { finishWizard(w); });
        clickButton(e, "btnAdd");
        QVERIFY(next.ran());
        QCOMPARE(editorRows(e).size(), n);
        QCOMPARE(prompts->questions().size(), 1);
        QVERIFY2(prompts->questions().at(0).text.startsWith("Failed to add Test Item: Invalid TestSetup entry - "),
                 qPrintable(prompts->questions().at(0).text));
    }

    void vorelSetService_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("saved");
        QTest::newRow("three-phase") << 1 << "4-Wire, Delta" << "4-Wire, Delta";
        QTest::newRow("series-parallel") << 0 << "3-Wire, Network" << "SP 3-Wire, Network";
        QTest::newRow("unknown keeps Universal") << 1 << "SP 3-Wire, Network" << "Universal";
    }
    void vorelSetService()
    {
        QFETCH(int, deviceType);
        QFETCH(QString, choice);
        QFETCH(QString, saved);
        auto* e = new u_EditVorelSeq(editorPreferences(), QString(), deviceType, nullptr);
        editor.reset(e);
        e->show();
        e->setService(choice);
        typeName(e, QStringLiteral("Serviced"));
        clickButton(e, "btnSave");
        QCOMPARE(e->result(), int(QDialog::Accepted));
        QCOMPARE(e->sequence().service, saved);
        QCOMPARE(DatabaseHandle(editorDbPath())
                     .getSequence(QStringLiteral("Serviced"), Sequence::SEQUENCE_DEVICE_TYPE(deviceType))
                     .service,
                 saved);
    }

    // ADD TEST and a row's edit button open the family's real wizard.
    void wizardAddAndEdit_data() { addFamilyRows(); }
    void wizardAddAndEdit()
    {
        QFETCH(QString, family);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        const Sequence opened = DatabaseHandle(editorDbPath()).getSequence(fixtureName, d.deviceType);
        QDialog* e = openEditor(d, fixtureName);
        const int n = editorRows(e).size();

        NextModalDialog next;
        const auto finish = [](QDialog* w) { finishWizard(w); };
        if (d.deviceType == Sequence::W7180)
            next.expect<u_EvseTestSetup>(finish);
        else if (d.deviceType == Sequence::Cat7281)
            next.expect<u_TrennicTestSetup>(finish);
        else
            next.expect<u_VorelTestSetup>(finish);
        clickButton(e, "btnAdd");
        QVERIFY(next.ran());
        QVERIFY(!next.timedOut());
        QCOMPARE(editorRows(e).size(), n + 1);
        const TestSetup added = testOf(editorRows(e).last());
        QCOMPARE(added.testIndex, n);
        QCOMPARE(added.sequenceKey, opened.recordKey);
        QVERIFY(added.recordKey != 0);

        // A rejected edit changes nothing; a finished one keeps key and index.
        QWidget* row = editorRows(e).at(0);
        const TestSetup first = testOf(row);
        next.expect<QDialog>([](QDialog* w) { w->reject(); });
        clickRowButton(row, "btnEdit");
        QVERIFY(next.ran());
        QCOMPARE(testOf(row), first);
        if (d.deviceType == Sequence::W7180)
            next.expect<u_EvseTestSetup>(finish);
        else if (d.deviceType == Sequence::Cat7281)
            next.expect<u_TrennicTestSetup>(finish);
        else
            next.expect<u_VorelTestSetup>(finish);
        clickRowButton(row, "btnEdit");
        QVERIFY(next.ran());
        QCOMPARE(testOf(row).recordKey, first.recordKey);
        QCOMPARE(testOf(row).testIndex, 0);
        QCOMPARE(testOf(row).testType, first.testType);
        QVERIFY(prompts->questions().isEmpty());
    }

    // Beside another program that holds kelm.db the window keeps answering:
    // SAVE waits off the window's thread (disabled, the notice says why),
    // nothing is stored, and once the other program lets go the revision
    // lands with what was typed. "stamp": the other program takes the file
    // during the save step itself (at its first stamp), after the look found
    // it writable: EXCLUSIVE holds the step's read, IMMEDIATE its write.
    void saveWaitsBesideAnotherProgramsLock_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QByteArray>("begin");
        QTest::addColumn<bool>("duringStep");
        QTest::addColumn<bool>("rename");
        QTest::newRow("vorel exclusive") << "vorel" << QByteArray("EXCLUSIVE") << false << false;
        QTest::newRow("trennic immediate") << "trennic" << QByteArray("IMMEDIATE") << false << false;
        QTest::newRow("trennic rename, read held in the step")
            << "trennic" << QByteArray("EXCLUSIVE") << true << true;
        QTest::newRow("evse, write held in the step") << "evse" << QByteArray("IMMEDIATE") << true << false;
        QTest::newRow("vorel rename, write held in the step")
            << "vorel" << QByteArray("IMMEDIATE") << true << true;
    }
    void saveWaitsBesideAnotherProgramsLock()
    {
        QFETCH(QString, family);
        QFETCH(QByteArray, begin);
        QFETCH(bool, duringStep);
        QFETCH(bool, rename);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        QDialog* e = openEditor(d, fixtureName);
        const QString name = rename ? QStringLiteral("Renamed") : fixtureName;
        if (rename)
            typeName(e, name);
        typeNote(e, QStringLiteral("typed note"));
        const int before = sequenceRows();

        OtherWriterHold other(editorDbPath(), begin);
        if (duringStep)
            other.holdAtFirstStamp();
        else if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const WindowTicks ticks;

        auto* save = e->findChild<QPushButton*>(QStringLiteral("btnSave"));
        auto* notice = e->findChild<QLabel*>(QStringLiteral("lblFileWait"));
        QVERIFY(notice);
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 15000);
        QVERIFY(other.started());
        QCOMPARE(notice->text(), u_DatabaseTable::lockWaitText());
        QVERIFY(!save->isEnabled());
        const int ticksAsked = ticks.count();
        QTRY_VERIFY(ticks.count() > ticksAsked + 20);
        QVERIFY(e->isVisible());
        QVERIFY(prompts->questions().isEmpty());
        if (!duringStep) {
            qInfo().noquote() << QTest::currentDataTag()
                              << "longest stall of the window while held:" << ticks.longest() << "ms";
            QVERIFY2(ticks.longest() < 1000, qPrintable(QString::number(ticks.longest())));
        }

        other.finish();
        QTRY_COMPARE_WITH_TIMEOUT(e->result(), int(QDialog::Accepted), 15000);
        QVERIFY(notice->isHidden());
        QCOMPARE(prompts->texts(), QStringList{d.saved + name + "]"});
        DatabaseHandle db(editorDbPath());
        const Sequence saved = db.getSequence(name, d.deviceType);
        QCOMPARE(saved.sequenceReason, QStringLiteral("typed note"));
        QCOMPARE(saved.insertedBy, QStringLiteral("tester"));
        QCOMPARE(saved.setups.size(), d.fixtureRows.size());
        // One revision (with the rename's mark and closing row), written once.
        QCOMPARE(sequenceRows(), before + 1 + (rename ? (d.closesOldName ? 2 : 1) : 0));
        if (rename)
            QCOMPARE(db.getSequence(fixtureName, d.deviceType).recordKey, qint64(0));
    }

    // An editor whose opening read another program held says so (its form
    // would show nothing stored), having given the read up soon; with the
    // file free it reads whole.
    void openingReadHeld_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("held");
        QTest::newRow("vorel held") << "vorel" << true;
        QTest::newRow("evse held") << "evse" << true;
        QTest::newRow("trennic free") << "trennic" << false;
    }
    void openingReadHeld()
    {
        QFETCH(QString, family);
        QFETCH(bool, held);
        const SequenceEditorDriver& d = driver(family);
        seedFamily(d);
        QProcess other;
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        if (held) {
            OtherWriter::start(other, editorDbPath(), "EXCLUSIVE", QStringLiteral("tool"));
            if (!OtherWriter::held(other))
                QSKIP("python3 with sqlite3 cannot hold the database here");
        }
        const WindowTicks ticks;
        const std::unique_ptr<QDialog> dialog(d.open(fixtureName));
        auto* opened = static_cast<SequenceEditorBase*>(dialog.get());
        QTest::qWait(30);
        QVERIFY2(ticks.longest() < 1000, qPrintable(QString::number(ticks.longest())));
        QCOMPARE(opened->readWhole(), !held);
        QCOMPARE(opened->isEditing(), !held);
        if (held) {
            // Callers without a page to wait on are told, and nothing opens.
            QCOMPARE(opened->execWhenRead(), int(QDialog::Rejected));
            QVERIFY(!opened->isVisible());
            QCOMPARE(prompts->texts(), QStringList{"Another program holds the database; nothing was opened. Please "
                                                   "try again in a moment."});
        }
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestSequenceEditors)
#include "tst_sequenceeditors.moc"
