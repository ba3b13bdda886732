/*
 * Drives the CT and VT editors against a SQLite file and checks what they show, ask and store. A
 * case usually puts a fresh database in place, reads a fixture record by serial, opens an editor
 * on it, works the widgets and reads the record again. A save adds a row that points back to the
 * revision it came from, so row counts and previousKey tell whether something was written. Changes
 * to the taps themselves need a reason and raise modificationNum, while other edits keep both.
 * Answers to prompts and to the modal ratio editor must be set up before the click that calls for
 * them.
 */
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/ui/EditorSaveBesideLock.h"
#include "support/ui/OpeningBesideLock.h"
#include "support/ui/PromptsWithHook.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/database/u_EditCt.h"
#include "ui/database/u_EditRatio.h"
#include "ui/database/u_EditVt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
// The editors are handed no path, yet their saves turn up in this file, so fixture, editor and
// checks all depend on it. The folder is created because SQLite would not do so.
QString userDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("kelm.db"));
}

CtRatio ctTap(double pri, const QString& minBurden, const QString& maxBurden)
{
    CtRatio r;
    r.priNoml = pri;
    r.secNoml = 5.0;
    r.accClass = "0.3";
    // Follows the maximum, so a fixture tap has the same class in both fields.
    r.burdenClass = maxBurden;
    r.minBurdenClass = minBurden;
    r.maxBurdenClass = maxBurden;
    r.ratingFactor = 2.0;
    return r;
}

// The fixture CT: three taps, the third the default, burdens B-0.5 to B-2.
Ct fixtureCt(qint64 key, int modificationNum)
{
    Ct ct;
    ct.recordKey = key;
    ct.insertedBy = "fixture";
    // Later modifications get later times: number 1 is stamped 08:01 and number 2 08:02.
    ct.insertedDateTime = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(modificationNum * 60);
    ct.ctSerial = "CT-3";
    ct.ctManufacturer = "Maker";
    ct.ctModel = "M1";
    ct.isRef = true;
    ct.ctNotes = "bench note";
    ct.modificationNum = modificationNum;
    ct.revReason = "first";
    // Links the revisions into a chain: 101 points to 100, and 100 points to 99, which the fixture
    // does not store.
    ct.previousKey = key - 1;
    ct.ctRatios = {ctTap(200, "B-0.5", "B-2"), ctTap(400, "B-0.5", "B-2"), ctTap(600, "B-0.5", "B-2")};
    for (int i = 0; i < 3; ++i) {
        // Each tap carries its record's key and its own position, so that the record is consistent
        // before it is saved.
        ct.ctRatios[i].ctKey = key;
        ct.ctRatios[i].ctRatioIndex = i;
    }
    ct.ctDefaultRatioIndex = 2;
    return ct;
}

Vt fixtureVt(qint64 key)
{
    Vt vt;
    vt.recordKey = key;
    vt.insertedBy = "fixture";
    vt.insertedDateTime = QDateTime(QDate(2024, 1, 1), QTime(9, 0));
    vt.vtSerial = "VT-2";
    vt.vtManufacturer = "Maker";
    vt.vtModel = "V1";
    vt.modificationNum = 4;
    vt.revReason = "kept";
    // Emptied first because the index below is taken from the list's size: 7200 has to become 0
    // and 14400 1, whatever a new Vt starts with.
    vt.vtRatios.clear();
    for (double pri : {7200.0, 14400.0}) {
        VtRatio r;
        r.vtKey = key;
        r.vtRatioIndex = vt.vtRatios.size();
        r.priNoml = pri;
        r.secNoml = 120.0;
        r.accClass = "0.3";
        r.burdenClass = "ZZ";
        vt.vtRatios.append(r);
    }
    vt.vtDefaultRatioIndex = 1;
    return vt;
}

// Counts every revision with this serial, since each is a row of its own. Table and column names
// cannot be bound as SQL parameters and are therefore put into the text; the serial is bound.
int rowsOf(const QString& table, const QString& column, const QString& serial)
{
    KeyValueArray rows;
    DatabaseHandle db(userDatabasePath());
    db.querySqlite3(SqlStatement(QString("SELECT COUNT(1) AS n FROM \"%1\" WHERE \"%2\" = ?").arg(table, column),
                                 {serial}),
                    &rows);
    return rows.value(0).value("n").toInt();
}

// A click that opens a modal dialog returns only once that dialog has closed, so its answer must
// be queued beforehand.
void click(QWidget& dialog, const char* button)
{
    auto* b = dialog.findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Presses Save and waits until the save's step has run.
void save(QWidget& dialog)
{
    auto* b = dialog.findChild<QPushButton*>(QStringLiteral("btnSave"));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    // The button being enabled again is taken as the end of the save. The macro keeps the event
    // loop running while it waits, so work the save has put off until after the click can run.
    QTRY_VERIFY(b->isEnabled());
}

// Answers the ratio editor the next click opens: `change` edits its fields,
// then Done is pressed (or Cancel when `accept` is false).
void answerRatioEditor(const std::function<void(u_EditRatio&)>& change, bool accept = true)
{
    // The zero timer fires once the event loop runs again, which is inside the modal editor opened
    // by the next click. By then this helper has returned, so the lambda holds copies of its
    // arguments.
    QTimer::singleShot(0, [change, accept] {
        auto* editor = qobject_cast<u_EditRatio*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        if (change)
            change(*editor);
        QTest::mouseClick(editor->findChild<QPushButton*>(accept ? "btnSave" : "btnCancel"), Qt::LeftButton);
        // If Done was refused, the editor would stay open and the click that opened it would never
        // return. Rejecting it lets the test go on and fail in its own checks.
        if (editor->isVisible())
            editor->reject();
    });
}

// Reads the first column from top to bottom: "Yes" for the default tap, an empty text for the
// others.
QStringList defaultColumn(const u_CustomTableWidget& table)
{
    QStringList column;
    for (int r = 0; r < table.rowCount(); ++r)
        column << table.getRowData(r).value(0);
    return column;
}
} // namespace

class TestEditTransformer : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;
    KelmPreferences prefs;

    void freshDatabase()
    {
        const QString path = userDatabasePath();
        // QFile::copy does not overwrite, so the previous case's file has to go first.
        QFile::remove(path);
        QVERIFY(QFile::copy(copies.nextCopy(), path));
        DatabaseHandle db(path);
        // Revision 100 goes in before 101, so that every case starts with two CT rows and one VT
        // row.
        QCOMPARE(db.saveCt(fixtureCt(100, 1)).errorCode, 0);
        QCOMPARE(db.saveCt(fixtureCt(101, 2)).errorCode, 0);
        QCOMPARE(db.saveVt(fixtureVt(200)).errorCode, 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(copies.prepare());
        // This name must come back as insertedBy on a saved record.
        prefs.userName = "tester";
    }

    void ctOpensWithItsDefaultTapSelected()
    {
        freshDatabase();
        // The CT has two stored revisions; the lookup by serial gives the newer one, 101.
        const Ct stored = DatabaseHandle(userDatabasePath()).getCt("CT-3");
        u_EditCt editor(prefs, stored, nullptr);
        QCOMPARE(editor.windowTitle(), QString("Edit CT Info"));
        QCOMPARE(defaultColumn(*editor.table()), (QStringList{"", "", "Yes"}));
        // The burden column shows the maximum, B-2, and the last one the rating factor with two
        // decimals.
        QCOMPARE(editor.table()->getRowData(2), (QStringList{"Yes", "600:5", "0.3", "B-2", "2.00"}));
        QCOMPARE(editor.table()->selectedItems().first()->row(), 2);
        // The selected tap is the default already, so there is nothing to set.
        QVERIFY(!editor.findChild<QPushButton*>("btnSetDefault")->isEnabled());
        QVERIFY(editor.findChild<QPushButton*>("btnEditRatio")->isEnabled());
        // The serial ties the revisions of a CT together, and on a stored one it cannot be edited.
        QVERIFY(editor.findChild<QLineEdit*>("txtCTSerial")->isReadOnly());

        // A CT without stored data opens as a new one, with a single starting tap that is its
        // default.
        u_EditCt fresh(prefs, Ct(), nullptr);
        QCOMPARE(fresh.windowTitle(), QString("New CT Info"));
        QCOMPARE(fresh.table()->getRowData(0), (QStringList{"Yes", "0:5", "0.3", "0.2", "4.00"}));
    }

    // Each case starts on the stored CT (newest revision 101, modification 2).
    void ctSaves_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariant>("reply"); // reason prompt: a text, or invalid for "No"
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("modificationNum");
        QTest::addColumn<QString>("revReason");
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<QStringList>("ratios");
        QTest::newRow("unchanged") << "none" << QVariant() << false << 2 << "first" << 2
                                   << QStringList{"200", "400", "600"};
        QTest::newRow("edit accepted unchanged") << "edit unchanged" << QVariant() << false << 2 << "first" << 2
                                                 << QStringList{"200", "400", "600"};
        QTest::newRow("model only") << "model" << QVariant() << true << 2 << "first" << 2
                                    << QStringList{"200", "400", "600"};
        // Moving the default from index 2 to 0 writes a row, but it is no major change: number and
        // reason stay as they were.
        QTest::newRow("default tap") << "default" << QVariant() << true << 2 << "first" << 0
                                     << QStringList{"200", "400", "600"};
        // A changed tap is a major change: the reason is asked and the number goes from 2 to 3.
        QTest::newRow("tap changed") << "edit primary" << QVariant("rewound") << true << 3 << "rewound" << 2
                                     << QStringList{"200", "400", "800"};
        // A reason of nothing but blanks is accepted and stored as an empty text.
        QTest::newRow("tap added, blank reason") << "add" << QVariant("   ") << true << 3 << "" << 2
                                                 << QStringList{"200", "400", "600", "1000"};
        // Without a reason nothing is written, so the row expects the stored state, including the
        // 600 tap.
        QTest::newRow("reason refused") << "edit primary" << QVariant() << false << 2 << "first" << 2
                                        << QStringList{"200", "400", "600"};
        // With the 200 tap gone, the 600 tap moves from index 2 to 1, and the default index has to
        // move with it.
        QTest::newRow("tap above default deleted") << "delete first" << QVariant("gone") << true << 3 << "gone" << 1
                                                   << QStringList{"400", "600"};
    }
    void ctSaves()
    {
        QFETCH(QString, action);
        QFETCH(QVariant, reply);
        QFETCH(bool, written);
        QFETCH(int, modificationNum);
        QFETCH(QString, revReason);
        QFETCH(int, defaultIndex);
        QFETCH(QStringList, ratios);
        freshDatabase();
        ScriptedPromptService prompts;
        const Ct stored = DatabaseHandle(userDatabasePath()).getCt("CT-3");
        // Makes sure the case starts on the newest revision; the expected numbers below rest on
        // that.
        QCOMPARE(stored.recordKey, qint64(101));
        u_EditCt editor(prefs, stored, nullptr);
        editor.show();
        if (action == "edit unchanged" || action == "edit primary") {
            editor.table()->selectOnlyRow(2);
            // With "edit unchanged" the callback touches nothing and Done is still pressed, so
            // accepting the ratio editor must not count as a change by itself.
            answerRatioEditor([action](u_EditRatio& r) {
                if (action == "edit primary")
                    r.findChild<QSpinBox*>("spnPriNom")->setValue(800);
            });
            click(editor, "btnEditRatio");
        } else if (action == "model") {
            editor.findChild<QLineEdit*>("txtCTModel")->setText(" M2 ");
        } else if (action == "default") {
            editor.table()->selectOnlyRow(0);
            click(editor, "btnSetDefault");
        } else if (action == "add") {
            // Sets the primary that the added tap starts with, so it must come before the click.
            // Done without any edit then yields the 1000 tap.
            editor.newRatioPriNoml = 1000;
            answerRatioEditor({});
            click(editor, "btnAddRatio");
        } else if (action == "delete first") {
            editor.table()->selectOnlyRow(0);
            // The reply has to be waiting when the delete button asks its question.
            prompts.scriptYes();
            click(editor, "btnDeleteRatio");
            QCOMPARE(prompts.questions().last().text, QString("Are you sure you want to remove ratio 200:5?"));
            // The "Yes" stays with the 600 A tap.
            QCOMPARE(defaultColumn(*editor.table()), (QStringList{"", "Yes"}));
        }
        // With an invalid reply nothing is scripted; the refused case relies on the reason prompt
        // then ending as a "No".
        if (reply.isValid())
            prompts.scriptValue(reply);
        // Taken just before the save, because deleting a tap has already recorded a question.
        const int before = prompts.questions().size();
        save(editor);

        const Ct now = DatabaseHandle(userDatabasePath()).getCt("CT-3");
        QCOMPARE(rowsOf("Ct", "ctSerial", "CT-3"), written ? 3 : 2);
        QStringList primaries;
        for (const CtRatio& r : now.ctRatios)
            primaries << QString::number(r.priNoml);
        // A written major change shows in the number. The refused one leaves it at 2, so it has to
        // be recognised by its action.
        const bool major = modificationNum != 2 || action == "edit primary";
        // A written major change gives two prompts, the reason and the success message. A refused
        // one gives 2 - 1 = 1, the reason alone. A minor edit or an unchanged record gives one
        // message.
        QCOMPARE(prompts.questions().size() - before, major ? 2 - int(!written) : 1);
        if (major)
            QCOMPARE(prompts.questions().at(before).title, QString("Major changes detected"));
        if (!written) {
            QCOMPARE(now, stored);
            QCOMPARE(editor.getCt(), stored);
            if (action != "edit primary") {
                QCOMPARE(prompts.questions().last().text, QString("No changes detected"));
                QCOMPARE(editor.result(), int(QDialog::Accepted));
            } else {
                // Refusing the reason keeps the editor open with its edits, whereas a save without
                // changes closes it as accepted.
                QVERIFY(editor.isVisible());
            }
            return;
        }
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(prompts.questions().last().text, QString("Successfully saved CT: CT-3"));
        // After the save the editor must hold the record as stored, with its new key, and not the
        // one it was opened with.
        QCOMPARE(editor.getCt(), now);
        QCOMPARE(primaries, ratios);
        QCOMPARE(now.previousKey, qint64(101));
        QCOMPARE(now.insertedBy, QString("tester"));
        QCOMPARE(now.modificationNum, modificationNum);
        QCOMPARE(now.revReason, revReason);
        QCOMPARE(now.ctDefaultRatioIndex, defaultIndex);
        // The model was entered as " M2 ", so the blanks around it must be gone.
        QCOMPARE(now.ctModel, action == "model" ? QString("M2") : QString("M1"));
        // What the editor does not show carries over.
        QVERIFY(now.isRef);
        QCOMPARE(now.ctNotes, QString("bench note"));
        for (int i = 0; i < now.ctRatios.size(); ++i) {
            // The taps move to the new record's key and are numbered from 0 without gaps, also
            // after a deletion.
            QCOMPARE(now.ctRatios[i].ctKey, now.recordKey);
            QCOMPARE(now.ctRatios[i].ctRatioIndex, i);
            // The stored taps keep their burden range; an added one has the defaults.
            QCOMPARE(now.ctRatios[i].minBurdenClass, ratios.value(i) == "1000" ? QString("B-1") : QString("B-0.5"));
        }
    }

    void ctSerialRulesAndRestore()
    {
        freshDatabase();
        ScriptedPromptService prompts;
        u_EditCt editor(prefs, Ct(), nullptr);
        auto* serial = editor.findChild<QLineEdit*>("txtCTSerial");
        QVERIFY(!serial->isReadOnly());
        QTest::keyClicks(serial, "CT-3");
        // The warning is an action inside the line edit, and it appears while typing, before any
        // save.
        QCOMPARE(serial->actions().size(), 1);
        QCOMPARE(serial->actions().first()->toolTip(), QString("A CT with the same Serial already exists."));
        save(editor);
        QCOMPARE(prompts.questions().last().title, QString("CT Info"));
        QCOMPARE(prompts.questions().last().text,
                 QString("Failed to save CT: A CT with the same Serial # already exists."));
        // Still the two fixture rows: the refused save added none.
        QCOMPARE(rowsOf("Ct", "ctSerial", "CT-3"), 2);
        // The text is now CT-3X, which is not stored, so the warning has to disappear.
        QTest::keyClicks(serial, "X");
        QVERIFY(serial->actions().isEmpty());

        // Restore on a stored CT brings back its taps and fields.
        const Ct stored = DatabaseHandle(userDatabasePath()).getCt("CT-3");
        u_EditCt edit(prefs, stored, nullptr);
        edit.findChild<QLineEdit*>("txtCTModel")->setText("changed");
        edit.table()->selectOnlyRow(0);
        prompts.scriptYes();
        click(edit, "btnDeleteRatio");
        QCOMPARE(edit.table()->rowCount(), 2);
        // value(0) gives null for an empty list, so a missing action fails the next check instead
        // of crashing.
        QAction* restore = edit.findChild<QLineEdit*>("txtCTSerial")->actions().value(0);
        QVERIFY(restore);
        QCOMPARE(restore->toolTip(), QString("Restore Original CT Info"));
        restore->trigger();
        // Restore undoes both the deleted tap and the typed model, and the default returns to the
        // third row.
        QCOMPARE(edit.table()->rowCount(), 3);
        QCOMPARE(edit.findChild<QLineEdit*>("txtCTModel")->text(), QString("M1"));
        QCOMPARE(defaultColumn(*edit.table()), (QStringList{"", "", "Yes"}));
    }

    void ctRequiredTap()
    {
        freshDatabase();
        ScriptedPromptService prompts;
        const Ct stored = DatabaseHandle(userDatabasePath()).getCt("CT-3");
        // The editor is told to require 1200:5, while the stored taps are 200, 400 and 600. The
        // save is therefore stopped even though nothing was edited.
        u_EditCt editor(prefs, stored, Complex(1200, 5), Complex(1200, 5), nullptr);
        save(editor);
        QCOMPARE(prompts.questions().last().title, QString("CT Info"));
        QCOMPARE(prompts.questions().last().text, QString("Please add a tap with rato of 1200:5"));
        QCOMPARE(rowsOf("Ct", "ctSerial", "CT-3"), 2);
    }

    void vtSaves_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("modificationNum");
        QTest::addColumn<QString>("revReason");
        QTest::addColumn<int>("defaultIndex");
        QTest::newRow("unchanged") << "none" << false << 4 << "kept" << 1;
        QTest::newRow("edit accepted unchanged") << "edit unchanged" << false << 4 << "kept" << 1;
        QTest::newRow("manufacturer only") << "manufacturer" << true << 4 << "kept" << 1;
        // Deleting the 7200 tap moves the default from index 1 to 0 and, as a major change, raises
        // the number from 4 to 5.
        QTest::newRow("tap above default deleted") << "delete first" << true << 5 << "why" << 0;
    }
    void vtSaves()
    {
        QFETCH(QString, action);
        QFETCH(bool, written);
        QFETCH(int, modificationNum);
        QFETCH(QString, revReason);
        QFETCH(int, defaultIndex);
        freshDatabase();
        ScriptedPromptService prompts;
        const Vt stored = DatabaseHandle(userDatabasePath()).getVt("VT-2");
        u_EditVt editor(prefs, stored, nullptr);
        editor.show();
        // One column fewer than for a CT: a VT row has no rating factor.
        QCOMPARE(editor.table()->columnCount(), 4);
        QCOMPARE(editor.table()->getRowData(1), (QStringList{"Yes", "14400:120", "0.3", "ZZ"}));
        if (action == "edit unchanged") {
            editor.table()->selectOnlyRow(1);
            answerRatioEditor({});
            click(editor, "btnEditRatio");
        } else if (action == "manufacturer") {
            editor.findChild<QLineEdit*>("txtVTManufacturer")->setText("Other");
        } else if (action == "delete first") {
            editor.table()->selectOnlyRow(0);
            prompts.scriptYes();
            click(editor, "btnDeleteRatio");
            // Only the deletion is a major change here, so only this branch needs a reason ready.
            prompts.scriptValue("why");
        }
        save(editor);
        const Vt now = DatabaseHandle(userDatabasePath()).getVt("VT-2");
        QCOMPARE(rowsOf("Vt", "vtSerial", "VT-2"), written ? 2 : 1);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(prompts.questions().last().title, QString("VT Management"));
        QCOMPARE(now.modificationNum, modificationNum);
        QCOMPARE(now.revReason, revReason);
        QCOMPARE(now.vtDefaultRatioIndex, defaultIndex);
        // Holds in every row: the default is the 14400 tap, at index 1 with both taps and at 0
        // once 7200 is gone.
        QCOMPARE(now.vtRatios.value(defaultIndex).priNoml, 14400.0);
        if (written)
            QCOMPARE(now.previousKey, qint64(200));
    }

    void savesOnceAnotherProgramsLockGoes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("begin");
        QTest::addColumn<bool>("atFinalWrite"); // the other program takes the file while the reason is asked
        // In SQLite's rollback-journal mode EXCLUSIVE keeps other readers out as well, while
        // IMMEDIATE blocks other writers but still lets them read.
        QTest::newRow("ct, exclusive") << "CT" << QByteArray("EXCLUSIVE") << false;
        QTest::newRow("vt, immediate") << "VT" << QByteArray("IMMEDIATE") << false;
        QTest::newRow("ct held at the final write") << "CT" << QByteArray("IMMEDIATE") << true;
    }

    void savesOnceAnotherProgramsLockGoes()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, begin);
        QFETCH(bool, atFinalWrite);
        freshDatabase();
        PromptsWithHook prompts;
        DatabaseHandle db(userDatabasePath());
        std::unique_ptr<u_EditTransformer> editor;
        if (kind == "CT")
            editor = std::make_unique<u_EditCt>(prefs, db.getCt("CT-3"), nullptr);
        else
            editor = std::make_unique<u_EditVt>(prefs, db.getVt("VT-2"), nullptr);
        // The test's own connection is closed before the other program locks the file, so that it
        // plays no part in the contest.
        db.close();
        // The editor must have read everything before the lock exists; otherwise the case would
        // test the opening and not the save.
        QVERIFY(editor->readWhole());
        editor->show();
        if (atFinalWrite) {
            // A tap deleted: the save asks for a reason.
            editor->table()->selectOnlyRow(0);
            prompts.scriptYes();
            click(*editor, "btnDeleteRatio");
            prompts.scriptValue("gone");
        } else {
            QTest::keyClicks(editor->findChild<QLineEdit*>("txt" + kind + "Model"), "-9");
        }

        // Picks out the question at which the other program is to take the file. The other cases
        // pass a default Pick instead.
        const auto reasonAsked = [](const PromptQuestion& q) { return q.title == "Major changes detected"; };
        EditorSaveBesideLock lock(prompts, userDatabasePath(), begin,
                                  atFinalWrite ? reasonAsked : EditorSaveBesideLock::Pick());
        const int asked = prompts.questions().size();
        lock.press(*editor, editor->findChild<QPushButton*>("btnSave"), editor->findChild<QLabel*>("lblFileWait"));
        // A failed check inside a helper returns only from that helper, so the test has to look
        // for the failure and stop by itself.
        if (QTest::currentTestFailed())
            return;
        if (!lock.held())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // While the file is held, at most the reason has been asked: no success and no error
        // message yet. After the release exactly one more prompt is expected, so the late-lock
        // case goes from asked + 1 to asked + 2.
        QCOMPARE(prompts.questions().size(), asked + int(atFinalWrite));
        lock.letGo();
        if (QTest::currentTestFailed())
            return;
        // The reason was asked once; the edits are saved.
        QCOMPARE(prompts.questions().size(), asked + int(atFinalWrite) + 1);
        QCOMPARE(prompts.texts().last(), QString("Successfully saved %1: %2").arg(kind, kind == "CT" ? "CT-3" : "VT-2"));
        if (kind == "CT") {
            const Ct now = DatabaseHandle(userDatabasePath()).getCt("CT-3");
            QCOMPARE(rowsOf("Ct", "ctSerial", "CT-3"), 3);
            QCOMPARE(now.previousKey, qint64(101));
            // The keys were typed after the existing text, so M1 became M1-9. The late-lock case
            // deleted a tap instead and keeps M1.
            QCOMPARE(now.ctModel, atFinalWrite ? QString("M1") : QString("M1-9"));
            QCOMPARE(now.ctRatios.size(), atFinalWrite ? 2 : 3);
            QCOMPARE(now.revReason, atFinalWrite ? QString("gone") : QString("first"));
            QCOMPARE(now.modificationNum, atFinalWrite ? 3 : 2);
        } else {
            const Vt now = DatabaseHandle(userDatabasePath()).getVt("VT-2");
            QCOMPARE(rowsOf("Vt", "vtSerial", "VT-2"), 2);
            QCOMPARE(now.vtModel, QString("V1-9"));
            QCOMPARE(now.previousKey, qint64(200));
        }
    }

    // Reads of the opening that found the file held: the form is not shown.
    void opensWholeOnlyOnceAnotherProgramsLockGoes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("wholeWhileHeld"); // a new one reads nothing as it opens
        // An empty CT counts as read in full even while the file is held; the stored records below
        // do not.
        QTest::newRow("new ct") << "CT" << false << true;
        QTest::newRow("stored ct") << "CT" << true << false;
        QTest::newRow("stored vt") << "VT" << true << false;
    }

    void opensWholeOnlyOnceAnotherProgramsLockGoes()
    {
        QFETCH(QString, kind);
        QFETCH(bool, stored);
        QFETCH(bool, wholeWhileHeld);
        freshDatabase();
        DatabaseHandle db(userDatabasePath());
        const Ct ct = stored ? db.getCt("CT-3") : Ct();
        const Vt vt = db.getVt("VT-2");
        // Both records are read and the handle closed before the lock, so what is held up later
        // can only be the editor's own reading.
        db.close();
        // The editor exists just for this call and is never shown. Its answer is taken while the
        // other program may hold the file.
        const OpeningBesideLock::Answer answer = OpeningBesideLock::open(userDatabasePath(), [&] {
            if (kind == "CT")
                return u_EditCt(prefs, ct, nullptr).readWhole();
            return u_EditVt(prefs, vt, nullptr).readWhole();
        });
        if (!answer.heldAtAll)
            QSKIP("python3 with sqlite3 cannot hold the database here");
        QVERIFY2(answer.as(wholeWhileHeld), qPrintable(answer.said()));
    }

    void newVtStartsWithTheDefaultTap()
    {
        freshDatabase();
        ScriptedPromptService prompts;
        u_EditVt editor(prefs, Vt(), nullptr);
        QCOMPARE(editor.windowTitle(), QString("New VT Info"));
        // The starting tap has a primary of 0; only the secondary and the classes are filled in.
        QCOMPARE(editor.table()->getRowData(0), (QStringList{"Yes", "0:120", "0.3", "W"}));
        // Every tap deleted: no default, and the record's own check refuses the save.
        editor.table()->selectOnlyRow(0);
        prompts.scriptYes();
        click(editor, "btnDeleteRatio");
        editor.findChild<QLineEdit*>("txtVTSerial")->setText("VT-NEW");
        save(editor);
        QCOMPARE(prompts.questions().last().title, QString("VT Management"));
        // Only the start of the message is compared, because the rest comes from the record's own
        // check.
        QVERIFY(prompts.questions().last().text.startsWith("Failed to save VT: "));
        QCOMPARE(rowsOf("Vt", "vtSerial", "VT-NEW"), 0);
        // A tap added to the empty list becomes the default.
        answerRatioEditor([](u_EditRatio& r) { r.findChild<QSpinBox*>("spnPriNom")->setValue(240); });
        // The editor is still usable after the refused save, and the new tap becomes the default
        // without a click on the default button.
        click(editor, "btnAddRatio");
        QCOMPARE(editor.table()->getRowData(0), (QStringList{"Yes", "240:120", "0.3", "W"}));
        save(editor);
        QCOMPARE(prompts.questions().last().text, QString("Successfully saved VT: VT-NEW"));
        // A first revision has nothing before it, so its link stays 0.
        QCOMPARE(editor.getVt().previousKey, qint64(0));
        QCOMPARE(rowsOf("Vt", "vtSerial", "VT-NEW"), 1);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestEditTransformer)
#include "tst_edittransformer.moc"
