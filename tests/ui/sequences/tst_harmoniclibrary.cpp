/*
 * Drives the harmonic library window as a user would, against a real kelm.db in the application
 * data folder, and then compares the window, the prompts and the stored rows. Each test first puts
 * a fresh template copy in place, opens the library, waits until its rows are read off the
 * window's thread, and clicks buttons while a script prepared beforehand fills in the modal
 * builder. Stored rows are never overwritten: an edit adds a mark with dirty = 1 and a newer
 * revision, and a deletion adds only the mark. The last tests let another process hold the file,
 * to show that the window waits without blocking.
 */
#include "records/DbText.h"
#include "records/Sequence.h"
#include "support/OtherWriter.h"
#include "support/OtherWriterHold.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/ui/ModalDialogScript.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/WindowThreadStatements.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/sequences/u_EditHarmonic.h"
#include "ui/sequences/u_HarmonicBuilder.h"
#include "ui/sequences/u_HarmonicItem.h"
#include "ui/shell/PopupRegistry.h"
#include "ui/shell/u_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace {

// A fixed UTC base keeps the order of seeded revisions independent of the clock and the time zone.
// Edits made through the window are stamped later than any seed.
const QDateTime t0 = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);

// The tests' own handles, the seeds and the second process all use this path. The folder is
// created first because a file copy does not create missing directories.
QString userDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("kelm.db"));
}

// The minutes set the revision's age: 2 gives 08:02 and 5 gives 08:05, so two calls with one name
// make an older and a newer revision. Harmonic 3 starts as (20, 30), which lets a test see whether
// an amplitude edit leaves the second part alone.
SynthWaveform harmonic(const QString& name, qint64 key, int minutes)
{
    SynthWaveform w;
    w.recordKey = key;
    w.insertedBy = QStringLiteral("ann");
    w.insertedDateTime = t0.addSecs(60 * minutes);
    w.waveformName = name;
    w.waveformDataType = SynthWaveform::Harmonic;
    w.waveformChannelType = SynthWaveform::Current;
    w.waveformHarmonics[1] = Complex(100.0, 0.0);
    w.waveformHarmonics[3] = Complex(20.0, 30.0);
    return w;
}

// A current Vorel sequence whose one test names `ib` on channel Ib.
bool seedSequenceUsing(const QString& ib, qint64 key)
{
    // The three rows are tied together by keys counted up from the given one. With key 100 the
    // sequence is 100, the setup naming the waveform is 101, and the test joining them is 102, so
    // the key and the two after it must be free in their tables.
    DatabaseHandle db(userDatabasePath());
    const QString at = toDbText(t0);
    const SqlBatch batch{
        SqlStatement(QStringLiteral("INSERT INTO Sequence (recordKey, sequenceName, deviceType, service, insertedBy, "
                                    "insertedDateTime, dirty) VALUES (?, ?, ?, 'Universal', 'ann', ?, 0)"),
                     {key, QStringLiteral("S%1").arg(key), sequenceDeviceTypeToDbText(Sequence::VorelThreePhase), at}),
        SqlStatement(QStringLiteral("INSERT INTO WfgSetup (recordKey, rmsIb, waveformIb, insertedBy, insertedDateTime, "
                                    "dirty) VALUES (?, 2.5, ?, 'ann', ?, 0)"),
                     {key + 1, ib, at}),
        SqlStatement(QStringLiteral("INSERT INTO TestSetup (recordKey, sequenceKey, testIndex, testType, wfgSetupName, "
                                    "wfgSetupKey, insertedBy, insertedDateTime, dirty) "
                                    "VALUES (?, ?, 0, 'MeterAccuracy', 'ADV', ?, 'ann', ?, 0)"),
                     {key + 2, key, key + 1, at})};
    return db.querySqlite3(batch, nullptr).errorCode == 0;
}

// Counts every stored row of the name, marks and superseded revisions included, so it tells how
// much was written rather than what is current.
int rowCountOf(const QString& name)
{
    KeyValueArray rows;
    DatabaseHandle(userDatabasePath())
        .querySqlite3(SqlStatement(QStringLiteral("SELECT recordKey FROM SynthWaveform WHERE waveformName = ?"), {name}),
                      &rows);
    return rows.size();
}

// The builder's cells, as the user reaches them.
QDoubleSpinBox* amplitudeBox(u_HarmonicBuilder* b, int n)
{
    // Harmonics count from 1 and table rows from 0, so harmonic 5 is in row 4. Column 0 holds the
    // amplitude.
    return qobject_cast<QDoubleSpinBox*>(b->findChild<QTableWidget*>("tblHarm")->cellWidget(n - 1, 0));
}

// Types through key events, so the box's own input handling applies as it does for a user. The old
// content is selected and deleted first; otherwise the new text would be added to it.
void typeInto(QWidget* box, const QString& text)
{
    box->setFocus();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Clicks a button once the library is ready for it, then waits until the library can write again.
// Both waits apply only when the button's window is the library; for a button in the builder the
// cast gives null and the click happens at once.
void clickNamed(QWidget* parent, const char* name)
{
    auto* button = parent->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    // The rows are read off the window's thread as the library opens.
    if (auto* library = qobject_cast<u_EditHarmonic*>(parent->window()))
        QTRY_VERIFY_WITH_TIMEOUT(library->libraryRead(), 20000);
    // A click that opens a dialog returns after the dialog is done, so the caller must create its
    // ModalDialogScript before calling this and can check ran() right afterwards.
    QTest::mouseClick(button, Qt::LeftButton);
    // The library writes once a look off the window's thread finds the file
    // writable: ADD is disabled until then.
    if (auto* library = qobject_cast<u_EditHarmonic*>(parent->window())) {
        if (auto* add = library->findChild<QPushButton*>(QStringLiteral("btnAdd")))
            QTRY_VERIFY_WITH_TIMEOUT(add->isEnabled(), 20000);
    }
}

// Sets harmonic n and, when given, the name, then saves.
ModalDialogScript<u_HarmonicBuilder>::Script setAndSave(int n, double amplitude, const QString& name = QString())
{
    // Everything is captured by value, because the script runs later, when the builder opens. The
    // amplitude is written in the default locale, so 12.5 is typed with the decimal sign the spin
    // box expects.
    return [n, amplitude, name](u_HarmonicBuilder* b) {
        typeInto(amplitudeBox(b, n), QLocale().toString(amplitude));
        // A null name means "leave the field as it is", which is how an edit without a rename is
        // scripted. An empty but non-null string would clear the field.
        if (!name.isNull())
            typeInto(b->findChild<QLineEdit*>("txtName"), name);
        clickNamed(b, "btnSave");
    };
}

} // namespace

// The slots share only the template copies, the preferences and the statement watch. Database
// content never carries over, since freshDatabase replaces the file at the start of each test.
class TestHarmonicLibrary : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;
    // Its user name ends up as insertedBy on what the library stores, which sets those rows apart
    // from the seeds by "ann".
    KelmPreferences prefs;
    // Created once in initTestCase and armed only in the lock test, for the time the file is held.
    std::unique_ptr<WindowThreadStatements> statements;

    // Replaces kelm.db and saves the given records in order. The old file has to go first because
    // QFile::copy refuses to overwrite. Call it before opening a library, which would otherwise
    // read the previous test's data.
    void freshDatabase(const QVector<SynthWaveform>& library)
    {
        const QString path = userDatabasePath();
        QFile::remove(path);
        QVERIFY(QFile::copy(copies.nextCopy(), path));
        DatabaseHandle db(path);
        for (const SynthWaveform& w : library)
            QCOMPARE(db.saveSynthWaveform(w).errorCode, 0);
    }

    // A row exists before it has its record, since each item refreshes from the event loop; a
    // named last row is taken as the sign that the rows are filled. Wait for libraryRead() first:
    // a library that has not been read also has zero rows and would pass here at once.
    static void waitForRows(u_EditHarmonic& lib)
    {
        QTRY_VERIFY(lib.rowCount() == 0 || !lib.row(lib.rowCount() - 1)->getHarmonic().waveformName.isEmpty());
    }

    // The button is searched inside the row, because all rows use the same object names.
    static void clickRow(u_EditHarmonic& lib, int index, const char* button)
    {
        QVERIFY(lib.row(index));
        clickNamed(lib.row(index), button);
    }

private slots:
    void initTestCase()
    {
        // Must come before any freshDatabase, which takes its file from these copies.
        QVERIFY(copies.prepare());
        prefs.userName = "tester";
        statements = std::make_unique<WindowThreadStatements>(userDatabasePath());
    }

    void listsCurrentWaveformsOldestFirst()
    {
        // The name gets two rows, one from 08:01 and this mark from 08:05. The newer one decides,
        // so the name must be absent from the list although an unmarked row exists.
        SynthWaveform deleted = harmonic("Deleted", 3, 5);
        deleted.dirty = true;
        freshDatabase({harmonic("B", 1, 2), harmonic("A", 2, 3), harmonic("Deleted", 4, 1), deleted});
        u_EditHarmonic lib(prefs, nullptr);
        QTRY_VERIFY(lib.libraryRead());
        waitForRows(lib);
        QCOMPARE(lib.rowCount(), 2);
        // B is from 08:02 and A from 08:03, so age decides the order here; sorting by name would
        // put A first.
        QCOMPARE(lib.row(0)->getHarmonic().waveformName, QStringLiteral("B"));
        QCOMPARE(lib.row(1)->getHarmonic().waveformName, QStringLiteral("A"));
        QVERIFY(lib.findChild<QLabel*>("lblEmptyText")->isHidden());
        QVERIFY(!lib.findChild<QGroupBox*>("grpLabels")->isHidden());
        QCOMPARE(lib.row(0)->findChild<QLineEdit*>("txtChannType")->text(), QStringLiteral("Current"));
        QCOMPARE(lib.row(0)->findChild<QLineEdit*>("txtDataType")->text(), QStringLiteral("Harmonic"));
    }

    // The row's tooltip is the preview: a PNG of the graph host's size.
    void previewTooltipIsAPicture()
    {
        freshDatabase({harmonic("A", 1, 0)});
        u_EditHarmonic lib(prefs, nullptr);
        QTRY_VERIFY(lib.libraryRead());
        waitForRows(lib);
        const QString tip = lib.row(0)->findChild<QLabel*>("lblPreview")->toolTip();
        QVERIFY(tip.contains(QStringLiteral("height='127' width='250'")));
        // The tooltip is loaded the way Qt shows rich text, and the image resource is then fetched
        // by its name. This proves that the data decodes, which the height and width attributes
        // alone do not.
        QTextDocument doc;
        doc.setHtml(tip);
        QImage picture;
        // An image is a fragment with an image format, so each fragment of each block is looked
        // at. If none is found the picture stays null and the size comparison fails.
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.isImageFormat())
                    picture = doc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()))
                                  .value<QPixmap>()
                                  .toImage();
            }
        }
        QCOMPARE(picture.size(), QSize(250, 127));
    }

    void addStoresANewWaveform()
    {
        freshDatabase({});
        ScriptedPromptService prompts;
        u_EditHarmonic lib(prefs, nullptr);
        QTRY_VERIFY(lib.libraryRead());
        QVERIFY(!lib.findChild<QLabel*>("lblEmptyText")->isHidden());
        QVERIFY(lib.findChild<QGroupBox*>("grpLabels")->isHidden());
        {
            // The inner scope ends the script's life before the results are checked. It has to be
            // set up before the click, which does not return until the builder has closed.
            ModalDialogScript<u_HarmonicBuilder> next(setAndSave(5, 12.5, "New"));
            clickNamed(&lib, "btnAdd");
            QVERIFY(next.ran());
        }
        QCOMPARE(prompts.texts(), QStringList{"Successfully saved harmonic [New]!"});
        QVERIFY(lib.libraryChanged);
        QCOMPARE(lib.rowCount(), 1);
        QVERIFY(lib.findChild<QLabel*>("lblEmptyText")->isHidden());
        const SynthWaveform stored = DatabaseHandle(userDatabasePath()).getSynthWaveform("New");
        // Only the amplitude was typed, so the second part of a new harmonic stays 0.
        QCOMPARE(stored.waveformHarmonics[5], Complex(12.5, 0.0));
        QCOMPARE(stored.insertedBy, QStringLiteral("tester"));
    }

    // Names the wizards read as built-ins, and names in use, are refused.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("SINUSOIDAL") << "SINUSOIDAL" << true;
        QTest::newRow("built-in") << "Quad_I.ansi" << true;
        QTest::newRow("built-in voltage") << "MZCC_V.ansi" << true;
        QTest::newRow("stored") << "A" << true;
        // "Gone" has a row from 08:00 and a newer mark from 08:01, so no current waveform holds
        // the name and it may be taken again.
        QTest::newRow("deleted is free") << "Gone" << false;
        // The comparison with the built-in names is case sensitive.
        QTest::newRow("other case") << "sinusoidal" << false;
    }

    void refusedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        SynthWaveform gone = harmonic("Gone", 3, 1);
        gone.dirty = true;
        freshDatabase({harmonic("A", 1, 0), harmonic("Gone", 2, 0), gone});
        ScriptedPromptService prompts;
        u_EditHarmonic lib(prefs, nullptr);
        QTRY_VERIFY(lib.libraryRead());
        waitForRows(lib);
        {
            ModalDialogScript<u_HarmonicBuilder> next(setAndSave(2, 5.0, name));
            clickNamed(&lib, "btnAdd");
            QVERIFY(next.ran());
        }
        if (refused) {
            QCOMPARE(prompts.texts(), QStringList{"Please enter a valid harmonic name first!"});
            QVERIFY(!lib.libraryChanged);
            // Only "A" is listed, as "Gone" is marked deleted. An accepted name makes it two.
            QCOMPARE(lib.rowCount(), 1);
        } else {
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Successfully saved harmonic [%1]!").arg(name)});
            QCOMPARE(lib.rowCount(), 2);
        }
    }

    // Every edit leaves its revision current and newer than its mark.
    void twentyQuickEdits()
    {
        freshDatabase({harmonic("W", 1, 0)});
        ScriptedPromptService prompts;
        u_EditHarmonic lib(prefs, nullptr);
        QTRY_VERIFY(lib.libraryRead());
        waitForRows(lib);
        DatabaseHandle db(userDatabasePath());
        // The edits follow each other quickly, so their time stamps could collide. The amplitude
        // goes from 21 to 40 and starts from a stored 20, so each round is a real change; an
        // unchanged edit would store nothing.
        for (int i = 0; i < 20; ++i) {
            {
                ModalDialogScript<u_HarmonicBuilder> next(setAndSave(3, 21.0 + i));
                clickRow(lib, 0, "btnEdit");
                QVERIFY(next.ran());
            }
            // Reads the two newest rows by stamp. After each edit these must be the new revision
            // first and the mark on the old one second.
            KeyValueArray rows;
            QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT recordKey, insertedDateTime, dirty FROM "
                                                                 "SynthWaveform WHERE waveformName = 'W' "
                                                                 "ORDER BY insertedDateTime DESC LIMIT 2")),
                                     &rows)
                         .errorCode,
                     0);
            QCOMPARE(rows.size(), 2);
            QCOMPARE(rows.at(0).value("dirty"), QStringLiteral("0"));
            QCOMPARE(rows.at(1).value("dirty"), QStringLiteral("1"));
            // Strictly newer is required. With equal stamps the order of mark and revision would
            // be undefined, and the waveform could appear deleted.
            QVERIFY(rows.at(0).value("insertedDateTime") > rows.at(1).value("insertedDateTime"));
            const SynthWaveform current = db.getSynthWaveform("W");
            // The row has to take over the new key, because the next round edits whatever record
            // the row holds.
            QCOMPARE(current.recordKey, lib.row(0)->getHarmonic().recordKey);
            QCOMPARE(current.waveformHarmonics[3].real, 21.0 + i);
        }
        // One seeded row, plus a mark and a revision for each of 20 edits: 1 + 2 * 20 = 41.
        QCOMPARE(rowCountOf("W"), 41);
        QCOMPARE(prompts.texts().count(QStringLiteral("Successfully updated Harmonic!")), 20);
        QVERIFY(lib.libraryChanged);
    }

    void unchangedEditStoresNothing()
    {
        freshDatabase({harmonic("W", 1, 0)});
        ScriptedPromptService prompts;
        u_EditHarmonic lib(prefs, nullptr);
        QTRY_VERIFY(lib.libraryRead());
        waitForRows(lib);
        // Saves without touching a field. No prompt, no row and no change flag may result, so the
        // main window has no reason to refresh.
        ModalDialogScript<u_HarmonicBuilder> next([](u_HarmonicBuilder* b) { clickNamed(b, "btnSave"); });
        clickRow(lib, 0, "btnEdit");
        QVERIFY(next.ran());
        QVERIFY(prompts.texts().isEmpty());
        QCOMPARE(rowCountOf("W"), 1);
        QVERIFY(!lib.libraryChanged);
    }

    // A Wave record edited here becomes a Harmonic record without samples;
    // it is stored, and the old revision is hidden only with it.
    void editedWaveSavesValid()
    {
        SynthWaveform wave;
        wave.recordKey = 1;
        wave.insertedDateTime = t0;
        wave.waveformName = "Samples";
        wave.waveformDataType = SynthWaveform::Wave;
        wave.waveformChannelType = SynthWaveform::Voltage;
        // Samples but no harmonics, the reverse of what the builder saves. After the edit the
        // samples must be gone and harmonic 3 present.
        wave.waveformData = QVector<double>(512, 0.25);
        freshDatabase({wave});
        ScriptedPromptService prompts;
        u_EditHarmonic lib(prefs, nullptr);
        QTRY_VERIFY(lib.libraryRead());
        waitForRows(lib);
        ModalDialogScript<u_HarmonicBuilder> next(setAndSave(3, 10.0));
        clickRow(lib, 0, "btnEdit");
        QVERIFY(next.ran());
        QCOMPARE(prompts.texts(), QStringList{"Successfully updated Harmonic!"});
        const SynthWaveform stored = DatabaseHandle(userDatabasePath()).getSynthWaveform("Samples");
        QCOMPARE(stored.waveformDataType, SynthWaveform::Harmonic);
        QVERIFY(stored.waveformData.isEmpty());
        QCOMPARE(stored.waveformHarmonics[3], Complex(10.0, 0.0));
        QCOMPARE(lib.row(0)->findChild<QLineEdit*>("txtDataType")->text(), QStringLiteral("Harmonic"));
    }

    // A failing mark stores nothing and keeps the row; the retry succeeds.
    void failedMarkKeepsTheWaveform()
    {
        freshDatabase({harmonic("W", 1, 0)});
        DatabaseHandle db(userDatabasePath());
        // Aborts just the inserts with dirty = 1, so the mark fails while a plain revision could
        // still be stored. That shows whether the two are written as one unit.
        QCOMPARE(db.querySqlite3(QStringLiteral("CREATE TRIGGER noMarks BEFORE INSERT ON SynthWaveform "
                                                "WHEN NEW.dirty = 1 BEGIN SELECT RAISE(ABORT, 'no marks'); END;"),
                                 nullptr)
                     .errorCode,
                 0);
        ScriptedPromptService prompts;
        u_EditHarmonic lib(prefs, nullptr);
        QTRY_VERIFY(lib.libraryRead());
        waitForRows(lib);
        {
            ModalDialogScript<u_HarmonicBuilder> next(setAndSave(3, 50.0, "W2"));
            clickRow(lib, 0, "btnEdit");
            QVERIFY(next.ran());
        }
        QCOMPARE(prompts.texts(), QStringList{"Encountered an error while saving updates!"});
        // Still the seed alone, and no row for W2 below: the new revision was not left behind
        // without its mark. The library row also keeps key 1, so the same edit can be tried again.
        QCOMPARE(rowCountOf("W"), 1);
        QCOMPARE(rowCountOf("W2"), 0);
        QCOMPARE(db.getSynthWaveform("W").recordKey, qint64(1));
        QCOMPARE(lib.row(0)->getHarmonic().recordKey, qint64(1));
        QVERIFY(!lib.libraryChanged);

        QCOMPARE(db.querySqlite3(QStringLiteral("DROP TRIGGER noMarks;"), nullptr).errorCode, 0);
        // Drops the error text, so the next comparison sees the retry's prompt alone.
        prompts.clear();
        {
            ModalDialogScript<u_HarmonicBuilder> next(setAndSave(3, 50.0, "W2"));
            clickRow(lib, 0, "btnEdit");
            QVERIFY(next.ran());
        }
        QCOMPARE(prompts.texts(), QStringList{"Successfully updated Harmonic!"});
        // W has a mark as its newest row and is no longer listed, so the rename leaves a single
        // current name.
        QCOMPARE(db.getAllSynthWaveformNames(), QStringList{"W2"});
        QCOMPARE(lib.row(0)->findChild<QLineEdit*>("txtName")->text(), QStringLiteral("W2"));
    }

    // Waveforms that sequences name: no delete, no rename; edits are fine.
    void inUseWaveform()
    {
        freshDatabase({harmonic("Used", 1, 0)});
        // The link is by name: the seeded setup holds the text "Used" and not the waveform's key.
        // This is why a rename is refused as well as a deletion.
        QVERIFY(seedSequenceUsing("Used", 100));
        ScriptedPromptService prompts;
        u_EditHarmonic lib(prefs, nullptr);
        QTRY_VERIFY(lib.libraryRead());
        waitForRows(lib);
        clickRow(lib, 0, "btnRemove");
        // The refusal is the only prompt, so the use check comes before any question about
        // deleting.
        QCOMPARE(prompts.texts(),
                 QStringList{"Custom Harmonic [Used] is used in one or more Sequences and cannot be deleted!"});
        prompts.clear();
        {
            ModalDialogScript<u_HarmonicBuilder> next(setAndSave(3, 7.0, "Renamed"));
            clickRow(lib, 0, "btnEdit");
            QVERIFY(next.ran());
        }
        QCOMPARE(prompts.texts(),
                 QStringList{"Custom Harmonic [Used] is used in one or more Sequences and cannot be renamed!"});
        QCOMPARE(rowCountOf("Renamed"), 0);
        QCOMPARE(rowCountOf("Used"), 1);
        QCOMPARE(lib.row(0)->getHarmonic().waveformName, QStringLiteral("Used"));
        prompts.clear();
        {
            // The same amplitude without a new name. It passes, since the sequence still finds the
            // waveform by its name.
            ModalDialogScript<u_HarmonicBuilder> next(setAndSave(3, 7.0));
            clickRow(lib, 0, "btnEdit");
            QVERIFY(next.ran());
        }
        QCOMPARE(prompts.texts(), QStringList{"Successfully updated Harmonic!"});
        // Harmonic 3 was (20, 30). Typing 7 replaces the first part and keeps the 30.
        QCOMPARE(DatabaseHandle(userDatabasePath()).getSynthWaveform("Used").waveformHarmonics[3], Complex(7.0, 30.0));
    }

    // A name with a quote is checked whole, and can be deleted.
    void deleteAfterConfirmation()
    {
        freshDatabase({harmonic("Wave'1", 1, 0)});
        // This name begins with the one to be deleted. A check that matched parts of names would
        // find "Wave'1" in use and refuse.
        QVERIFY(seedSequenceUsing("Wave'12", 100));
        ScriptedPromptService prompts;
        u_EditHarmonic lib(prefs, nullptr);
        QTRY_VERIFY(lib.libraryRead());
        waitForRows(lib);
        // Answers are scripted before the click that asks. After No the row must remain; after Yes
        // it goes.
        prompts.scriptNo();
        clickRow(lib, 0, "btnRemove");
        QCOMPARE(prompts.texts(), QStringList{"Are you sure you want to delete [Wave'1] Harmonic?"});
        QCOMPARE(lib.rowCount(), 1);
        prompts.clear();
        prompts.scriptYes();
        clickRow(lib, 0, "btnRemove");
        QVERIFY(lib.libraryChanged);
        // The row and the labels may change only when the event loop runs, hence the waiting
        // checks. The change flag is already set when the click helper returns.
        QTRY_COMPARE(lib.rowCount(), 0);
        QTRY_VERIFY(!lib.findChild<QLabel*>("lblEmptyText")->isHidden());
        QVERIFY(lib.findChild<QGroupBox*>("grpLabels")->isHidden());
        QVERIFY(DatabaseHandle(userDatabasePath()).getAllSynthWaveformNames().isEmpty());
    }

    void mainWindowOpensTheLibrary()
    {
        freshDatabase({});
        ScriptedPromptService prompts;
        // Registration comes before the window is built, and the window's action is then expected
        // to be enabled.
        u_EditHarmonic::registerWithMainWindow();
        u_MainWindow window;
        QAction* action = window.findChild<QAction*>("actHarmBuilder");
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        QSignalSpy refreshed(&window, &u_MainWindow::refreshDB);
        {
            ModalDialogScript<u_EditHarmonic> library([](u_EditHarmonic* lib) { clickNamed(lib, "btnClose"); });
            action->trigger();
            QVERIFY(library.ran());
        }
        // The library was closed without a change, so the main window does not announce a refresh.
        // The second visit stores a waveform and raises the count to one.
        QCOMPARE(refreshed.count(), 0);
        {
            ModalDialogScript<u_EditHarmonic> library([](u_EditHarmonic* lib) {
                // The builder opens from within the library's own script, so its script is nested
                // and must exist before ADD is clicked.
                ModalDialogScript<u_HarmonicBuilder> builder(setAndSave(2, 3.0, "Fresh"));
                clickNamed(lib, "btnAdd");
                QVERIFY(builder.ran());
                clickNamed(lib, "btnClose");
            });
            action->trigger();
            QVERIFY(library.ran());
        }
        QCOMPARE(refreshed.count(), 1);
    }

    // Beside another program that holds kelm.db the window keeps answering:
    // an addition, edit or deletion waits off the window's thread (ADD and
    // the rows disabled, the notice says why), nothing is stored, and once
    // the other program lets go it lands as asked. "during the step": the
    // other program takes the file at the step's stamp, after the look found
    // it writable (EXCLUSIVE holds the stamp's read, IMMEDIATE the write);
    // a deletion asks once all the same.
    void writesWaitBesideAnotherProgramsLock_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("begin");
        QTest::addColumn<bool>("duringStep");
        QTest::newRow("add, exclusive") << "add" << QByteArray("EXCLUSIVE") << false;
        QTest::newRow("edit, immediate") << "edit" << QByteArray("IMMEDIATE") << false;
        QTest::newRow("delete, exclusive") << "delete" << QByteArray("EXCLUSIVE") << false;
        QTest::newRow("edit, write held in the step") << "edit" << QByteArray("IMMEDIATE") << true;
        QTest::newRow("delete, read held in the step") << "delete" << QByteArray("EXCLUSIVE") << true;
        QTest::newRow("delete, write held in the step") << "delete" << QByteArray("IMMEDIATE") << true;
    }
    // Each row passes through four stages: take the lock or plan to, ask for the action, check the
    // waiting state, then release and check the result. The buttons are clicked directly, because
    // clickNamed would wait for ADD to be enabled again, which cannot happen while the file is
    // held.
    void writesWaitBesideAnotherProgramsLock()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, begin);
        QFETCH(bool, duringStep);
        freshDatabase({harmonic("W", 1, 0)});
        ScriptedPromptService prompts;
        u_EditHarmonic lib(prefs, nullptr);
        QTRY_VERIFY(lib.libraryRead());
        waitForRows(lib);

        // Created after the library has read its rows, so the lock meets only the write and not
        // the opening.
        OtherWriterHold other(userDatabasePath(), begin);
        if (duringStep)
            other.holdAtFirstStamp();
        else if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // With the lock already held, no statement may run on the window's thread, as it would
        // freeze there. The watch is left off for the rows that take the lock during the step.
        if (!duringStep)
            statements->arm();
        const WindowTicks ticks;

        auto* add = lib.findChild<QPushButton*>(QStringLiteral("btnAdd"));
        auto* notice = lib.findChild<QLabel*>(QStringLiteral("lblFileWait"));
        QVERIFY(notice);
        const auto rowButton = [&lib](const char* name) {
            return lib.row(0)->findChild<QPushButton*>(QLatin1String(name));
        };
        if (action == QLatin1String("add")) {
            ModalDialogScript<u_HarmonicBuilder> next(setAndSave(5, 12.5, "New"));
            QTest::mouseClick(add, Qt::LeftButton);
            QVERIFY(next.ran());
        } else if (action == QLatin1String("edit")) {
            ModalDialogScript<u_HarmonicBuilder> next(setAndSave(3, 30.0));
            QTest::mouseClick(rowButton("btnEdit"), Qt::LeftButton);
            QVERIFY(next.ran());
        } else {
            // The Yes is prepared in advance because the moment of the question varies: with the
            // lock held from the start it comes only after the release.
            prompts.scriptYes();
            QTest::mouseClick(rowButton("btnRemove"), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isHidden(), 15000);
        QVERIFY(other.started());
        QCOMPARE(notice->text(), u_DatabaseTable::lockWaitText());
        QVERIFY(!add->isEnabled());
        QVERIFY(!lib.row(0)->isEnabled());
        // More than 20 further ticks while the notice is showing prove that the event loop keeps
        // turning during the wait.
        const int ticksAsked = ticks.count();
        QTRY_VERIFY(ticks.count() > ticksAsked + 20);
        const QString question = QStringLiteral("Are you sure you want to delete [W] Harmonic?");
        // The condition covers both parts joined by &&: only a deletion caught during its step has
        // asked already. The other rows must not have shown anything yet.
        QCOMPARE(prompts.texts(), action == QLatin1String("delete") && duringStep ? QStringList{question}
                                                                                   : QStringList());
        QVERIFY(!lib.libraryChanged);
        if (!duringStep) {
            // Disarmed before the release, since the checks that follow open the database from
            // this thread themselves.
            statements->disarm();
            qInfo().noquote() << QTest::currentDataTag()
                              << "longest stall of the window while held:" << ticks.longest() << "ms";
            QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));
        }

        // From here the waiting action has to complete by itself; nothing is clicked again.
        other.finish();
        QTRY_VERIFY_WITH_TIMEOUT(lib.libraryChanged, 15000);
        QTRY_VERIFY(add->isEnabled());
        QVERIFY(notice->isHidden());
        DatabaseHandle db(userDatabasePath());
        if (action == QLatin1String("add")) {
            QCOMPARE(prompts.texts(), QStringList{"Successfully saved harmonic [New]!"});
            QCOMPARE(db.getSynthWaveform("New").waveformHarmonics[5], Complex(12.5, 0.0));
            QCOMPARE(lib.rowCount(), 2);
        } else if (action == QLatin1String("edit")) {
            QCOMPARE(prompts.texts(), QStringList{"Successfully updated Harmonic!"});
            QCOMPARE(db.getSynthWaveform("W").waveformHarmonics[3].real, 30.0);
            // The row must show the revision that was stored, not the one that was loaded before
            // the wait.
            QCOMPARE(lib.row(0)->getHarmonic().recordKey, db.getSynthWaveform("W").recordKey);
            // The seed, its mark and the new revision. A write repeated after the wait would raise
            // the count.
            QCOMPARE(rowCountOf("W"), 3);
        } else {
            // Asked once in total, whether before the wait or after it. The answer is kept and not
            // requested again.
            QCOMPARE(prompts.texts(), QStringList{question});
            QTRY_COMPARE(lib.rowCount(), 0);
            QVERIFY(db.getAllSynthWaveformNames().isEmpty());
            // A deletion adds only the mark to the seeded row.
            QCOMPARE(rowCountOf("W"), 2);
        }
    }

    // A library opened while another program holds kelm.db opens at once
    // and says that it waits, ADD disabled; its rows show once the other
    // program lets go.
    void heldLibraryOpensAndWaits()
    {
        freshDatabase({harmonic("W", 1, 0)});
        ScriptedPromptService prompts;
        QProcess other;
        OtherWriter::start(other, userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // Releases the file when a failed check leaves the test early. On the normal path finish
        // is called below too, so it runs twice on the same process.
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        u_EditHarmonic lib(prefs, nullptr);
        // The window has to be shown, since isVisible() is false for the children of a hidden
        // window. The other tests get by with isHidden(), which needs no shown parent.
        lib.show();
        auto* notice = lib.findChild<QLabel*>(QStringLiteral("lblFileWait"));
        QVERIFY(notice);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        QVERIFY(!lib.libraryRead());
        QCOMPARE(lib.rowCount(), 0);
        QVERIFY(!lib.findChild<QPushButton*>(QStringLiteral("btnAdd"))->isEnabled());
        // Zero rows do not mean an empty library until the file has been read, so the empty text
        // must not appear yet.
        QVERIFY(!lib.findChild<QLabel*>(QStringLiteral("lblEmptyText"))->isVisible());
        OtherWriter::finish(other);
        QTRY_VERIFY_WITH_TIMEOUT(lib.libraryRead(), 15000);
        QCOMPARE(lib.rowCount(), 1);
        QTRY_VERIFY(notice->isHidden());
        QVERIFY(lib.findChild<QPushButton*>(QStringLiteral("btnAdd"))->isEnabled());
        QVERIFY(prompts.questions().isEmpty());
    }
};

// Widgets need a QApplication, not just a core application. The moc file is included below because
// the Q_OBJECT class is defined in this source file and must be complete by then.
KELM_TEST_MAIN_IMPL(QApplication, TestHarmonicLibrary)
#include "tst_harmoniclibrary.moc"
