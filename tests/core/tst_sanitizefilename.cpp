/*
 * Checks sanitizeFileName() by exact output for a table of names, then by joining its result to a
 * real temporary folder and looking at where the path ends up. Rows come from the slot with the
 * same name plus _data, which Qt Test runs first.
 */
#include "core/SanitizeFileName.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestSanitizeFileName : public QObject
{
    Q_OBJECT

private slots:
    void cleans_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Meter-123 A_b.pdf" << "Meter-123 A_b.pdf";
        QTest::newRow("slash") << "a/b" << "a_b";
        // The literal holds nine characters. The zero is appended as a QChar because fromUtf8()
        // would stop at it inside a C string.
        QTest::newRow("the ten") << QString::fromUtf8("<>:\"/\\|?*") + QChar(0) << "__________";
        // The literal is split before d, which would otherwise be read as another hex digit of
        // \x7f.
        QTest::newRow("controls") << QString::fromUtf8("a\tb\nc\x7f" "d") + QChar(0x85) << "a_b_c_d_";
        QTest::newRow("dot") << "." << "_.";
        QTest::newRow("dot dot") << ".." << "_..";
        QTest::newRow("hidden") << ".profile" << "_.profile";
        // Slashes turn into underscores and the leading dot gets one in front, so "../x" would
        // give "_.._x".
        QTest::newRow("parent path") << "../../etc/passwd" << "_.._.._etc_passwd";
        QTest::newRow("inner dots kept") << "v1.2..3" << "v1.2..3";
        QTest::newRow("empty") << "" << "_";
        QTest::newRow("unicode kept") << QString::fromUtf8("Compteur é 電") << QString::fromUtf8("Compteur é 電");
    }
    void cleans()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(sanitizeFileName(name), expected);
    }

    // Whatever the input, the joined path stays a direct child of the folder.
    void staysInFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "..";
        QTest::newRow("self") << ".";
        QTest::newRow("climb") << "../x";
        QTest::newRow("absolute") << "/etc/x";
        QTest::newRow("windows") << "..\\..\\x";
        QTest::newRow("empty") << "";
    }
    void staysInFolder()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = QDir(dir.path()).filePath(sanitizeFileName(name));
        const QFileInfo info(path);
        // A separator left in the name would move the parent directory away from the folder.
        QCOMPARE(QDir::cleanPath(info.absolutePath()), QDir::cleanPath(dir.path()));
        QVERIFY(!info.fileName().isEmpty());
        QVERIFY(info.fileName() != QLatin1String(".") && info.fileName() != QLatin1String(".."));
    }
};

KELM_TEST_GUILESS_MAIN(TestSanitizeFileName)
#include "tst_sanitizefilename.moc"
