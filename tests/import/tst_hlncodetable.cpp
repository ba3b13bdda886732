/*
 * Tests HlnCodeTable against real files on disk: default tables looked up by characters 1-2 and by
 * character 3 of a code, and a custom file of whole codes. A case writes CSV text, builds a table,
 * which loads the files in its constructor, and then checks lookups or the Meter that
 * applyCodeToMeter returns. The cases share one per-user folder, so init empties it before each
 * case and none may rely on what another left. Later cases put several tables on the same custom
 * file, because a save has to merge with what other tables and threads wrote.
 */
#include "import/tables/HlnCodeTable.h"
#include "records/Meter.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Returns void because QVERIFY leaves the function by a bare return. A failed open ends only this
// helper: the case is marked as failed, but its next lines still run.
void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A file that cannot be opened reads as an empty array, so callers see no difference between a
// missing file and an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Sets the code alone, so a saved row shows the record's defaults in its other columns, such as
// multiplier 1 in the AA1 line of saveWritesKeyOrderAndReadsBack.
HlnCodeRecord code(const QString& text)
{
    HlnCodeRecord r;
    r.code = text;
    return r;
}

// Lines end in CRLF and one of them is blank. AB fills every cell; AC gives only a form, so the
// other values have to come from the preset of form 2.
const QByteArray kChar12 =
    "TEST CODE,FORM,BASE,VOLTS,TA,Kh (Watthours per disk revolution),RR,Phase,Wire,Kt (electronic test pulse value)\r\n"
    "AB,12,K,240,30,7.2,1.5,1,3,0.6\r\n"
    "AC,2,,,,,,,,\r\n"
    "\r\n"
    "ZZ,0,S,120,2.5,1.8,,,,1.8\r\n";
// The byte order mark stands in a literal of its own: joined to the next one, the escape \xBF
// would go on through the letters "Ba", which are hex digits too.
const QByteArray kChar3 = "\xEF\xBB\xBF" "Barcode Character,HLN Internal  Meter Data System Code,Manufacturer Name,Other\n"
                          "X,12,Maker X,\n"
                          "7,3.5,Seven Co,unused\n";

} // namespace

class TestHlnCodeTable : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Every case starts from an empty per-user folder.
        QDir(folder()).removeRecursively();
        // The folder must exist again before a table is built, since a table without it creates no
        // custom file, as constructionWithoutDataFolderMakesNothing checks.
        QDir().mkpath(folder());
    }

    void normalizedHeaders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        QTest::newRow("plain") << "Custom HLN Code" << "CUSTOM HLN CODE";
        // The mark goes first, then the pair of quotes, then the outer blanks; inner runs shrink
        // to one blank and the letters become capitals.
        QTest::newRow("bom and quotes") << QString(QChar(0xFEFF)) + "\"  acc   class \"" << "ACC CLASS";
        // Quotes are dropped only as a pair, so a single one is kept as text.
        QTest::newRow("one quote") << "\"" << "\"";
        QTest::newRow("inner blanks") << "HLN Internal  Meter\tData" << "HLN INTERNAL METER DATA";
    }
    void normalizedHeaders()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(normalizeHeaderName(text), clean);
    }

    void constructionMakesTheCustomFile()
    {
        HlnCodeTable table;
        QCOMPARE(readFile(HlnCodeTable::customCodesPath()),
                 QByteArray("Custom HLN Code,Form,Base,Kh,Kt,TA,Class,Voltage,Acc Class,Multiplier,Func Code,Model,"
                            "Manufacturer,Bidirectional,KYZ Capable,Demand Capable,Vectorial Arithmetic\n"));
        QVERIFY(table.customCodes().isEmpty());
        // init left no default tables in the folder, so neither "AB" nor the third character "1"
        // can be known.
        QVERIFY(!table.isDefaultCode(QStringLiteral("AB1")));
    }

    // Before the program has made its data folder (a table of the box that
    // refuses a data folder's path), a table makes nothing.
    void constructionWithoutDataFolderMakesNothing()
    {
        QVERIFY(QDir(folder()).removeRecursively());
        HlnCodeTable table;
        QVERIFY(!QFileInfo::exists(folder()));
        QVERIFY(table.customCodes().isEmpty());
        QVERIFY(!table.isDefaultCode(QStringLiteral("AB1")));
    }

    void defaultTables()
    {
        writeFile(HlnCodeTable::defaultChar12Path(), kChar12);
        writeFile(HlnCodeTable::defaultChar3Path(), kChar3);
        HlnCodeTable table;
        // Blanks around the text are ignored but case counts: "AB" is found and "ab" is not.
        QVERIFY(table.isDefaultCode(QStringLiteral(" AB ")));
        QVERIFY(!table.isDefaultCode(QStringLiteral("ab")));
        // "QQ" has no row in the first table; the third character "7" alone makes this a default
        // code.
        QVERIFY(table.isDefaultCode(QStringLiteral("QQ7")));
        QVERIFY(!table.isDefaultCode(QStringLiteral("Q")));

        Meter base;
        base.meterSerial = QStringLiteral("old");
        // "AB" picks the row with form 12 and "X" the manufacturer; the whole text, "123"
        // included, becomes the serial.
        Meter m = table.applyCodeToMeter(base, QStringLiteral("ABX123"));
        QCOMPARE(m.meterSerial, QStringLiteral("ABX123"));
        QCOMPARE(m.meterForm, 12);
        QCOMPARE(m.meterBase, QStringLiteral("K"));
        QCOMPARE(m.meterVoltage, 240.0);
        QCOMPARE(m.meterTA, 30.0);
        QCOMPARE(m.meterKh, 7.2);
        QCOMPARE(m.meterKt, 0.6);
        // The table has no class column: 200 is derived, here with test amps of 30.
        QCOMPARE(m.meterClass, 200);
        QCOMPARE(m.meterManufacturer, QStringLiteral("Maker X"));

        // Empty cells take the preset of the form; Kt follows Kh.
        const Meter preset(2);
        m = table.applyCodeToMeter(base, QStringLiteral("AC"));
        QCOMPARE(m.meterForm, 2);
        QCOMPARE(m.meterBase, preset.meterBase);
        QCOMPARE(m.meterVoltage, preset.meterVoltage);
        QCOMPARE(m.meterTA, preset.meterTA);
        QCOMPARE(m.meterKh, preset.meterKh);
        // Compared with preset.meterKh on purpose: with no Kt in the row, the meter's Kt is set to
        // its Kh.
        QCOMPARE(m.meterKt, preset.meterKh);
        QCOMPARE(m.meterManufacturer, base.meterManufacturer);

        // Manufacturer only: the rest stays.
        m = table.applyCodeToMeter(base, QStringLiteral("QQ7"));
        // Without a row for characters 1-2 even the serial stays, unlike the one-character text
        // below.
        QCOMPARE(m.meterSerial, QStringLiteral("old"));
        QCOMPARE(m.meterManufacturer, QStringLiteral("Seven Co"));
        QCOMPARE(m.meterForm, base.meterForm);
        // One character only sets the serial; two never read the digit 3 table.
        m = table.applyCodeToMeter(base, QStringLiteral("X"));
        QCOMPARE(m.meterSerial, QStringLiteral("X"));
        QCOMPARE(m.meterForm, base.meterForm);
        m = table.applyCodeToMeter(base, QStringLiteral("Q7"));
        QCOMPARE(m.meterManufacturer, base.meterManufacturer);
    }

    void shortDefaultRowStopsReading()
    {
        writeFile(HlnCodeTable::defaultChar12Path(), "TEST CODE,FORM,BASE\nAA,9,S\nBB,9\nCC,9,S\n");
        HlnCodeTable table;
        // The constructor has already read the file, so without this AA could be left over from
        // that first load.
        table.clearChar12Codes();
        const ErrorCodeString r =
            table.loadDefaultCodes(HlnCodeTable::char12ResourcePath(), QString());
        QCOMPARE(r.errorCode, 4);
        QCOMPARE(r.errorString, QStringLiteral("CSV file does not match expected format. A row column size is less "
                                               "than the header column size for Char 1-2."));
        // Rows before the short one stay loaded; the row after it is never reached, although it is
        // complete.
        QVERIFY(table.isDefaultCode(QStringLiteral("AA")));
        QVERIFY(!table.isDefaultCode(QStringLiteral("CC")));
        table.clearChar12Codes();
        QCOMPARE(table.loadDefaultCodes(folder() + QStringLiteral("/none.csv"), QString()).errorString,
                 QStringLiteral("File could not be opened or may not exist for Char 1-2."));
    }

    void customCodes()
    {
        // Columns are found by name, in whatever order, case or quoting. The third data row has a
        // blank code and must not become an entry.
        writeFile(HlnCodeTable::customCodesPath(),
                  "\"Multiplier\",custom hln code,Form,KYZ CAPABLE,Kh,Class\n"
                  ",ab,5,yes,2.5,0\n"
                  "3,ABC,9,0,1.8,100\n"
                  "1, ,9,1,1,1\n"
                  "1,abc,16,Y,7.2,0\n");
        HlnCodeTable table;
        // Keys are in capitals, so "ABC" and "abc" are one entry and the later row replaces the
        // earlier.
        QCOMPARE(table.customCodes(), (QStringList{"AB", "ABC"}));
        HlnCodeRecord r;
        QVERIFY(table.findCustomCode(QStringLiteral(" Abc "), &r));
        QCOMPARE(r.code, QStringLiteral("abc")); // the later row, its own case
        QCOMPARE(r.form, 16);
        QVERIFY(r.kyzCapable);
        QVERIFY(table.findCustomCode(QStringLiteral("ab"), &r));
        QCOMPARE(r.multiplier, 0);

        QString matched;
        // The longest code that begins the text wins: "abcd" starts with both AB and ABC and gives
        // ABC, while "abd" can give only AB.
        QVERIFY(table.matchCustomCode(QStringLiteral("abcd"), &r, &matched));
        QCOMPARE(matched, QStringLiteral("ABC"));
        QVERIFY(table.matchCustomCode(QStringLiteral("abd"), nullptr, &matched));
        QCOMPARE(matched, QStringLiteral("AB"));
        QVERIFY(!table.matchCustomCode(QStringLiteral("A")));
        // This asks the other way round, whether some code begins with the text. A blank text is
        // refused, although it would begin them all.
        QVERIFY(table.isCustomCodePrefix(QStringLiteral(" a")));
        QVERIFY(!table.isCustomCodePrefix(QStringLiteral(" ")));

        Meter base;
        base.multiplier = 4.0;
        const Meter m = table.applyCodeToMeter(base, QStringLiteral("ab"));
        QCOMPARE(m.meterSerial, QStringLiteral("ab"));
        QCOMPARE(m.meterForm, 5);
        QCOMPARE(m.meterKh, 2.5);
        QCOMPARE(m.multiplier, 4.0); // multiplier 0 keeps the meter's own
        QVERIFY(m.hasKYZ);
        QCOMPARE(m.meterClass, 20); // from the meter's test amps 2.5
        // A text that only begins with a custom code is no custom code here.
        QCOMPARE(table.applyCodeToMeter(base, QStringLiteral("abx")).meterForm, base.meterForm);

        // Deleting by the file's lower-case text finds no key.
        const QByteArray before = readFile(HlnCodeTable::customCodesPath());
        QCOMPARE(table.deleteCustomCode(QStringLiteral("ab")), ErrorCodeString());
        // A rewrite in the table's own layout would show here, since the hand-written header has
        // another order and quotes.
        QCOMPARE(readFile(HlnCodeTable::customCodesPath()), before);
    }

    void customFileErrors()
    {
        writeFile(HlnCodeTable::customCodesPath(), "Code,Form\nAB,1\n");
        HlnCodeTable table;
        QCOMPARE(table.loadCustomCodes().errorString,
                 QStringLiteral("Custom HLN CSV header missing 'Custom HLN Code'."));
        QVERIFY(table.customCodes().isEmpty());
        writeFile(HlnCodeTable::customCodesPath(), "Custom HLN Code,Form\nAB,1\nCD\nEF,2\n");
        QCOMPARE(table.loadCustomCodes().errorString, QStringLiteral("Custom HLN CSV row has fewer columns than header."));
        // As with the default tables, reading stops at the short row CD: AB is kept and EF is not
        // read.
        QCOMPARE(table.customCodes(), QStringList{"AB"});
        QCOMPARE(table.saveCustomCode(code(QStringLiteral("  "))).errorString, QStringLiteral("Custom HLN Code is empty."));
    }

    void saveWritesKeyOrderAndReadsBack()
    {
        // ZZ9 is saved before AA1 yet expected after it, as rows are written in key order with
        // trimmed, capital codes.
        HlnCodeTable table;
        HlnCodeRecord r = code(QStringLiteral(" zz9 "));
        r.form = 9;
        r.kh = 1.8;
        // Seven decimals on purpose: numbers are written with six, so 0.1234567 is stored, and
        // later read back, as 0.123457.
        r.kt = 0.1234567;
        r.testAmps = 2.5;
        r.meterClass = 20;
        r.voltage = 120;
        r.accuracyClass = 0.2;
        r.multiplier = 2;
        r.model = QStringLiteral("Mod");
        r.bidirectional = true;
        QCOMPARE(table.saveCustomCode(r), ErrorCodeString());
        QCOMPARE(table.saveCustomCode(code(QStringLiteral("aa1"))), ErrorCodeString());
        const QList<QByteArray> lines = readFile(HlnCodeTable::customCodesPath()).split('\n');
        QCOMPARE(lines.at(1), QByteArray("AA1,0,,0.000000,0.000000,0.000000,0,0.000000,0.000000,1,,,,0,0,0,0"));
        QCOMPARE(lines.at(2), QByteArray("ZZ9,9,,1.800000,0.123457,2.500000,20,120.000000,0.200000,2,,Mod,,1,0,0,0"));

        HlnCodeTable other;
        HlnCodeRecord back;
        QVERIFY(other.findCustomCode(QStringLiteral("zz9"), &back));
        QCOMPARE(back.kt, 0.123457);
        QVERIFY(back.bidirectional);
    }

    // The file splits at every comma: a comma or line break of a text is
    // written as a blank, and the columns after it read back in place.
    void commaInATextReadsBackInPlace()
    {
        HlnCodeTable table;
        HlnCodeRecord r = code(QStringLiteral("AB"));
        r.model = QStringLiteral("Mod, 2");
        r.manufacturer = QStringLiteral("Acme\nInc");
        r.demandCapable = true;
        QCOMPARE(table.saveCustomCode(r), ErrorCodeString());
        HlnCodeTable other;
        HlnCodeRecord back;
        QVERIFY(other.findCustomCode(QStringLiteral("AB"), &back));
        // The comma turns into a blank beside the one already there, hence two blanks.
        QCOMPARE(back.model, QStringLiteral("Mod  2"));
        QCOMPARE(back.manufacturer, QStringLiteral("Acme Inc"));
        QVERIFY(back.demandCapable);
    }

    void savesOfTwoTablesAreMerged()
    {
        HlnCodeTable first;
        HlnCodeTable second;
        QCOMPARE(first.saveCustomCode(code(QStringLiteral("A1"))), ErrorCodeString());
        // The second table never read A1, yet its save keeps it.
        QCOMPARE(second.saveCustomCode(code(QStringLiteral("B2"))), ErrorCodeString());
        HlnCodeTable third;
        QCOMPARE(third.customCodes(), (QStringList{"A1", "B2"}));
        QCOMPARE(second.deleteCustomCode(QStringLiteral("A1")), ErrorCodeString());
        first.reloadCustomCodes();
        QCOMPARE(first.customCodes(), QStringList{"B2"});
    }

    void reloadSeesChangedFiles()
    {
        HlnCodeTable table;
        table.reloadCustomCodes();
        QVERIFY(table.customCodes().isEmpty());
        // Written at once: in the same clock tick as the file read above.
        writeFile(HlnCodeTable::customCodesPath(), "Custom HLN Code\nNEW\n");
        // The file's time may equal that of the last read, so a reload that compared only times
        // would miss NEW.
        table.reloadCustomCodes();
        QCOMPARE(table.customCodes(), QStringList{"NEW"});
        QFile::remove(HlnCodeTable::customCodesPath());
        table.reloadCustomCodes();
        // A removed file means no codes, and the reload also creates the file anew.
        QVERIFY(table.customCodes().isEmpty());
        QVERIFY(QFile::exists(HlnCodeTable::customCodesPath()));
    }

    void concurrentSavesKeepEveryCode()
    {
        // The thread's lambda copies prefix, because the argument is a temporary that is gone
        // before the thread starts. Each thread builds its own table, so the two meet only in the
        // file.
        auto worker = [](const QString& prefix) {
            return QThread::create([prefix] {
                HlnCodeTable table;
                for (int i = 0; i < 20; ++i)
                    table.saveCustomCode(code(prefix + QString::number(i)));
            });
        };
        std::unique_ptr<QThread> a(worker(QStringLiteral("A"))), b(worker(QStringLiteral("B")));
        a->start();
        b->start();
        QVERIFY(a->wait(30000));
        QVERIFY(b->wait(30000));
        HlnCodeTable table;
        // Two threads with 20 different codes each make 40; a save that overwrote the other
        // thread's row would leave fewer.
        QCOMPARE(table.customCodes().size(), 40);
    }

private:
    static QString folder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
};

KELM_TEST_GUILESS_MAIN(TestHlnCodeTable)
#include "tst_hlncodetable.moc"
