/*
 * Checks how sets of test points are named, listed, saved as CSV and loaded again. The tests that
 * touch the disk make a temporary folder of their own and get a TestPointFiles for it from one of
 * two factories, one with seven columns and one with four. Files come from the default set, from a
 * save or from raw bytes, and are then loaded or compared byte by byte. The folder for the sets
 * must exist before a file is written into it, so these tests first create the default set or call
 * mkpath. No state passes from one test to another.
 */
#include "calibration/common/TestPointFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestTestPointFiles : public QObject
{
    Q_OBJECT

private slots:
    void defaultFiles_data();
    void defaultFiles();
    void existingDefaultKept();
    void load_data();
    void load();
    void missingFiles();
    void listing();
    void saveLoadRoundTrip_data();
    void saveLoadRoundTrip();
    void failedSaveKeepsFile();
    void setNames_data();
    void setNames();

private:
    static QByteArray readAll(const QString& path);
    static void write(const QString& path, const QByteArray& bytes);
};

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray TestTestPointFiles::readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the file or replaces its content; the folder must exist. Returns void because QVERIFY
// leaves a function with a plain return. On failure that ends just this helper, with the test
// marked as failed.
void TestTestPointFiles::write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The lines are given with their padding, since the default files are aligned for reading and are
// compared byte by byte. "lineLength" includes the CR LF: the standard line has 68 characters and
// gives 70.
void TestTestPointFiles::defaultFiles_data()
{
    QTest::addColumn<bool>("evse");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<QStringList>("firstRow");

    QTest::newRow("standard") << false << QByteArray("Voltage,Current,Phase,Frequency,Element,Seconds,Itter") << 64
                              << 70 << QByteArray("60.00,      0.25,     0.00,     60.00,       S,       5,         3  ")
                              << QByteArray("350.00,     50.00,    60.00,    60.00,       S,       5,         3  ")
                              << QStringList{"60.00", "0.25", "0.00", "60.00", "S", "5", "3"};
    QTest::newRow("evse") << true << QByteArray("Voltage,Current,Seconds,Iterations") << 18 << 53
                          << QByteArray("208    ,           0.5,        15,             3   ")
                          << QByteArray("240    ,            80,         5,             3   ")
                          << QStringList{"208", "0.5", "15", "3"};
}

// Creates the default set, checks its layout in the raw bytes, and then loads it to show that the
// padding does not reach the values.
void TestTestPointFiles::defaultFiles()
{
    QFETCH(bool, evse);
    QTemporaryDir dir;
    // No trailing separator: the folder still lands inside the export folder.
    const QString exportPath = dir.filePath(QStringLiteral("KELM-Reports"));
    const TestPointFiles files =
        evse ? TestPointFiles::evseAcValidation(exportPath) : TestPointFiles::standardValidation(exportPath);
    // The separator in the comparison matters: without it, a folder beside the export folder whose
    // name merely begins the same way would pass.
    QVERIFY(files.folder().startsWith(exportPath + QLatin1Char('/')));
    QVERIFY(files.createDefaultTestPointFile().isOk());
    QCOMPARE(files.setNames(), QStringList{QStringLiteral("Default")});

    // Splitting at LF leaves a CR at the end of each line and one empty item after the last line
    // end, so 64 points give 66 items.
    const QList<QByteArray> lines = readAll(files.filePath(QStringLiteral("Default"))).split('\n');
    QFETCH(int, points);
    QCOMPARE(lines.size(), points + 2); // header, points, nothing after the last CR LF
    QVERIFY(lines.last().isEmpty());
    QFETCH(QByteArray, header);
    QCOMPARE(lines.first(), header + '\r');
    QFETCH(int, lineLength);
    // The + 1 puts back the LF that split() removed.
    for (int i = 1; i <= points; ++i)
        QCOMPARE(lines.at(i).size() + 1, lineLength);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, last);
    QCOMPARE(lines.at(1), first + '\r');
    QCOMPARE(lines.at(points), last + '\r');

    const TestPointFiles::Loaded loaded = files.loadTestPointFile(files.filePath(QStringLiteral("Default")));
    QVERIFY(loaded.result.isOk());
    QCOMPARE(loaded.rows.size(), points);
    QFETCH(QStringList, firstRow);
    // Values are trimmed but stay text: "      0.25" becomes "0.25", and "60.00" keeps its zeros.
    QCOMPARE(loaded.rows.first(), firstRow);
}

// An existing file counts as present even when it is empty; creating the default then succeeds
// without writing.
void TestTestPointFiles::existingDefaultKept()
{
    QTemporaryDir dir;
    // The path ends with a separator here, the other accepted form next to the one in
    // defaultFiles().
    const TestPointFiles files = TestPointFiles::standardValidation(dir.path() + QLatin1Char('/'));
    QVERIFY(QDir().mkpath(files.folder()));
    write(files.filePath(QStringLiteral("Default")), QByteArray());
    QVERIFY(files.createDefaultTestPointFile().isOk());
    QVERIFY(readAll(files.filePath(QStringLiteral("Default"))).isEmpty());
}

// "rows" is what the load hands over even when it fails, so an error row can still list the lines
// read before it.
void TestTestPointFiles::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<QStringList>>("rows");

    const QByteArray header("Voltage,Current,Seconds,Iterations\r\n");
    const QString shortLine = QStringLiteral(
        "CSV file does not match expected format.  A row's column size is less than the header column size. "
        "Please check your csv file's formatting.");
    QTest::newRow("padded") << header + " 120 , 5.0 , 5 , 3 \r\n" << 0 << QString()
                            << QVector<QStringList>{{"120", "5.0", "5", "3"}};
    // The required names are all present, so the header passes. The line has five values while the
    // table has four columns, so it is passed over like any other long line.
    QTest::newRow("other order, values by position")
        << QByteArray("Current,Voltage,Seconds,Iterations,Note\r\n1,2,3,4,x\r\n") << 0 << QString()
        << QVector<QStringList>();
    // Values are not rearranged to match the header: the 1 under Current stays in the first
    // column.
    QTest::newRow("other order, table width") << QByteArray("Current,Voltage,Seconds,Iterations\r\n1,2,3,4\r\n")
                                              << 0 << QString() << QVector<QStringList>{{"1", "2", "3", "4"}};
    // A column name must match in full; "Iter" does not stand for "Iterations".
    QTest::newRow("missing column") << QByteArray("Voltage,Current,Seconds,Iter\r\n1,2,3,4\r\n") << 4
                                    << QStringLiteral("CSV file does not include required header of : Iterations")
                                    << QVector<QStringList>();
    // The short line ends the load with an error. The row before it is kept, and 5,6,7,8 after it
    // is no longer read.
    QTest::newRow("short line keeps earlier rows") << header + "1,2,3,4\r\n1,2,3\r\n5,6,7,8\r\n" << 4 << shortLine
                                                   << QVector<QStringList>{{"1", "2", "3", "4"}};
    // Unlike a short line, a long one is skipped without an error and reading goes on. The last
    // line counts although it has no line end.
    QTest::newRow("long line passed over") << header + "1,2,3,4,5\r\n5,6,7,8" << 0 << QString()
                                           << QVector<QStringList>{{"5", "6", "7", "8"}};
    // A blank line is not ignored; it has fewer values than the header and is refused as a short
    // line.
    QTest::newRow("blank line") << header + "\r\n1,2,3,4\r\n" << 4 << shortLine << QVector<QStringList>();
    QTest::newRow("quoted comma") << header + "\"1,5\",2,,4\r\n" << 0 << QString()
                                  << QVector<QStringList>{{"1,5", "2", "", "4"}};
    // An empty first value is a field of its own, not dropped with the columns shifted left.
    QTest::newRow("empty first value") << header + ",5.0,5,3\r\n" << 0 << QString()
                                       << QVector<QStringList>{{"", "5.0", "5", "3"}};
    // The first line splits into five values and is skipped, the second into exactly four and is
    // kept. Dropping leading empty values would turn this result around.
    QTest::newRow("two empty first values, one too many") << header + ",,1,2,3\r\n,,,4\r\n" << 0 << QString()
                                                          << QVector<QStringList>{{"", "", "", "4"}};
    // The length 12 is needed because QByteArray would otherwise take the literal as ending at the
    // NUL. The 9 after the NUL must not appear as a fifth value.
    QTest::newRow("NUL ends a line") << header + QByteArray("1,2,3,4\0,9\r\n", 12) << 0 << QString()
                                     << QVector<QStringList>{{"1", "2", "3", "4"}};
    // Here the file holds a backslash followed by a letter, as two characters, next to the real
    // line ends. Both are removed from names and values, so "2\r" written out loads as 2.
    QTest::newRow("escaped line ends") << QByteArray("Voltage,Current,Seconds,Iterations\\r\n1,2\\r,3,4\\n\r\n")
                                       << 0 << QString() << QVector<QStringList>{{"1", "2", "3", "4"}};
}

// Writes the bytes of the row as they are, so that the loader meets line ends and quotes that a
// save would not produce.
void TestTestPointFiles::load()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const TestPointFiles files = TestPointFiles::evseAcValidation(dir.path());
    // No default set is created here, so the folder has to be made by hand.
    QVERIFY(QDir().mkpath(files.folder()));
    const QString path = files.filePath(QStringLiteral("Set"));
    write(path, bytes);
    const TestPointFiles::Loaded loaded = files.loadTestPointFile(path);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QVector<QStringList>, rows);
    QCOMPARE(loaded.result.errorCode, code);
    QCOMPARE(loaded.result.errorString, text);
    // True for the error rows as well: once a file could be opened, its rows replace the table,
    // even if there are none.
    QVERIFY(loaded.replacesTable);
    QCOMPARE(loaded.rows, rows);
    QCOMPARE(readAll(path), bytes); // a load never changes a file
}

// Three ways of having no readable file must end the same way: with the open error, and without
// touching the table.
void TestTestPointFiles::missingFiles()
{
    QTemporaryDir dir;
    const TestPointFiles files = TestPointFiles::standardValidation(dir.path());
    QVERIFY(files.createDefaultTestPointFile().isOk());
    // The empty name of a cleared list, a missing set and a folder named like a set.
    QVERIFY(QDir().mkpath(files.filePath(QStringLiteral("Folder"))));
    for (const QString& name : {QString(), QStringLiteral("Nope"), QStringLiteral("Folder")}) {
        const TestPointFiles::Loaded loaded = files.loadTestPointFile(files.filePath(name));
        QCOMPARE(loaded.result.errorCode, 4);
        QCOMPARE(loaded.result.errorString, QStringLiteral("File could not be opened or may not exist."));
        // The difference from load(): a file that cannot be opened leaves the current table in
        // place.
        QVERIFY(!loaded.replacesTable);
    }
}

// The listing takes files by their extension in any case but cuts off just one lower-case ".csv":
// "a.csv.csv" becomes "a.csv", "X.CSV" stays whole, and the text file is left out.
void TestTestPointFiles::listing()
{
    QTemporaryDir dir;
    const TestPointFiles files = TestPointFiles::standardValidation(dir.path());
    QVERIFY(files.createDefaultTestPointFile().isOk());
    write(files.folder() + QStringLiteral("X.CSV"), "x");
    write(files.folder() + QStringLiteral("a.csv.csv"), "x");
    write(files.folder() + QStringLiteral("notes.txt"), "x");
    QStringList names = files.setNames();
    // Sorted so that the comparison does not depend on the order of the listing. The sort is
    // case-sensitive, which puts "a.csv" after "X.CSV".
    names.sort();
    QCOMPARE(names, (QStringList{"Default", "X.CSV", "a.csv"}));
    // A name listed whole loads "X.CSV.csv", which does not exist.
    QCOMPARE(files.loadTestPointFile(files.filePath(QStringLiteral("X.CSV"))).result.errorCode, 4);
}

// "lines" is the expected file without its header.
void TestTestPointFiles::saveLoadRoundTrip_data()
{
    QTest::addColumn<QVector<QStringList>>("rows");
    QTest::addColumn<QByteArray>("lines");

    // 0.30000000000000004 would show a conversion to a number with fewer digits on the way; the
    // text must come back unchanged.
    QTest::newRow("numbers") << QVector<QStringList>{{"120.5", "2.54321", "0", "60", "A", "5", "3"},
                                                     {"1234.5", "0.30000000000000004", "-60", "50", "s", "1", "1"}}
                             << QByteArray("120.5,2.54321,0,60,A,5,3\r\n"
                                           "1234.5,0.30000000000000004,-60,50,s,1,1\r\n");
    // A value loaded from a quoted field keeps its comma and its row.
    QTest::newRow("value with a comma") << QVector<QStringList>{{"1,5", "2", "", "60", "S", "5", "3"}}
                                        << QByteArray("\"1,5\",2,,60,S,5,3\r\n");
}

// Saves, compares the bytes and loads again. Saved files carry no padding, unlike the default set.
void TestTestPointFiles::saveLoadRoundTrip()
{
    QFETCH(QVector<QStringList>, rows);
    QFETCH(QByteArray, lines);
    QTemporaryDir dir;
    const TestPointFiles files = TestPointFiles::standardValidation(dir.path());
    // Called for the folder it creates, which the save below needs.
    QVERIFY(files.createDefaultTestPointFile().isOk());
    const QString path = files.filePath(QStringLiteral("Mine"));
    QVERIFY(files.saveTestPointFile(path, rows).isOk());
    QCOMPARE(readAll(path), QByteArray("Voltage,Current,Phase,Frequency,Element,Seconds,Itter\r\n") + lines);
    const TestPointFiles::Loaded loaded = files.loadTestPointFile(path);
    QVERIFY(loaded.result.isOk());
    QCOMPARE(loaded.rows, rows);
}

// Uses a path below a subfolder that does not exist. The error must carry the full path, and no
// file may be left behind.
void TestTestPointFiles::failedSaveKeepsFile()
{
    QTemporaryDir dir;
    const TestPointFiles files = TestPointFiles::evseAcValidation(dir.path());
    QVERIFY(files.createDefaultTestPointFile().isOk());
    // A save whose folder is gone fails with the file named and writes nothing.
    const QString missing = files.folder() + QStringLiteral("gone/Set.csv");
    const ErrorCodeString r = files.saveTestPointFile(missing, {{"1", "2", "3", "4"}});
    QCOMPARE(r.errorCode, 101);
    QCOMPARE(r.errorString, QStringLiteral("Failed to open file: ") + missing);
    QVERIFY(!QFile::exists(missing));
}

// A plain name can serve as a file name within the folder of the sets: separators, "..", control
// characters and the empty name are refused, while dots inside a name are allowed.
void TestTestPointFiles::setNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("plain") << "High Current 2" << true;
    QTest::newRow("dots inside") << "v1.2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("parent") << "../x" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("line feed") << "a\nb" << false;
    QTest::newRow("tab") << "a\tb" << false;
}

void TestTestPointFiles::setNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(TestPointFiles::isPlainSetName(name), plain);
    // The name of the default set is not offered for a new set. The comparison is case-sensitive,
    // so "default" below is offered as it is.
    QCOMPARE(TestPointFiles::suggestedSetName(QStringLiteral("Default")), QStringLiteral("TestPoint"));
    QCOMPARE(TestPointFiles::suggestedSetName(QStringLiteral("default")), QStringLiteral("default"));
}

KELM_TEST_GUILESS_MAIN(TestTestPointFiles)
#include "tst_testpointfiles.moc"
