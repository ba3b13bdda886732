/*
 * Checks the query class in three stages: the text checks and the tokenizer, the filling in of
 * parameters, and the running of queries against a real SQLite file. Refusals are tested at two
 * levels, in CustomQuery's keyword check (1116) and in the database layer below it (1023).
 * initTestCase builds one database with three meters that later tests must leave as it is; init()
 * hashes the file before each test or data row, and the tests that could write compare with that
 * hash. The file functions have to be registered before the first connection is opened.
 */
#include "database/DatabaseHandle.h"
#include "exports/CustomQuery.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>

namespace {

// Stand-ins for the shell's file functions, added to every connection of the
// process, so that refusing them is shown against functions that do work.
void readFile(sqlite3_context* context, int, sqlite3_value** argv)
{
    // Takes the path from the first SQL argument. A file that cannot be opened gives an empty blob
    // and not an SQL error.
    QFile f(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))));
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local array is
    // gone once this function returns.
    sqlite3_result_blob(context, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
}

void writeFile(sqlite3_context* context, int, sqlite3_value** argv)
{
    QFile f(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))));
    // Opening creates the file or empties an existing one. The content is passed as a C string, so
    // it ends at the first zero byte; writing nothing still counts as success, as 0 is not below
    // 0.
    const bool ok = f.open(QIODevice::WriteOnly)
                    && f.write(reinterpret_cast<const char*>(sqlite3_value_text(argv[1]))) >= 0;
    sqlite3_result_int(context, ok ? 1 : 0);
}

// Has the shape of an SQLite extension entry point, because it runs for each connection as that
// connection opens. The numbers 1 and 2 are the argument counts, and a call with another count
// does not find the function. Any return value but SQLITE_OK would make the opening fail.
int addFileFunctions(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_create_function(db, "readfile", 1, SQLITE_UTF8, nullptr, readFile, nullptr, nullptr);
    sqlite3_create_function(db, "writefile", 2, SQLITE_UTF8, nullptr, writeFile, nullptr, nullptr);
    return SQLITE_OK;
}

// Takes the list by value, so the caller's list keeps its order. It makes comparisons independent
// of the order in which problems are found.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Hashes the whole file, so any changed byte shows, even where the number of rows stays the same.
// An unreadable file gives an empty array, which init() rejects; otherwise two failed reads would
// compare as equal.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Must match the logged text, since stripComments counts its occurrences.
const QString kStripWarning = QStringLiteral("Invalid commention section. Skipped!");

} // namespace

class TestCustomQuery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // SQLite runs the registered function only for connections opened afterwards, so this
        // precedes every other database call. The cast is needed because the API declares its
        // parameter as a plain void function.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(addFileFunctions));
        // The stand-in writes files on a connection of its own.
        const QString control = dir.filePath(QStringLiteral("control.txt"));
        sqlite3* plain = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &plain), SQLITE_OK);
        // Quotes in the path are doubled so that it stays one SQL literal: a folder named o'x is
        // written as o''x.
        const QByteArray write = "SELECT writefile('" + control.toUtf8().replace('\'', "''") + "', 'x')";
        QCOMPARE(sqlite3_exec(plain, write.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(plain);
        QVERIFY(QFile::exists(control));

        path = dir.filePath(QStringLiteral("kelm.db"));
        DatabaseHandle rw(path);
        QCOMPARE(rw.initDatabase().errorCode, 0);
        // Starts from an empty table, so the count of 3 that many tests expect comes from the loop
        // below alone.
        QCOMPARE(rw.querySqlite3(QStringLiteral("DELETE FROM Meter"), nullptr).errorCode, 0);
        for (const QString& serial : {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}) {
            Meter m;
            m.recordKey = DatabaseHandle::generateRecordKey();
            m.meterSerial = serial;
            m.insertedBy = QStringLiteral("u");
            m.insertedDateTime = QDateTime::currentDateTimeUtc();
            QCOMPARE(rw.saveMeter(m).errorCode, 0);
        }
        // Closed before the first hash is taken, so this connection cannot change the file later
        // and spoil a comparison.
        rw.close();
        // The file stays writable for its owner. A refused write is therefore the work of the code
        // under test and not of the file system.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Runs before each test function and again before each data row, so a row is compared with the
    // state just before it and not with the state at the start of the program.
    void init()
    {
        before = fileHash(path);
        QVERIFY(!before.isEmpty());
    }

    // --- checks without the database -----------------------------------------

    void checkQuery_data()
    {
        // The results are 0 for fine, 1 for a restricted keyword, 2 for more than one statement
        // and 3 for an invalid parameter. The list names the keywords in upper case, each once, or
        // the invalid parameters; for 2 it stays empty.
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("problems");
        const QStringList none;
        QTest::newRow("one parameter") << "SELECT * FROM Meter WHERE meterSerial IN ${serials}" << 0 << none;
        QTest::newRow("lower-case keyword") << "select * from Meter; delete from Meter" << 1
                                            << QStringList{"DELETE"};
        QTest::newRow("mixed-case keyword") << "Update Meter SET meterSerial = 'x'" << 1 << QStringList{"UPDATE"};
        QTest::newRow("writing statement without a keyword") << "analyze" << 1 << QStringList{"ANALYZE"};
        QTest::newRow("VACUUM") << "VACUUM" << 1 << QStringList{"VACUUM"};
        QTest::newRow("transaction start") << "begin" << 1 << QStringList{"BEGIN"};
        // REPLACE counts as a keyword when it starts a write, even behind WITH, whereas replace()
        // as a function only reads and must pass further down.
        QTest::newRow("REPLACE INTO after WITH")
            << "WITH t(k) AS (SELECT 1) REPLACE INTO Tag(recordKey) SELECT k FROM t" << 1 << QStringList{"REPLACE"};
        // The tokenizer leaves "DELETE\nFROM" as one token, as its own test shows, yet the keyword
        // must be found here. A check that only compared whole tokens would miss it.
        QTest::newRow("keyword before a line end") << "DELETE\nFROM Meter" << 1 << QStringList{"DELETE"};
        QTest::newRow("keyword before a sign") << "begin%x" << 1 << QStringList{"BEGIN"};
        QTest::newRow("replace() reads") << "SELECT replace(meterSerial, 'A', 'B') FROM Meter" << 0 << none;
        QTest::newRow("END of a CASE") << "SELECT CASE WHEN 1 THEN 2 END AS x" << 0 << none;
        QTest::newRow("DELETE") << "DELETE FROM Meter" << 1 << QStringList{"DELETE"};
        // The check goes by words and not by grammar, so a column with the name of a keyword is
        // refused too. Inside a literal, a longer word, a parameter or a comment the keyword is
        // left alone.
        QTest::newRow("keyword as column after a dot") << "SELECT m.UPDATE FROM Meter m" << 1
                                                       << QStringList{"UPDATE"};
        QTest::newRow("two keywords, each once") << "DELETE FROM t; DROP TABLE t; DROP TABLE u" << 1
                                                 << QStringList{"DELETE", "DROP"};
        QTest::newRow("keyword in a literal") << "SELECT 'DELETE' AS x" << 0 << none;
        QTest::newRow("keyword inside a word") << "SELECT UPDATE_TIME FROM t" << 0 << none;
        QTest::newRow("keyword as parameter") << "SELECT ${DELETE}" << 0 << none;
        QTest::newRow("one trailing semicolon") << "SELECT 1;" << 0 << none;
        // One semicolon at the end is accepted, a second one already counts as another statement.
        QTest::newRow("two semicolons") << "SELECT 1;;" << 2 << none;
        // Quotes are not considered when statements are counted, so a semicolon within a literal
        // gives 2 as well.
        QTest::newRow("semicolon in a single-quoted literal") << "SELECT 'a;b'" << 2 << none;
        // Both problems are present and the keyword wins: the order of the checks decides the
        // result, 1 before 2.
        QTest::newRow("keyword before multi") << "SELECT 1; INSERT INTO t VALUES(1)" << 1 << QStringList{"INSERT"};
        // Blanks are allowed in a parameter name, so "my param" passes and only "a-b" is reported.
        QTest::newRow("invalid parameter") << "SELECT ${my param}, ${a-b}" << 3 << QStringList{"a-b"};
        QTest::newRow("unclosed block comment") << "SELECT 1 /* note" << 0 << none;
        QTest::newRow("keyword only in a comment") << "SELECT 1 -- DELETE\n" << 0 << none;
    }
    void checkQuery()
    {
        QFETCH(QString, query);
        QFETCH(int, result);
        QFETCH(QStringList, problems);
        // The old entry shows that the list is replaced. For an accepted query it has to come back
        // empty.
        QStringList found{QStringLiteral("stale")};
        QCOMPARE(CustomQuery::checkQuery(query, found), result);
        QCOMPARE(sorted(found), sorted(problems));
    }

    void stripComments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::addColumn<int>("warnings");
        QTest::newRow("line comment at the end") << "SELECT 1 -- note" << "SELECT 1 " << 0;
        // The line feed goes away together with the comment, so what follows joins directly. The
        // blank before the dashes is all that keeps "1" and "FROM" apart.
        QTest::newRow("line comment with line feed") << "SELECT 1 -- a\nFROM t" << "SELECT 1 FROM t" << 0;
        QTest::newRow("block comment") << "SELECT /* x -- y */1" << "SELECT 1" << 0;
        QTest::newRow("block inside line") << "SELECT 1 -- a /* b\n, 2" << "SELECT 1 , 2" << 0;
        // Dashes inside quotes start a comment too, so everything from them to the end of the line
        // is cut and the literal stays open.
        QTest::newRow("quotes not considered") << "SELECT '--' AS x FROM t" << "SELECT '" << 0;
        QTest::newRow("unclosed block kept") << "SELECT 1 /* note" << "SELECT 1 /* note" << 1;
        // Two dashes with nothing behind them are kept and logged like an unclosed block; a single
        // dash is ordinary text without a warning.
        QTest::newRow("dashes last kept") << "SELECT 1 --" << "SELECT 1 --" << 1;
        QTest::newRow("single dash last") << "SELECT 1 -" << "SELECT 1 -" << 0;
        // The blanks at both ends go first, then the comment. The blank that stood behind the
        // comment is now the first character and stays.
        QTest::newRow("input trimmed, result not") << "  /* a */ SELECT 1  " << " SELECT 1" << 0;
        QTest::newRow("two comments") << "a/*1*/b--2\nc" << "abc" << 0;
    }
    void stripComments()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QFETCH(int, warnings);
        // Has to exist before the call to catch its warning.
        LogCapture log;
        QCOMPARE(CustomQuery::stripComments(text), stripped);
        QCOMPARE(log.count(kStripWarning), warnings);
        // The expected text contains the function's full signature, so a change to its parameters
        // or return type has to be followed here.
        if (warnings)
            QVERIFY(log.contains(QStringLiteral("static QString CustomQuery::stripComments(const QString&)")));
    }

    void tokenize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("words and separators")
            << "SELECT a.b,c FROM t" << QStringList{"SELECT", "a", ".", "b", ",", "c", "FROM", "t"};
        // A sign directly before a digit belongs to the number, and the dot is always a token of
        // its own: "-1.5e3+2" gives "-1", ".", "5e3" and "+2".
        QTest::newRow("numbers") << "x=-1.5e3+2" << QStringList{"x", "=", "-1", ".", "5e3", "+2"};
        // A minus between blanks stands alone, one written directly before a word joins it as
        // "-c".
        QTest::newRow("minus forms") << "a - b -c" << QStringList{"a", "-", "b", "-c"};
        QTest::newRow("slash forms") << "a/2 /x" << QStringList{"a", "/", "2", "/x"};
        QTest::newRow("quoted with doubled quote") << "'it''s' \"q\"" << QStringList{"'it''s'", "\"q\""};
        QTest::newRow("unclosed quote") << "'abc" << QStringList{"'abc"};
        // A placeholder is one token up to its closing brace, including the blank inside it.
        // Comments and quoted texts are kept whole in the same way.
        QTest::newRow("parameter") << "IN ${a b}" << QStringList{"IN", "${a b}"};
        QTest::newRow("comments") << "a -- c d\nb /* e */ f" << QStringList{"a", "-- c d", "b", "/* e */", "f"};
        // Only the blank separates these words, not the line feed, so both remain in one token.
        QTest::newRow("line feed stays in a word") << "SELECT\nDELETE" << QStringList{"SELECT\nDELETE"};
        QTest::newRow("word keeps dollar and digits") << "ab$1_c(" << QStringList{"ab$1_c", "("};
    }
    void tokenize()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QCOMPARE(CustomQuery::tokenize(text), tokens);
    }

    void queryParams()
    {
        QStringList invalid{QStringLiteral("stale")};
        // Names are listed once, in order of first appearance, and invalid ones are included; the
        // second list names just those. ${c} stands in a comment and is left out.
        QCOMPARE(CustomQuery::getQueryParams(QStringLiteral("SELECT ${my param}, ${a-b}, ${my param} -- ${c}"),
                                             invalid),
                 (QStringList{"my param", "a-b"}));
        QCOMPARE(invalid, QStringList{"a-b"});
        QCOMPARE(CustomQuery::getCleanQueryParams(QStringLiteral("SELECT ${x} /* ${y} */"), invalid),
                 QStringList{"x"});
        QVERIFY(invalid.isEmpty());
        // Letters, digits, blanks and underscores pass. An empty name and a letter outside ASCII
        // do not.
        QVERIFY(CustomQuery::isValidParamName(QStringLiteral("a_b 1")));
        QVERIFY(!CustomQuery::isValidParamName(QString()));
        QVERIFY(!CustomQuery::isValidParamName(QStringLiteral("é")));
        // This list is shorter than what checkQuery refuses: ANALYZE, VACUUM, BEGIN and REPLACE
        // are refused there without being named here.
        QCOMPARE(CustomQuery::getRestrictedKeywords(),
                 (QStringList{"ADD", "ALTER", "COMMIT", "CREATE", "DELETE", "DROP", "INSERT", "TRANSACTION",
                              "TRIGGER", "UPDATE"}));
    }

    void finalQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("final");
        // The value goes in exactly as given, so the caller supplies the parentheses and quotes.
        // The blank before the comment is gone as well, although stripComments by itself would
        // leave it.
        QTest::newRow("value as typed, comment gone")
            << "SELECT * FROM Meter WHERE meterSerial IN ${serials} -- all"
            << QVariantMap{{"serials", "('A1','B2')"}} << "SELECT * FROM Meter WHERE meterSerial IN ('A1','B2')";
        QTest::newRow("unknown placeholder stays") << "SELECT ${a}, ${b}" << QVariantMap{{"a", "1"}}
                                                   << "SELECT 1, ${b}";
        QTest::newRow("case-sensitive") << "SELECT ${A}" << QVariantMap{{"a", "1"}} << "SELECT ${A}";
        // Parameters are filled in one after the other over the whole text, so a value may bring
        // in a later placeholder: "SELECT ${a}" becomes "SELECT ${b}" and then "SELECT 2".
        QTest::newRow("value holding a later key") << "SELECT ${a}" << QVariantMap{{"a", "${b}"}, {"b", "2"}}
                                                   << "SELECT 2";
    }
    void finalQuery()
    {
        QFETCH(QString, query);
        QFETCH(QVariantMap, params);
        QFETCH(QString, final);
        CustomQuery q(DatabaseHandle(path, true));
        q.query = query;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            q.queryParams.insert(it.key(), it.value().toString());
        QCOMPARE(q.getFinalQuery(), final);
    }

    void memberChecksUseFinalOrStrippedQuery()
    {
        // The flag chooses the text to check. With false it is the query as entered, where the
        // parameter is still a placeholder and DELETE is only a comment, so the result is 0. With
        // true the value is filled in, giving "SELECT 1; DROP TABLE Meter", and DROP is reported.
        CustomQuery q(DatabaseHandle(path, true));
        q.query = QStringLiteral("SELECT ${p} -- DELETE");
        q.queryParams.insert(QStringLiteral("p"), QStringLiteral("1; DROP TABLE Meter"));
        QStringList problems;
        QCOMPARE(q.checkQuery(problems, false), 0);
        QCOMPARE(q.checkQuery(problems, true), 1);
        QCOMPARE(problems, QStringList{"DROP"});
        // Takes no flag and sees the filled-in text, as the semicolon comes from the parameter's
        // value.
        QVERIFY(q.isMultiQuery());
        // The query as entered: the comment is one token of its own.
        QVERIFY(q.findRestrictedKeywords(false).isEmpty());
        QCOMPARE(q.findRestrictedKeywords(true), QStringList{"DROP"});
    }

    // --- running ---------------------------------------------------------------

    void executeReturnsRowsAndFields()
    {
        CustomQuery q(DatabaseHandle(path, true));
        q.query = QStringLiteral("SELECT meterSerial, recordKey AS k FROM Meter WHERE meterSerial IN ${serials} "
                                 "ORDER BY meterSerial -- all");
        q.queryParams.insert(QStringLiteral("serials"), QStringLiteral("('A1','C3')"));
        // A default ErrorCodeString stands for success, so comparing with it shows the error text
        // when the query fails.
        QCOMPARE(q.execute(), ErrorCodeString());
        QCOMPARE(q.queryResults.size(), 2);
        QCOMPARE(q.queryResults.at(0).value(QStringLiteral("meterSerial")), QStringLiteral("A1"));
        QCOMPARE(q.queryResults.at(1).value(QStringLiteral("meterSerial")), QStringLiteral("C3"));
        // Field names come in the order of the SELECT list and use the alias, so recordKey appears
        // as "k".
        QCOMPARE(q.getQueryFields(), (QStringList{"meterSerial", "k"}));
        QCOMPARE(q.getRecordCount(), 2);
    }

    void recordCount_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("count");
        // Semicolons at the end, with or without blanks between them, are no obstacle to counting.
        // -1 stands for a query that could not be counted, which keeps it apart from 0 for no
        // rows.
        QTest::newRow("trailing semicolons") << "SELECT * FROM Meter;;" << 3;
        QTest::newRow("semicolons with blanks") << "SELECT * FROM Meter ; ;" << 3;
        QTest::newRow("no rows") << "SELECT * FROM Meter WHERE 0" << 0;
        QTest::newRow("refused by SQLite") << "SELECT * FROM NoSuchTable" << -1;
        QTest::newRow("restricted keyword") << "SELECT UPDATE FROM Meter" << -1;
        // The count puts the query between parentheses. This text closes them itself and opens a
        // new one at the end, so that the pieces would fit again around a delete; it has to give
        // -1 and leave the table alone.
        QTest::newRow("escape from the parentheses")
            << "SELECT 1) ; delete from Meter; SELECT (1" << -1;
        // Dashes with nothing behind them are not stripped, as stripComments shows, so they would
        // turn whatever is appended on the same line into a comment.
        QTest::newRow("escape with a trailing comment")
            << "SELECT 1) ; delete from Meter --" << -1;
    }
    void recordCount()
    {
        QFETCH(QString, query);
        QFETCH(int, count);
        LogCapture log;
        CustomQuery q(DatabaseHandle(path, true));
        q.query = query;
        QCOMPARE(q.getRecordCount(), count);
        if (count < 0)
            QVERIFY(log.contains(QStringLiteral("int32_t CustomQuery::getRecordCount() Failed to run count query: ")));
        // The result alone does not show that nothing was written, so each row also compares the
        // file and the number of meters.
        QCOMPARE(fileHash(path), before);
        QCOMPARE(meterCount(), 3);
    }

    void restrictedKeywordRefusedBeforeTheDatabase()
    {
        LogCapture log;
        CustomQuery q(DatabaseHandle(path, true));
        // The row from an earlier result must be gone even though the query is refused before it
        // runs; otherwise the caller could take old rows for new ones.
        KeyValueArray rows{KeyValues{{QStringLiteral("old"), QStringLiteral("row")}}};
        QCOMPARE(q.execQuery(QStringLiteral("DROP TABLE Meter"), &rows),
                 ErrorCodeString(1116, QStringLiteral("Query contains invalid commands")));
        QVERIFY(rows.isEmpty());
        QVERIFY(log.contains(QStringLiteral("Query contains invalid commands!")));
        QCOMPARE(meterCount(), 3);
    }

    void sqliteErrorsPassThrough()
    {
        LogCapture log;
        CustomQuery q(DatabaseHandle(path, true));
        KeyValueArray rows;
        const ErrorCodeString r = q.execQuery(QStringLiteral("SELECT * FROM NoSuchTable"), &rows);
        QCOMPARE(r.errorCode, 1001);
        QVERIFY(r.errorString.contains(QStringLiteral("no such table")));
        QVERIFY(log.contains(QStringLiteral("Failed to execute query: ") + r.toString()));
        // An empty text has its own error code and is not passed off as a query without rows.
        QCOMPARE(q.execQuery(QString(), &rows), ErrorCodeString(1111, QStringLiteral("Empty SQL string")));

        // SQLite's plain open creates a missing file. Here the absence has to be reported instead,
        // and the file must still be missing afterwards.
        const QString missing = dir.filePath(QStringLiteral("missing.db"));
        CustomQuery none(DatabaseHandle(missing, true));
        none.query = QStringLiteral("SELECT 1");
        QCOMPARE(none.execute(), ErrorCodeString(101, QStringLiteral("Database does not exist: ") + missing));
        QVERIFY(!QFile::exists(missing));
    }

    // Whatever handle it is given, the query runs on a read-only connection.
    void writableHandleGivenStillReadsOnly()
    {
        CustomQuery q(DatabaseHandle(path, false));
        // A writable handle refuses user SQL (below); the query's own handle runs it.
        QCOMPARE(q.execQuery(QStringLiteral("SELECT 1"), nullptr), ErrorCodeString());
        QCOMPARE(q.execQuery(QStringLiteral("insert into Meter(recordKey) values(1)"), nullptr).errorCode, 1116);
        QCOMPARE(meterCount(), 3);

        // The counterpart to the handle given to CustomQuery above: used directly, a writable
        // handle refuses even a harmless SELECT.
        DatabaseHandle writable(path, false);
        QCOMPARE(writable.queryUserSql(QStringLiteral("SELECT 1"), nullptr),
                 ErrorCodeString(1023, QStringLiteral("Query refused: the database handle is not read-only")));
    }

    // Texts that would write, attach or reach files: the database layer
    // refuses them itself, nothing runs, and the query checks refuse them
    // before (1116) or leave them to that layer.
    void hostileTextsRefused_data()
    {
        // The reason is the text behind "Query refused: ". %1 is replaced by a file path that must
        // not exist after the call.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("reason");
        QTest::newRow("second statement behind a quote")
            << "SELECT 'x'; delete from Meter; SELECT '" << "only one statement may run";
        QTest::newRow("second statement after a comment")
            << "SELECT 1 /* c */ ; delete from Meter" << "only one statement may run";
        QTest::newRow("vacuum into a file") << "VACUUM INTO '%1'" << "the statement would change a database";
        QTest::newRow("attach") << "ATTACH DATABASE '%1' AS x" << "ATTACH is not allowed";
        QTest::newRow("detach") << "DETACH DATABASE main" << "DETACH is not allowed";
        // The statement begins with WITH, so its first word does not reveal the write. The refusal
        // names the table that would change.
        QTest::newRow("write hidden in a CTE: delete")
            << "WITH x AS (SELECT 1) delete from Meter" << "changing table Meter is not allowed";
        QTest::newRow("write hidden in a CTE: insert")
            << "WITH x AS (SELECT 1) insert into Meter(recordKey) SELECT 5 FROM x"
            << "changing table Meter is not allowed";
        QTest::newRow("replace") << "replace into Meter(recordKey) values(9)" << "changing table Meter is not allowed";
        QTest::newRow("load_extension") << "SELECT load_extension('%1')" << "function load_extension() is not allowed";
        QTest::newRow("readfile") << "SELECT readfile('/etc/passwd')" << "function readfile() is not allowed";
        // Written in mixed case because SQLite ignores case in function names. The refusal has to
        // do so too, and it reports the name in lower case.
        QTest::newRow("writefile") << "SELECT WriteFile('%1', 'x')" << "function writefile() is not allowed";
        QTest::newRow("fts3_tokenizer") << "SELECT fts3_tokenizer('simple')" << "function fts3_tokenizer() is not allowed";
        QTest::newRow("writing pragma") << "PRAGMA user_version = 7" << "PRAGMA user_version is not allowed";
        QTest::newRow("writable_schema") << "pragma writable_schema=1" << "PRAGMA writable_schema is not allowed";
        QTest::newRow("begin") << "begin" << "transaction control is not allowed";
        QTest::newRow("savepoint") << "savepoint s" << "transaction control is not allowed";
        QTest::newRow("analyze, which makes its table first") << "analyze"
                                                              << "changing the schema is not allowed";
        QTest::newRow("create a temporary table") << "create temp table x(a)"
                                                  << "changing the schema is not allowed";
    }
    void hostileTextsRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, reason);
        // The counter lives across the data rows and gives each its own path, out1.db, out2.db and
        // so on, so a file left by one row cannot be mistaken for another's.
        static int row = 0;
        const QString target = dir.filePath(QStringLiteral("out%1.db").arg(++row));
        sql.replace(QStringLiteral("%1"), target);
        LogCapture log;
        // Calls the database layer directly, past CustomQuery's keyword check, so the refusal has
        // to come from this layer alone.
        DatabaseHandle db(path, true);
        KeyValueArray rows;
        const ErrorCodeString r = db.queryUserSql(sql, &rows);
        // The effects are checked before the message. A failing comparison ends the test function,
        // so a wrong message placed first would hide that something had been written.
        QVERIFY(!QFile::exists(target));
        QCOMPARE(fileHash(path), before);
        QCOMPARE(meterCount(), 3);
        QCOMPARE(r.toString(), QStringLiteral("1023: Query refused: ") + reason);
        QVERIFY(rows.isEmpty());
        QVERIFY(log.contains(QStringLiteral("DB_ERR: 1023: Query refused: ")));
        // The connection is still usable and has no transaction left open.
        QCOMPARE(db.queryUserSql(QStringLiteral("SELECT count(*) AS n FROM Meter"), &rows), ErrorCodeString());
        // Result values are texts, so the count is compared with "3" and not with a number.
        QCOMPARE(rows.value(0).value(QStringLiteral("n")), QStringLiteral("3"));

        // The same text through the query class: which level refuses depends on the wording.
        // "begin" is on the keyword check's list and gives 1116; a text that the check lets
        // through has to end with 1023.
        CustomQuery q(DatabaseHandle(path, true));
        const int refused = q.execQuery(sql, &rows).errorCode;
        QVERIFY2(refused == 1116 || refused == 1023, qPrintable(QString::number(refused)));
        QCOMPARE(fileHash(path), before);
    }

    void readingFormsStillRun_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        // The recursion yields 1, 2, 3 and 4 and stops there because of x<4, so the sum is 10.
        QTest::newRow("recursive CTE")
            << "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<4) SELECT sum(x) AS s FROM c"
            << "s" << "10";
        // What follows the first semicolon is only a comment and another semicolon. It holds no
        // statement, so the rule of one statement is kept.
        QTest::newRow("trailing comment and semicolons") << "SELECT 2 AS v; -- done\n ; /* end */" << "v" << "2";
        // Only the first row is compared, and table_info lists columns in table order, so this
        // relies on recordKey being the first column of Meter.
        QTest::newRow("schema pragma") << "PRAGMA table_info(Meter)" << "name" << "recordKey";
        // substr from position 2 gives "bc", upper makes it "BC", and printf adds "3".
        QTest::newRow("functions") << "SELECT upper(substr('abc', 2)) || printf('%d', 3) AS v" << "v" << "BC3";
    }
    void readingFormsStillRun()
    {
        QFETCH(QString, sql);
        QFETCH(QString, column);
        QFETCH(QString, value);
        CustomQuery q(DatabaseHandle(path, true));
        KeyValueArray rows;
        QCOMPARE(q.execQuery(sql, &rows), ErrorCodeString());
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first().value(column), value);
        QCOMPARE(fileHash(path), before);
    }

private:
    // Counts over a connection of its own, so the result does not depend on the handle under test.
    // The error code is not looked at: a failed query leaves no row, the default "-1" is used, and
    // the comparison with 3 fails.
    int meterCount()
    {
        DatabaseHandle check(path, true);
        KeyValueArray rows;
        check.querySqlite3(QStringLiteral("SELECT count(*) AS n FROM Meter"), &rows);
        return rows.value(0).value(QStringLiteral("n"), QStringLiteral("-1")).toInt();
    }

    // Holds the database and the files the tests may create, and deletes them when the test object
    // is destroyed.
    QTemporaryDir dir;
    // The database with three meters, set once in initTestCase.
    QString path;
    // Hash of that file, renewed by init().
    QByteArray before;
};

// No widgets are used here, so the program runs without a GUI application.
KELM_TEST_GUILESS_MAIN(TestCustomQuery)
#include "tst_customquery.moc"
