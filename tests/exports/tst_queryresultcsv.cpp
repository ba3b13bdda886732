/*
 * Compares the CSV writer's output byte for byte, which pins separators, quoting, line ends and
 * encoding. The success cases pass rows and a column list to the writer and read the result back
 * from a temporary folder. The failure cases first put known bytes in a file, then expect false, a
 * reason text and the same bytes afterwards.
 */
#include "exports/QueryResultCsv.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

KeyValues row(const QString& a, const QString& b)
{
    return KeyValues{{QStringLiteral("a"), a}, {QStringLiteral("b"), b}};
}

// An unopenable file gives a marker text instead of empty bytes, so a failed compare tells a file
// that was not written from one that is empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// QFETCH and addColumn need the type known to Qt's meta-type system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(KeyValueArray)

class TestQueryResultCsv : public QObject
{
    Q_OBJECT
private slots:
    void writesRows_data()
    {
        QTest::addColumn<KeyValueArray>("rows");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << KeyValueArray{row("1", "x"), row("2", "y")} << QByteArray("a,b\n1,x\n2,y\n");
        QTest::newRow("comma") << KeyValueArray{row("1,5", "x")} << QByteArray("a,b\n\"1,5\",x\n");
        QTest::newRow("quote") << KeyValueArray{row("say \"hi\"", "x")}
                               << QByteArray("a,b\n\"say \"\"hi\"\"\",x\n");
        // A lone carriage return forces quotes just as a line feed does, and both are kept
        // unchanged inside them.
        QTest::newRow("line breaks") << KeyValueArray{row("l1\nl2", "c\rr")}
                                     << QByteArray("a,b\n\"l1\nl2\",\"c\rr\"\n");
        QTest::newRow("utf-8") << KeyValueArray{row(QStringLiteral("Zürich"), QStringLiteral("Ω кВт"))}
                               << QStringLiteral("a,b\nZürich,Ω кВт\n").toUtf8();
        // Field a is null, b is absent and c was not asked for. The two requested columns come out
        // empty and c is dropped, which leaves a line with just the comma.
        QTest::newRow("missing and empty values")
            << KeyValueArray{KeyValues{{QStringLiteral("a"), QString()}, {QStringLiteral("c"), QStringLiteral("z")}}}
            << QByteArray("a,b\n,\n");
    }

    void writesRows()
    {
        QFETCH(KeyValueArray, rows);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        QString error;
        QVERIFY2(QueryResultCsv::write(path, {QStringLiteral("a"), QStringLiteral("b")}, rows, &error),
                 qPrintable(error));
        QCOMPARE(readAll(path), expected);
    }

    void headerNamesAreQuotedToo()
    {
        const KeyValueArray rows{KeyValues{{QStringLiteral("x,y"), QStringLiteral("1")}}};
        QCOMPARE(QueryResultCsv::toCsv({QStringLiteral("x,y")}, rows), QByteArray("\"x,y\"\n1\n"));
    }

    // A refused or failed write leaves the file as it was.
    void failureKeepsOldFile_data()
    {
        QTest::addColumn<KeyValueArray>("rows");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("error");
        const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("no rows") << KeyValueArray() << ab << "Result buffer is empty";
        // The row has two fields but one column is requested, and that is refused. A row with as
        // many fields as columns but another name is accepted, as the missing value case above
        // shows.
        QTest::newRow("columns differ") << KeyValueArray{row("1", "x")} << QStringList{QStringLiteral("a")}
                                        << "Field list not consistent with result fields";
    }

    void failureKeepsOldFile()
    {
        QFETCH(KeyValueArray, rows);
        QFETCH(QStringList, columns);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old\n");
        // Closing flushes the old bytes to disk, so the later read compares against complete
        // content.
        old.close();
        QString reason;
        QVERIFY(!QueryResultCsv::write(path, columns, rows, &reason));
        QCOMPARE(reason, error);
        QCOMPARE(readAll(path), QByteArray("old\n"));
    }

    void unwritablePathFails()
    {
        // A folder that is a file fails for root as well.
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("file"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
        f.close();
        QString reason;
        QVERIFY(!QueryResultCsv::write(blocker + QStringLiteral("/out.csv"), {QStringLiteral("a"), QStringLiteral("b")},
                                       {row("1", "x")}, &reason));
        // The prefix alone is compared, which leaves the wording of the cause after it open.
        QVERIFY(reason.startsWith(QStringLiteral("Failed to write data to file! ")));
        QCOMPARE(readAll(blocker), QByteArray("keep"));
    }
};

KELM_TEST_GUILESS_MAIN(TestQueryResultCsv)
#include "tst_queryresultcsv.moc"
