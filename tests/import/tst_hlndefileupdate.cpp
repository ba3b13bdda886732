/*
 * Drives the dialog that replaces a default code table from a chosen file, by clicking its buttons
 * with scripted answers in place of real prompts. Each case writes a CSV through ImportTestDb,
 * scripts the file choice, clicks open and then update, and compares the recorded prompts. The
 * result is checked on disk as well: a new HlnCodeTable must know the imported code, or the
 * default file must still be absent. The answer has to be scripted before the click that asks for
 * it.
 */
#include "ImportTestDb.h"

#include "import/dialogs/u_HlnDefileUpdate.h"
#include "import/tables/HlnCodeTable.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QByteArray kChar3 = "Barcode Character,HLN Internal  Meter Data System Code,Manufacturer Name\n"
                          "Q,12,Maker Q\n";

// Stops the whole run when a name is missing, because a helper that returns a pointer cannot use
// QVERIFY and its callers click the result unchecked.
QPushButton* button(QWidget& d, const char* name)
{
    auto* b = d.findChild<QPushButton*>(QLatin1String(name));
    if (!b)
        qFatal("missing %s", name);
    return b;
}

} // namespace

class TestHlnDefileUpdate : public QObject
{
    Q_OBJECT

    ImportTestDb db;

private slots:
    void initTestCase() { QVERIFY(db.makeTemplate()); }

    void init()
    {
        QVERIFY(db.reset());
        // A digit 3 table left by an earlier run would make "!!Q" a default code without any
        // import.
        QFile::remove(HlnCodeTable::defaultChar3Path());
    }

    void updatesTheDigit3Table()
    {
        const QString file = db.file(QStringLiteral("utility chr3.csv"), kChar3);
        // Declared before the dialog, so it is destroyed after it and can answer for the dialog's
        // whole life.
        ScriptedPromptService prompts;
        u_HlnDefileUpdate dialog(KelmPreferences(), nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Update Default HLN Codes"));
        auto* sheet = dialog.findChild<QComboBox*>(QStringLiteral("cmbDefaultHlnCodeSheet"));
        QVERIFY(sheet);
        QCOMPARE(sheet->currentText(), QStringLiteral("Digit 1-2"));
        QCOMPARE(sheet->count(), 2);

        // UPDATE before a file is chosen imports nothing.
        QTest::mouseClick(button(dialog, "btnUpdate_HLN"), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{"Please click Open File first."});
        QCOMPARE(prompts.questions().at(0).title, QStringLiteral("Default HLN Import"));

        // A second choice that is cancelled keeps the first.
        prompts.clear();
        // The blanks around the path must be trimmed: the line edit is expected to show the bare
        // path.
        prompts.scriptValue(QStringLiteral("  ") + file + QStringLiteral(" "));
        QTest::mouseClick(button(dialog, "btnOpen_HLN"), Qt::LeftButton);
        prompts.scriptNo();
        QTest::mouseClick(button(dialog, "btnOpen_HLN"), Qt::LeftButton);
        QCOMPARE(prompts.questions().at(0).kind, PromptQuestion::Kind::OpenFile);
        QCOMPARE(prompts.questions().at(0).filter, QStringLiteral("Excel Files (*.csv *.xls *.xlsx)"));
        auto* shown = dialog.findChild<QLineEdit*>(QStringLiteral("txtDefualtHLNFIle"));
        QCOMPARE(shown->text(), file);
        QCOMPARE(shown->toolTip(), file);

        prompts.clear();
        // The sheet decides which table is replaced; index 0 is "Digit 1-2", so the other entry is
        // needed for this file.
        sheet->setCurrentIndex(1);
        QTest::mouseClick(button(dialog, "btnUpdate_HLN"), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{"Successfully updated default HLN codes from: utility chr3.csv"});
        QCOMPARE(prompts.questions().at(0).kind, PromptQuestion::Kind::Message);
        // "!!" matches no row for characters 1-2, so only the imported "Q" as third character can
        // make this true. The table is built here to read the file just written.
        QVERIFY(HlnCodeTable().isDefaultCode(QStringLiteral("!!Q")));
        QCOMPARE(dialog.chosenFile(), file);
    }

    void failedImportIsReported_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: the file is gone
        QTest::addColumn<QString>("shown");
        QTest::newRow("deleted after the choice") << QByteArray() << "4: File does not exist.";
        QTest::newRow("digit 3 file as digit 1-2")
            << kChar3 << "4: CSV missing required column for Digit 1-2: TEST CODE";
    }

    void failedImportIsReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, shown);
        // An empty content still writes a valid file, since it has to exist while it is chosen; it
        // is removed only after the open click.
        const QString file = db.file(QStringLiteral("codes.csv"), content.isEmpty() ? kChar3 : content);
        ScriptedPromptService prompts;
        u_HlnDefileUpdate dialog(KelmPreferences(), nullptr);
        prompts.scriptValue(file);
        QTest::mouseClick(button(dialog, "btnOpen_HLN"), Qt::LeftButton);
        if (content.isEmpty())
            QVERIFY(QFile::remove(file));
        // Drops the file question, so that the warning is the only prompt compared below.
        prompts.clear();
        // The sheet is left at "Digit 1-2", which is why a correct digit 3 file fails for want of
        // TEST CODE.
        QTest::mouseClick(button(dialog, "btnUpdate_HLN"), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{"Failed to update default HLN codes: " + shown});
        QCOMPARE(prompts.questions().at(0).kind, PromptQuestion::Kind::Warning);
        QVERIFY(!QFile::exists(HlnCodeTable::defaultChar12Path()));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestHlnDefileUpdate)
#include "tst_hlndefileupdate.moc"
