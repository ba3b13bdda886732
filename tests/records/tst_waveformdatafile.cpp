#include "records/WaveformDataFile.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
using Harmonics = QMap<int, QPair<double, double>>;
}
Q_DECLARE_METATYPE(Harmonics)

class TestWaveformDataFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString write(const QByteArray& content)
    {
        const QString path = dir.filePath(QStringLiteral("data.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the fixture");
        file.write(content);
        return path;
    }

private slots:
    void harmonics_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("limit");
        QTest::addColumn<Harmonics>("expected");

        QTest::newRow("blanks and CR LF") << QByteArray("3, 0.5, 120\r\n5,0.25,-30\r\n") << 51
                                          << Harmonics{{3, {0.5, 120.0}}, {5, {0.25, -30.0}}};
        QTest::newRow("one or three commas skipped")
            << QByteArray("2,0.1\n3,0.5,120\n4,1,2,3\n") << 51 << Harmonics{{3, {0.5, 120.0}}};
        QTest::newRow("0 and the limit itself skipped")
            << QByteArray("0,9,9\n1,1,0\n50,2,0\n51,3,0\n") << 51 << Harmonics{{1, {1.0, 0.0}}, {50, {2.0, 0.0}}};
        QTest::newRow("later line wins") << QByteArray("7,1,1\n7,2,45\n") << 51 << Harmonics{{7, {2.0, 45.0}}};
        QTest::newRow("number not an integer") << QByteArray("x,1,1\n2.0,1,1\n") << 51 << Harmonics{};
        QTest::newRow("value not a number reads 0") << QByteArray("4,abc,10") << 51 << Harmonics{{4, {0.0, 10.0}}};
        QTest::newRow("full double precision") << QByteArray("9,0.1,1e-9\n") << 51
                                               << Harmonics{{9, {0.1, 1e-9}}};
        QTest::newRow("empty file") << QByteArray() << 51 << Harmonics{};
    }

    void harmonics()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, limit);
        QFETCH(Harmonics, expected);
        const Harmonics read = WaveformDataFile::getHarmDataFromFile(write(content), limit);
        QCOMPARE(read.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // Exactly the double of the text, not a single-precision rounding.
            QVERIFY2(read.value(it.key()) == it.value(), qPrintable(QString::number(it.key())));
        }
    }

    void samples_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("count");
        QTest::addColumn<QVector<double>>("expected");

        const QByteArray twoLines("1, 2, 3,\r\n4,5\r\n");
        QTest::newRow("stops at count") << twoLines << 4 << QVector<double>{1, 2, 3, 4};
        QTest::newRow("stops inside a line") << twoLines << 2 << QVector<double>{1, 2};
        QTest::newRow("fewer than count") << twoLines << 10 << QVector<double>{1, 2, 3, 4, 5};
        QTest::newRow("count 0 reads all") << twoLines << 0 << QVector<double>{1, 2, 3, 4, 5};
        QTest::newRow("negative count reads all") << twoLines << -1 << QVector<double>{1, 2, 3, 4, 5};
        QTest::newRow("empty line is a zero") << QByteArray("1,2\n\n3\n") << 0 << QVector<double>{1, 2, 0, 3};
        QTest::newRow("only one trailing comma cut") << QByteArray("1,,\n") << 0 << QVector<double>{1, 0};
        QTest::newRow("text reads zero") << QByteArray("-0.5,x,2e3") << 0 << QVector<double>{-0.5, 0, 2000};
        QTest::newRow("empty file") << QByteArray() << 5 << QVector<double>{};
    }

    void samples()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, count);
        QTEST(WaveformDataFile::getWaveDataFromFile(write(content), count), "expected");
    }

    void missingFileLogged()
    {
        LogCapture log;
        const QString path = dir.filePath(QStringLiteral("absent.csv"));
        QVERIFY(WaveformDataFile::getHarmDataFromFile(path, 51).isEmpty());
        QVERIFY(WaveformDataFile::getWaveDataFromFile(path, 5).isEmpty());
        const QString tail = QStringLiteral(" Cannot open file: %1: No such file or directory").arg(path);
        QCOMPARE(log.count(QStringLiteral("WaveformDataFile::getHarmDataFromFile(const QString&, int)") + tail), 1);
        QCOMPARE(log.count(QStringLiteral("WaveformDataFile::getWaveDataFromFile(const QString&, int)") + tail), 1);
    }
};

KELM_TEST_GUILESS_MAIN(TestWaveformDataFile)
#include "tst_waveformdatafile.moc"
