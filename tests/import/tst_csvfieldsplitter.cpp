/*
 * Feeds single CSV lines to CsvFieldSplitter::split and compares the fields and the fault it
 * reports. Qt Test calls split_data first and then split once per row of that table, so a new case
 * is a new row, not a new function. Where a fault is expected the fields are not compared, and the
 * empty lists in those rows are placeholders. The bound on the number of fields has a test of its
 * own; the table runs with a bound too large to matter.
 */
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
        QTest::addColumn<int>("fault");
        // Faults travel as int because QFETCH needs the exact type of the column, and int needs no
        // metatype declaration.
        const int none = int(CsvFieldSplitter::Fault::None);
        const int unclosed = int(CsvFieldSplitter::Fault::Unclosed);
        const int afterQuote = int(CsvFieldSplitter::Fault::TextAfterQuote);
        QTest::newRow("plain") << QStringLiteral("a, b ,c") << QStringList{"a", " b ", "c"} << none;
        // An empty line is one empty field, not zero fields.
        QTest::newRow("empty line") << QString() << QStringList{""} << none;
        QTest::newRow("leading and trailing comma") << QStringLiteral(",a,") << QStringList{"", "a", ""} << none;
        QTest::newRow("quoted comma") << QStringLiteral("\"5 Main Road, Unit 2\",x")
                                      << QStringList{"5 Main Road, Unit 2", "x"} << none;
        QTest::newRow("doubled quote") << QStringLiteral("\"a \"\"b\"\" c\",d") << QStringList{"a \"b\" c", "d"}
                                       << none;
        // Of the six quotes the first opens the field, the next four make two literal quotes and
        // the sixth closes it.
        QTest::newRow("only doubled quotes") << QStringLiteral("\"\"\"\"\"\",x") << QStringList{"\"\"", "x"} << none;
        QTest::newRow("empty quoted") << QStringLiteral("\"\",x") << QStringList{"", "x"} << none;
        QTest::newRow("quoted last, trailing comma") << QStringLiteral("x,\"a\",") << QStringList{"x", "a", ""}
                                                     << none;
        QTest::newRow("blanks after closing quote") << QStringLiteral("\"a\" \t,b,\"c\" ") << QStringList{"a", "b", "c"}
                                                    << none;
        QTest::newRow("quote inside unquoted") << QStringLiteral("M-1,5\" dial,9S") << QStringList{"M-1", "5\" dial", "9S"}
                                               << none;
        QTest::newRow("quotes inside unquoted")
            << QStringLiteral("37\u00B036'37.8\"N 121\u00B02'17.9\"W,x")
            << QStringList{QStringLiteral("37\u00B036'37.8\"N 121\u00B02'17.9\"W"), "x"} << none;
        QTest::newRow("unquoted ending in a quote") << QStringLiteral("a\",b\"") << QStringList{"a\"", "b\""} << none;
        QTest::newRow("backslashes kept") << QStringLiteral("D:\\notes\\r,x") << QStringList{"D:\\notes\\r", "x"}
                                          << none;
        // Blanks are dropped around a quoted field, but the unquoted 9S keeps its leading blank.
        QTest::newRow("blanks before an opening quote")
            << QStringLiteral("M-1, \"Acme, Inc.\",\t\"x\" , 9S") << QStringList{"M-1", "Acme, Inc.", "x", " 9S"}
            << none;
        QTest::newRow("blank then a quote never closed") << QStringLiteral("a, \"bc,d") << QStringList() << unclosed;
        QTest::newRow("blank, quoted, then text") << QStringLiteral("a, \"5\" dial") << QStringList() << afterQuote;
        QTest::newRow("text after closing quote") << QStringLiteral("M-1,\"a\"b,9S") << QStringList() << afterQuote;
        QTest::newRow("quote after closing quote") << QStringLiteral("\"a\" \"b\",c") << QStringList() << afterQuote;
        QTest::newRow("unterminated quote") << QStringLiteral("a,\"bc,d") << QStringList() << unclosed;
        // The last two quotes are read as one literal quote, so nothing closes the field.
        QTest::newRow("ends in a doubled quote") << QStringLiteral("a,\"bc\"\"") << QStringList() << unclosed;
    }
    void split()
    {
        QFETCH(QString, line);
        QFETCH(int, fault);
        CsvFieldSplitter::Fault found = CsvFieldSplitter::Fault::None;
        // The result may hold one field more than the bound, and this is the largest bound for
        // which that count still fits an int.
        const QStringList fields = CsvFieldSplitter::split(line, std::numeric_limits<int>::max() - 1, &found);
        QCOMPARE(int(found), fault);
        if (fault == int(CsvFieldSplitter::Fault::None))
            QTEST(fields, "fields");
    }

    // Splitting stops one field past the bound; quoted commas are not fields.
    void splitStopsPastTheBound()
    {
        // Three fields for a bound of two tell the caller that the line is too long; d and e are
        // not split off.
        QCOMPARE(CsvFieldSplitter::split(QStringLiteral("a,b,c,d,e"), 2), (QStringList{"a", "b", "c"}));
        QCOMPARE(CsvFieldSplitter::split(QStringLiteral("a,\"b,c\""), 2), (QStringList{"a", "b,c"}));
        // The trailing comma begins a third, empty field, which counts towards the bound like the
        // others.
        QCOMPARE(CsvFieldSplitter::split(QStringLiteral("a,b,"), 2), (QStringList{"a", "b", ""}));
    }
};

KELM_TEST_GUILESS_MAIN(TestCsvFieldSplitter)
#include "tst_csvfieldsplitter.moc"
