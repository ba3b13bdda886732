/*
 * Checks the header block that opens a calibration report, the folder and file names made for it,
 * and the later change of its "Applied CAL" cell to Yes. The tests build on one fixed set of
 * fields, so the expected text can be written out literally. Files are read and written as raw
 * bytes, which makes a changed encoding or line ending show up as a difference.
 */
#include "calibration/common/CalibrationReportInfo.h"
#include "core/QFileFlush.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestReportFile : public QObject
{
    Q_OBJECT

private slots:
    void blockText();
    void fileCreatedAppendedAndContained();
    void fileNotOpened();
    void marking_data();
    void marking();
    void markingTwiceEqualsOnce();

private:
    static CalibrationReportInfo::Fields sampleFields();
    static QByteArray read(const QString& path);
    static void write(const QString& path, const QByteArray& bytes);
};

// The technician's name has letters outside ASCII so that encoding errors become visible. No
// software revision is set for the reference, which gives the empty cell between F7 and 25 in
// blockText().
CalibrationReportInfo::Fields TestReportFile::sampleFields()
{
    CalibrationReportInfo::Fields f;
    f.tech = QStringLiteral("Zoë Ångström");
    f.typeValue = QStringLiteral("Trennic - Fluke Cal");
    f.appName = QStringLiteral("Kelmworks");
    f.appSwRev = QStringLiteral("2.1.3r");
    f.dutModel = QStringLiteral("TR1");
    f.dutSerial = QStringLiteral("S42");
    f.dutSwRev = QStringLiteral("1.4.10r");
    f.refManufacturer = QStringLiteral("Fluke");
    f.refModel = QStringLiteral("6105A");
    f.refSerial = QStringLiteral("F7");
    f.temperature = 25.0;
    f.humidity = 47.25;
    f.created = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    return f;
}

// A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves that
// the file exists.
QByteArray TestReportFile::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check in here returns only from this helper: the test is marked as failed, yet the
// calling function carries on.
void TestReportFile::write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void TestReportFile::blockText()
{
    // "Orvane" and the final "No" do not come from the sample fields. The empty line at the end is
    // part of the block and separates it from the column names of the results.
    QCOMPARE(CalibrationReportInfo(sampleFields()).text(),
             QStringLiteral("Tech,Calibration Type,App Manufacturer,App Name,App Sw Rev,DUT Manufacturer,"
                            "DUT Model,DUT Serial,DUT Sw Rev,Ref Manufacturer,Ref Model,Ref Serial,Ref Sw Rev,"
                            "Temperature,Humidity,Date,Time,Applied CAL\n"
                            "Zoë Ångström,Trennic - Fluke Cal,Orvane,Kelmworks,2.1.3r,Orvane,TR1,S42,1.4.10r,"
                            "Fluke,6105A,F7,,25,47.25,2026-03-04,05:06:07,No\n\n"));
    // Numbers carry six significant digits, so 1234567 is rounded and switches to exponent form.
    QCOMPARE(CalibrationReportInfo::numberText(1234567.0), QStringLiteral("1.23457e+06"));
}

void TestReportFile::fileCreatedAppendedAndContained()
{
    QTemporaryDir dir;
    const CalibrationReportInfo info(sampleFields());
    // A model from the instrument that climbs out stays below the output folder.
    const QString folder = CalibrationReportInfo::resultFolder(dir.path(), QStringLiteral("../x"),
                                                               QStringLiteral("a/b"));
    const QString path = folder + QLatin1Char('/') +
                         CalibrationReportInfo::resultFileName(QStringLiteral("../x"), QStringLiteral("a/b"),
                                                               QStringLiteral("260304-050607"));
    // The parent of the result folder must be the output folder itself: neither the ".." in the
    // model nor the slash in the serial number may move it up or add a level.
    QCOMPARE(QFileInfo(folder).dir().canonicalPath(), QDir(dir.path()).canonicalPath());
    QVERIFY(!QFileInfo(path).fileName().contains(QLatin1Char('/')));

    // The second pass opens the same path again. It must append, header block and column line
    // included, so the file ends up as the same text twice rather than overwritten.
    for (int run = 0; run < 2; ++run) {
        QFileFlush file;
        QCOMPARE(info.createFile(file, path, QStringLiteral("A,B\n")), ErrorCodeString());
        QCOMPARE(file.writeText(QStringLiteral("1,2\n")).errorCode, 0);
        file.close();
    }
    QVERIFY(QFileInfo(path).absoluteFilePath().startsWith(QDir(dir.path()).absolutePath() + QLatin1Char('/')));
    const QByteArray once = info.text().toUtf8() + "A,B\n1,2\n";
    QCOMPARE(read(path), once + once);
}

// A plain file stands where the path needs a folder, so opening fails on any platform. The error
// has to carry the full path after its text.
void TestReportFile::fileNotOpened()
{
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("blocker")), "x");
    const QString path = dir.filePath(QStringLiteral("blocker/f.csv"));
    QFileFlush file;
    QCOMPARE(CalibrationReportInfo(sampleFields()).createFile(file, path, QString()),
             ErrorCodeString(101, QStringLiteral("Failed to open file: ") + path));
}

// The applied column is the expected return value. Cells are found by counting commas, with no
// quoting: in "Doe, Jo,No" the cell at the position of "Applied CAL" is " Jo", so that one becomes
// Yes and the "No" behind it stays.
void TestReportFile::marking_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("applied");

    const QByteArray tail = "\nV,I\n1,2\n";
    QTest::newRow("ascii") << QByteArray("Tech,Applied CAL\nann,No\n" + tail)
                           << QByteArray("Tech,Applied CAL\nann,Yes\n" + tail) << true;
    // UTF-8 text stays UTF-8, byte for byte.
    QTest::newRow("utf-8 name") << QString("Tech,Applied CAL\nZoë Ångström,No\n\n").toUtf8()
                                << QString("Tech,Applied CAL\nZoë Ångström,Yes\n\n").toUtf8() << true;
    QTest::newRow("crlf kept") << QByteArray("Tech,Applied CAL\r\nann,No\r\n")
                               << QByteArray("Tech,Applied CAL\r\nann,Yes\r\n") << true;
    // A comma inside a value shifts the values: the cell under the column
    // changes, nothing else.
    QTest::newRow("shifted values") << QByteArray("Tech,Applied CAL\nDoe, Jo,No\n")
                                    << QByteArray("Tech,Applied CAL\nDoe,Yes,No\n") << true;
    // Without a line of values, or without the column as in the next row, there is nothing to
    // mark: the result is false and the file keeps its bytes.
    QTest::newRow("names line only") << QByteArray("Tech,Applied CAL\n") << QByteArray("Tech,Applied CAL\n")
                                     << false;
    QTest::newRow("no column") << QByteArray("Tech,Other\nann,No\n") << QByteArray("Tech,Other\nann,No\n")
                               << false;
}

void TestReportFile::marking()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, applied);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.csv"));
    write(path, before);
    QCOMPARE(markCalibrationApplied(path), applied);
    QCOMPARE(read(path), after);
    // A missing file gives false as well, whatever the row.
    QVERIFY(!markCalibrationApplied(dir.filePath(QStringLiteral("missing.csv"))));
}

void TestReportFile::markingTwiceEqualsOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.csv"));
    QFileFlush file;
    QVERIFY(CalibrationReportInfo(sampleFields()).createFile(file, path, QStringLiteral("V\n")).isOk());
    file.writeText(QStringLiteral("1,\n"));
    // Closed first so that the marking works on the complete file and no open handle is in its
    // way.
    file.close();
    QVERIFY(markCalibrationApplied(path));
    const QByteArray once = read(path);
    QVERIFY(once.contains(",05:06:07,Yes\n"));
    QVERIFY(once.contains(QString("Zoë Ångström").toUtf8()));
    // Marking a report that already says Yes still returns true and leaves the bytes alone, so
    // true means the report is marked, not that it was changed.
    QVERIFY(markCalibrationApplied(path));
    QCOMPARE(read(path), once);
}

KELM_TEST_GUILESS_MAIN(TestReportFile)
#include "tst_reportfile.moc"
