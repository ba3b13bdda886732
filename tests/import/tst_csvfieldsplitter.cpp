#include "import/tables/CsvFieldSplitter.h"
#include "support/TestMain.h"

#include <QtTest>

class TestCsvFieldSplitter : public QObject
{
    Q_OBJECT
private slots:
    void split_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QStringLiteral("a, b ,c") << QStringList{"a", " b ", "c"};
        QTest::newRow("empty line") << QString() << QStringList{""};
        QTest::newRow("leading and trailing comma") << QStringLiteral(",a,") << QStringList{"", "a", ""};
        QTest::newRow("quoted comma") << QStringLiteral("\"5 Main Road, Unit 2\",x")
                                      << QStringList{"5 Main Road, Unit 2", "x"};
        QTest::newRow("doubled quote") << QStringLiteral("\"a \"\"b\"\" c\",d") << QStringList{"a \"b\" c", "d"};
        QTest::newRow("only doubled quotes") << QStringLiteral("\"\"\"\"\"\",x") << QStringList{"\"\"", "x"};
        QTest::newRow("empty quoted") << QStringLiteral("\"\",x") << QStringList{"", "x"};
        QTest::newRow("text after closing quote") << QStringLiteral("\"a\"b,c") << QStringList{"a", "c"};
        QTest::newRow("quote inside unquoted") << QStringLiteral("ab\"cd,e") << QStringList{"ab", "e"};
        QTest::newRow("unterminated quote") << QStringLiteral("a,\"bc,d") << QStringList{"a", "", "d"};
        QTest::newRow("backslashes kept") << QStringLiteral("D:\\notes\\r,x") << QStringList{"D:\\notes\\r", "x"};
    }
    void split()
    {
        QFETCH(QString, line);
        QTEST(CsvFieldSplitter::split(line), "fields");
    }

    // Splitting stops one field past the bound; quoted commas are not fields.
    void splitStopsPastTheBound()
    {
        QCOMPARE(CsvFieldSplitter::split(QStringLiteral("a,b,c,d,e"), 2), (QStringList{"a", "b", "c"}));
        QCOMPARE(CsvFieldSplitter::split(QStringLiteral("a,\"b,c\""), 2), (QStringList{"a", "b,c"}));
        QCOMPARE(CsvFieldSplitter::split(QStringLiteral("a,b,"), 2), (QStringList{"a", "b", ""}));
    }
};

KELM_TEST_GUILESS_MAIN(TestCsvFieldSplitter)
#include "tst_csvfieldsplitter.moc"
