/*
 * Feeds small text files to the manual testing page's two data-file readers and compares the
 * results with tables of expected values. A window and its page are built once, over an
 * initialised database, and shared by the tests. Each data row goes into one scratch file,
 * replacing the row before, and the page is called directly with its path. The last test asks for
 * a file that was not written and pins both the returned values and the log lines.
 */
#include "database/DatabaseHandle.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Harmonics = QMap<int, QPair<double, double>>;
}
// The alias hides the type's commas from this macro, which would otherwise split them into
// arguments; the registration lets a test table hold a Harmonics column.
Q_DECLARE_METATYPE(Harmonics)

// The page's readers of harmonic and waveform data files.
class TestManualTestingDataFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    ScriptedPromptService prompts;
    u_MainWindow* window = nullptr;
    u_ManualMeterTesting* page = nullptr;

    // Overwrites the same file on each call, so an earlier path shows the newer content. The QFile
    // closes as the function returns, which writes out the bytes before the page opens the path.
    QString write(const QByteArray& content)
    {
        const QString path = dir.filePath(QStringLiteral("data.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the fixture");
        file.write(content);
        return path;
    }

private slots:
    void initTestCase()
    {
        u_ManualMeterTesting::registerPage();
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(data));
        DatabaseHandle db(QDir(data).filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        window = new u_MainWindow;
        page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        QVERIFY(page);
    }

    void cleanupTestCase() { delete window; }

    void harmonics_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("limit");
        QTest::addColumn<Harmonics>("expected");

        QTest::newRow("blanks and CR LF") << QByteArray("3, 0.5, 120\r\n5,0.25,-30\r\n") << 51
                                          << Harmonics{{3, {0.5, 120.0}}, {5, {0.25, -30.0}}};
        QTest::newRow("one or three commas") << QByteArray("2,0.1\n3,0.5,120\n4,1,2,3\n") << 51
                                             << Harmonics{{3, {0.5, 120.0}}};
        QTest::newRow("trailing comma makes three") << QByteArray("6,1,2,\n") << 51 << Harmonics{};
        // The limit is exclusive and 0 is refused: with 51, harmonics 1 to 50 pass.
        QTest::newRow("0 and the limit") << QByteArray("0,9,9\n1,1,0\n50,2,0\n51,3,0\n") << 51
                                         << Harmonics{{1, {1.0, 0.0}}, {50, {2.0, 0.0}}};
        QTest::newRow("later line wins") << QByteArray("7,1,1\n\n7,2,45\n") << 51 << Harmonics{{7, {2.0, 45.0}}};
        // Single precision, stored as a double.
        QTest::newRow("single precision") << QByteArray("9,0.1,1e-9\n") << 51
                                          << Harmonics{{9, {double(0.1f), double(1e-9f)}}};
        QTest::newRow("empty file") << QByteArray() << 51 << Harmonics{};
    }

    void harmonics()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, limit);
        QFETCH(Harmonics, expected);
        const Harmonics read = page->getHarmDataFromFile(write(content), limit);
        // Keys go first, because value() returns a pair of zeros for a missing key, the same as
        // for a stored pair of zeros.
        QCOMPARE(read.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(read.value(it.key()) == it.value(), qPrintable(QString::number(it.key())));
    }

    void samples_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("count");
        QTest::addColumn<QVector<double>>("expected");

        // The count runs across lines: 1, 2 and 3 come from the first, 4 from the second. The
        // comma that ends the first line adds no sample.
        QTest::newRow("stops at count") << QByteArray("1, 2, 3,\n4,5\n") << 4 << QVector<double>{1, 2, 3, 4};
        QTest::newRow("fewer than count") << QByteArray("1, 2, 3,\n4,5\n") << 10 << QVector<double>{1, 2, 3, 4, 5};
        // A count of 0, like the -1 in the next row, sets no limit.
        QTest::newRow("empty line reads 0") << QByteArray("1,2\n\n3\n") << 0 << QVector<double>{1, 2, 0, 3};
        QTest::newRow("not a number reads 0") << QByteArray("1,x,2.5\r\n") << -1 << QVector<double>{1, 0, 2.5};
        // One final comma is dropped; the "1," that is left still has an empty second field, which
        // reads as 0.
        QTest::newRow("two trailing commas") << QByteArray("1,,\n") << 0 << QVector<double>{1, 0};
        QTest::newRow("full precision") << QByteArray("0.1\n") << 0 << QVector<double>{0.1};
    }

    void samples()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, count);
        QFETCH(QVector<double>, expected);
        QCOMPARE(page->getWaveDataFromFile(write(content), count), expected);
    }

    // Each reader keeps its own failure result, logged under its own name.
    void missingFile()
    {
        LogCapture log;
        const QString path = dir.filePath(QStringLiteral("missing.txt"));
        // An empty file gives an empty map, but a file that cannot be opened gives an entry for
        // harmonic 0, a key the reader refuses in file content. The extra parentheses keep the
        // commas in the braces from splitting the macro's arguments.
        QCOMPARE(page->getHarmDataFromFile(path, 51), (Harmonics{{0, {0.0, 0.0}}}));
        QVERIFY(page->getWaveDataFromFile(path, 5).isEmpty());
        const QString tail = QStringLiteral(" Cannot open file: %1: ").arg(path);
        QCOMPARE(log.count(QStringLiteral("u_ManualMeterTesting::getHarmDataFromFile(const QString&, int) const") + tail), 1);
        QCOMPARE(log.count(QStringLiteral("u_ManualMeterTesting::getWaveDataFromFile(const QString&, int) const") + tail), 1);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestManualTestingDataFiles)
#include "tst_manualtestingdatafiles.moc"
