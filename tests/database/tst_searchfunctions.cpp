/*
 * Runs the SQL functions kelm_has, kelm_like and kelm_start on an in-memory SQLite database and
 * compares the first two with LIKE evaluated on the same connection. The data rows hold SQL
 * expressions, quotes included, which the tests splice into statements; value() runs each
 * statement and hands back its first column. The tests share one connection, opened and given the
 * functions before the first of them and closed after the last. Tests that need a table drop and
 * create it again for each data row, so no row depends on an earlier one.
 */
#include "database/search/SearchFunctions.h"

#include <sqlite3.h>

#include <QtTest>

// kelm_has(literal, text) against SQLite's own LIKE '%literal%' on the same
// texts, with and without ESCAPE '\': case, non-ASCII letters, texts cut at
// NUL, wildcards and escapes in the texts, NULL, empty texts, numbers and
// texts that are not valid UTF-8; the ways of writing a typed text's start.
class TestSearchFunctions : public QObject
{
    Q_OBJECT

    sqlite3* db = nullptr;

    // One value of a statement of one row.
    QVariant value(const QByteArray& sql)
    {
        sqlite3_stmt* st = nullptr;
        // Only the first statement of the text is compiled, so each call must pass a single one.
        // On failure SQLite leaves st null, so this return has nothing to finalize.
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            qWarning("%s: %s", sql.constData(), sqlite3_errmsg(db));
            return QStringLiteral("error");
        }
        // Also the answer for statements that yield no rows, such as CREATE and INSERT; the tests
        // compare with it to see that these compiled, since a failed prepare gives "error"
        // instead.
        QVariant out = QStringLiteral("no row");
        // The step is what executes the statement, and the column must be read before the finalize
        // below. SQL NULL becomes an invalid QVariant, so isNull() tells it from 0.
        if (sqlite3_step(st) == SQLITE_ROW)
            out = sqlite3_column_type(st, 0) == SQLITE_NULL ? QVariant() : QVariant(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        return out;
    }

private slots:
    void initTestCase()
    {
        // Functions are registered per connection, so each statement that calls them has to go
        // through this db.
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        SearchFunctions::registerFunctions(db);
    }

    // sqlite3_close refuses while a statement is still open, which is why value() finalizes each
    // one it prepared.
    void cleanupTestCase() { sqlite3_close(db); }

    void sameAsLike_data()
    {
        // SQL expressions of the typed text and of the column's value.
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<QByteArray>("text");
        // The answer worked out by hand, so that LIKE and kelm_has agreeing with each other is not
        // enough to pass.
        QTest::addColumn<bool>("found");
        // A SQLite built with this option answers 0 for any blob given to LIKE, so what is
        // expected of a blob depends on the library in use.
        const bool blobs = !sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS");
        QTest::newRow("upper in lower") << QByteArray("'SA'") << QByteArray("'xsave'") << true;
        QTest::newRow("mixed case") << QByteArray("'sA'") << QByteArray("'SAVE-S'") << true;
        QTest::newRow("apart") << QByteArray("'SA'") << QByteArray("'S A'") << false;
        QTest::newRow("at the end") << QByteArray("'e'") << QByteArray("'Acme'") << true;
        QTest::newRow("longer than the text") << QByteArray("'SAV'") << QByteArray("'SA'") << false;
        // LIKE folds the case of ASCII letters only: é finds itself but not É, while in 'Éa' the a
        // still finds an A.
        QTest::newRow("non-ASCII, same case") << QByteArray("'é'") << QByteArray("'café'") << true;
        QTest::newRow("non-ASCII, other case") << QByteArray("'é'") << QByteArray("'CAFÉ'") << false;
        QTest::newRow("non-ASCII upper") << QByteArray("'Ä'") << QByteArray("'ä'") << false;
        QTest::newRow("non-ASCII and ASCII folded") << QByteArray("'Éa'") << QByteArray("'xÉAy'") << true;
        QTest::newRow("ASCII not in an accented letter") << QByteArray("'e'") << QByteArray("'é'") << false;
        QTest::newRow("sharp s") << QByteArray("'ß'") << QByteArray("'SS'") << false;
        // The bytes are A, NUL, B, C. LIKE reads a text up to its first NUL, so only the A can be
        // found.
        QTest::newRow("after a NUL") << QByteArray("'b'") << QByteArray("CAST(X'41004243' AS TEXT)") << false;
        QTest::newRow("before a NUL") << QByteArray("'a'") << QByteArray("CAST(X'41004243' AS TEXT)") << true;
        QTest::newRow("percent in the text") << QByteArray("'a'") << QByteArray("'50%_a'") << true;
        QTest::newRow("percent not a wildcard") << QByteArray("'b'") << QByteArray("'50%'") << false;
        QTest::newRow("underscore not a wildcard") << QByteArray("'b'") << QByteArray("'_'") << false;
        // One backslash in SQL. Without an ESCAPE clause LIKE takes it as a plain character.
        QTest::newRow("backslash") << QByteArray("'\\'") << QByteArray("'a\\b'") << true;
        QTest::newRow("NULL text") << QByteArray("'a'") << QByteArray("NULL") << false;
        QTest::newRow("empty text") << QByteArray("'a'") << QByteArray("''") << false;
        QTest::newRow("empty literal, empty text") << QByteArray("''") << QByteArray("''") << true;
        QTest::newRow("empty literal, NULL text") << QByteArray("''") << QByteArray("NULL") << false;
        QTest::newRow("integer") << QByteArray("'2'") << QByteArray("20") << true;
        // The least 64-bit integer, whose magnitude does not fit the same type: its digits can't
        // be had by simply negating it.
        QTest::newRow("integer, minus") << QByteArray("'-9'") << QByteArray("-9223372036854775808") << true;
        QTest::newRow("integer, letters") << QByteArray("'S'") << QByteArray("20") << false;
        QTest::newRow("real") << QByteArray("'.5'") << QByteArray("2.5") << true;
        // A real is searched as SQLite writes it: 1e300 becomes 1.0e+300, which holds E+ once case
        // is folded.
        QTest::newRow("real, exponent") << QByteArray("'E+'") << QByteArray("1e300") << true;
        QTest::newRow("real, negative exponent") << QByteArray("'e-'") << QByteArray("1e-7") << true;
        // 9e999 is beyond the range of a double and becomes infinity, written Inf.
        QTest::newRow("real, infinity") << QByteArray("'inf'") << QByteArray("9e999") << true;
        QTest::newRow("real, minus infinity") << QByteArray("'-I'") << QByteArray("-9e999") << true;
        QTest::newRow("real, letters") << QByteArray("'SA'") << QByteArray("2.5") << false;
        QTest::newRow("real, whole") << QByteArray("'.0'") << QByteArray("3.0") << true;
        QTest::newRow("blob as text") << QByteArray("'sa'") << QByteArray("X'53410043'") << blobs;
        QTest::newRow("blob after a NUL") << QByteArray("'c'") << QByteArray("X'53410043'") << false;
        // SQLite's reader takes every continuation byte after a lead into one character: C3 A9 A9
        // is U+3A69, not é (U+00E9) with a byte left over. A plain byte search would find é here.
        QTest::newRow("lead with two continuations") << QByteArray("'é'") << QByteArray("CAST(X'C3A9A9' AS TEXT)")
                                                     << false;
        // A sequence that decodes to less than 0x80 is read as U+FFFD. C1 81 gives 1 * 64 + 1 =
        // 0x41, the code of A, yet must not be found as A.
        QTest::newRow("overlong form") << QByteArray("char(65533)") << QByteArray("CAST(X'C081' AS TEXT)") << true;
        QTest::newRow("overlong form, not its letter") << QByteArray("'A'") << QByteArray("CAST(X'C181' AS TEXT)")
                                                       << false;
        QTest::newRow("lone continuation") << QByteArray("'a'") << QByteArray("CAST(X'A961' AS TEXT)") << true;
        // The lead has no continuation byte and becomes U+FFFD by itself; the 41 after it is still
        // read as an A.
        QTest::newRow("lead before ASCII") << QByteArray("'A'") << QByteArray("CAST(X'C341' AS TEXT)") << true;
        QTest::newRow("surrogate") << QByteArray("char(65533)") << QByteArray("CAST(X'EDA080' AS TEXT)") << true;
        QTest::newRow("cut lead at the end") << QByteArray("'é'") << QByteArray("CAST(X'41C3' AS TEXT)") << false;
    }

    void sameAsLike()
    {
        QFETCH(QByteArray, literal);
        QFETCH(QByteArray, text);
        QFETCH(bool, found);
        // || binds tighter than LIKE, so the three parts form one pattern. A literal in the rows
        // must hold no % or _, which LIKE would take as wildcards where kelm_has looks for them as
        // they stand.
        const QVariant like = value("SELECT " + text + " LIKE '%' || " + literal + " || '%'");
        const QVariant ours = value("SELECT kelm_has(" + literal + ", " + text + ")");
        // A NULL text matches nothing either way.
        QCOMPARE(ours.toInt(), like.isNull() ? 0 : like.toInt());
        QCOMPARE(ours.toInt(), found ? 1 : 0);
        // Under ESCAPE '\' a backslash before the closing % would make that % a plain character,
        // so such a literal has no counterpart to compare with.
        if (!literal.contains('\\')) {
            const QVariant escaped = value("SELECT " + text + " LIKE '%' || " + literal + " || '%' ESCAPE '\\'");
            QCOMPARE(ours.toInt(), escaped.isNull() ? 0 : escaped.toInt());
        }
        // Over the rows of a table, the typed text bound as the program
        // binds it.
        QCOMPARE(value("DROP TABLE IF EXISTS t"), QVariant(QStringLiteral("no row")));
        // The column has no type, so integers, reals and blobs are stored as they are, not
        // converted to text.
        QCOMPARE(value("CREATE TABLE t (v)"), QVariant(QStringLiteral("no row")));
        // The text is stored twice, with another value and a NULL between, so one statement meets
        // it again after different ones. For 'SA' in 'xsave' both counts below are 2.
        QCOMPARE(value("INSERT INTO t VALUES (" + text + "), ('-'), (NULL), (" + text + ")"),
                 QVariant(QStringLiteral("no row")));
        QCOMPARE(value("SELECT COUNT(*) FROM t WHERE kelm_has(" + literal + ", v)"),
                 value("SELECT COUNT(*) FROM t WHERE v LIKE '%' || " + literal + " || '%'"));
        // Several texts at once: any of them, whatever the others and
        // wherever it stands.
        const QVariant dash = value("SELECT '-' LIKE '%' || " + literal + " || '%'");
        for (const QByteArray& others : {QByteArray("NULL, '-', "), QByteArray("NULL, "), QByteArray("")}) {
            // The '-' among the others can match too, as it does for an empty literal: with a NULL
            // text the answer is then 1 beside '-' and 0 beside NULLs alone.
            const int any = found || (others.contains('-') && dash.toInt() == 1) ? 1 : 0;
            QCOMPARE(value("SELECT kelm_has(" + literal + ", " + others + text + ")").toInt(), any);
            // The closing NULL takes up the comma that others ends with, and puts a NULL after the
            // text.
            QCOMPARE(value("SELECT kelm_has(" + literal + ", " + text + ", " + others + "NULL)").toInt(), any);
        }
        // The column is passed twice around a constant. For '.5' the 2.5 matches by itself, so all
        // four rows count, even the one whose v is NULL.
        QCOMPARE(value("SELECT COUNT(*) FROM t WHERE kelm_has(" + literal + ", NULL, v, 2.5, v)"),
                 value("SELECT COUNT(*) FROM t WHERE v LIKE '%' || " + literal + " || '%' OR 2.5 LIKE '%' || " + literal
                       + " || '%'"));
    }

    // Numbers met again in one statement give what their texts gave.
    void numbersOfAColumn_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<int>("found");
        // Found in 2.5, 2.5 and 3.5 of the rows that the test inserts.
        QTest::newRow("point five") << QByteArray("'.5'") << 3;
        QTest::newRow("two") << QByteArray("'2'") << 6;
        QTest::newRow("zero") << QByteArray("'0'") << 4;
        // Only -2 counts: the text of -0.0 has no minus.
        QTest::newRow("minus") << QByteArray("'-'") << 1;
        // 20 and 20.0 are equal as numbers, but their texts are 20 and 20.0. Only 20.0 and -0.0
        // hold '.0', so a text kept for one number must not serve for its equal of the other type.
        QTest::newRow("a whole real, not its integer") << QByteArray("'.0'") << 2;
    }

    void numbersOfAColumn()
    {
        QFETCH(QByteArray, literal);
        QFETCH(int, found);
        QCOMPARE(value("DROP TABLE IF EXISTS n"), QVariant(QStringLiteral("no row")));
        QCOMPARE(value("CREATE TABLE n (v)"), QVariant(QStringLiteral("no row")));
        QCOMPARE(value("INSERT INTO n VALUES (2.5), (20), (2.5), (3.5), (20.0), (-0.0), (20), (-2)"),
                 QVariant(QStringLiteral("no row")));
        const QVariant like = value("SELECT COUNT(*) FROM n WHERE v LIKE '%' || " + literal + " || '%'");
        QCOMPARE(value("SELECT COUNT(*) FROM n WHERE kelm_has(" + literal + ", v)"), like);
        QCOMPARE(like.toInt(), found);
    }

    // A NULL in what is asked for (literal, pattern or piece) makes the result NULL, whereas a
    // NULL among the texts only fails to match.
    void nullLiteral()
    {
        QVERIFY(value("SELECT kelm_has(NULL, 'a')").isNull());
        QVERIFY(value("SELECT kelm_like(NULL, '', 'a', 'a')").isNull());
        QVERIFY(value("SELECT kelm_like('%a%', '', NULL, 'a')").isNull());
    }

    // kelm_like(pattern, escape, piece, texts...) against LIKE over each
    // text, with the pattern's longest plain run as the piece: wildcards,
    // escapes, case, non-ASCII letters, NUL in the pattern and the texts,
    // numbers, blobs and NULL.
    void likeSameAsLike_data()
    {
        // The piece is written as a matching text holds it, without the escapes: the escaped
        // pattern t\%2 has the piece t%2.
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<bool>("escaped");
        QTest::newRow("one character between") << QByteArray("'%M_00012%'") << QByteArray("'00012'") << false;
        QTest::newRow("any run between") << QByteArray("'%M-0%Z%'") << QByteArray("'M-0'") << false;
        // The _ needs a character of its own: 'save' matches, 'SAV' does not.
        QTest::newRow("anchored start") << QByteArray("'sav_%'") << QByteArray("'sav'") << false;
        QTest::newRow("anchored end") << QByteArray("'%_THER'") << QByteArray("'THER'") << false;
        QTest::newRow("escaped wildcard") << QByteArray("'%t\\%2%'") << QByteArray("'t%2'") << true;
        QTest::newRow("escaped underscore") << QByteArray("'%a\\_b%'") << QByteArray("'a_b'") << true;
        // The same pattern without an escape: the backslash is plain and the % a wildcard, so it
        // matches t\x2 and not t%2.
        QTest::newRow("backslash unescaped") << QByteArray("'%t\\%2%'") << QByteArray("'2'") << false;
        QTest::newRow("non-ASCII") << QByteArray("'%ÄHL%R%'") << QByteArray("'ÄHL'") << false;
        QTest::newRow("non-ASCII, other case") << QByteArray("'%ähl_r%'") << QByteArray("'ähl'") << false;
        // The pattern also ends at its NUL: what is left is %m%, and the a after the NUL is never
        // asked for.
        QTest::newRow("NUL in the pattern") << QByteArray("CAST(X'256D25006125' AS TEXT)") << QByteArray("'m'") << false;
        QTest::newRow("number") << QByteArray("'%2._%'") << QByteArray("'2.'") << false;
        QTest::newRow("exponent") << QByteArray("'%e+_%'") << QByteArray("'e+'") << false;
    }

    void likeSameAsLike()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, piece);
        QFETCH(bool, escaped);
        QCOMPARE(value("DROP TABLE IF EXISTS l"), QVariant(QStringLiteral("no row")));
        QCOMPARE(value("CREATE TABLE l (a, b)"), QVariant(QStringLiteral("no row")));
        // Each pattern has a match in at least one column, and near misses beside it, such as
        // 'SAV', 'axb' and 'zähler'. Blobs, numbers, texts with a NUL and a row of NULLs go
        // through the same patterns.
        QCOMPARE(value("INSERT INTO l VALUES ('xM-00012', NULL), ('m-0 z', 'M-0001'), ('M900012', 2.5), ('save', 'SAV'), "
                       "('oTHER', 'other'), ('t%2', 't\\x2'), ('a_b', 'axb'), ('ZÄHLER', 'zähler'), ('ähler', 1e+25), "
                       "(CAST(X'6D61' AS TEXT), CAST(X'4D00615A' AS TEXT)), (X'4D2D30315A', 20), (NULL, NULL), "
                       "(2.25, 'e+2')"),
                 QVariant(QStringLiteral("no row")));
        // LIKE rejects an empty ESCAPE, so without an escape the clause is left out, while
        // kelm_like takes its escape argument in any case and gets an empty text.
        const QByteArray esc = escaped ? " ESCAPE '\\'" : "";
        const QByteArray escArg = escaped ? "'\\'" : "''";
        for (const QByteArray& column : {QByteArray("a"), QByteArray("b")}) {
            QCOMPARE(value("SELECT COUNT(*) FROM l WHERE kelm_like(" + pattern + ", " + escArg + ", " + piece + ", " + column
                           + ")"),
                     value("SELECT COUNT(*) FROM l WHERE " + column + " LIKE " + pattern + esc));
        }
        // Several texts in one call must count the rows that OR counts. A NULL column leaves the
        // other to decide, and the order of the texts, or a NULL between them, changes nothing.
        const QVariant either = value("SELECT COUNT(*) FROM l WHERE a LIKE " + pattern + esc + " OR b LIKE " + pattern + esc);
        QCOMPARE(value("SELECT COUNT(*) FROM l WHERE kelm_like(" + pattern + ", " + escArg + ", " + piece + ", a, b)"), either);
        QCOMPARE(value("SELECT COUNT(*) FROM l WHERE kelm_like(" + pattern + ", " + escArg + ", " + piece + ", b, NULL, a)"),
                 either);
        // Something matches, in most rows.
        QVERIFY(either.toInt() > 0);
    }

    // kelm_start(text, variant): every way of writing a text's ASCII letters,
    // in the order of the index (the texts a count steps over come in it).
    void startsInTheirOrder_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The number of ASCII letters in the text, which sets how many variants it has: 2 to that
        // power.
        QTest::addColumn<int>("letters");
        QTest::newRow("letters and not") << QByteArray("'sA-1'") << 2;
        QTest::newRow("no letter") << QByteArray("'20-1'") << 0;
        QTest::newRow("four letters") << QByteArray("'Site'") << 4;
        // Only the a counts; é stays as it is, so there are two variants.
        QTest::newRow("non-ASCII kept") << QByteArray("'é-a'") << 1;
        QTest::newRow("empty") << QByteArray("''") << 0;
    }

    // Walks the variants from 0 to the last. Each must be strictly less than the next, which also
    // proves that no two are the same.
    void startsInTheirOrder()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, letters);
        const auto variant = [&](int v) { return "kelm_start(" + text + ", " + QByteArray::number(v) + ")"; };
        // One bit a letter: two letters give the variants 0 to 3, and no letter gives variant 0
        // alone.
        const int last = (1 << letters) - 1;
        for (int v = 0; v <= last; ++v) {
            // The same text but for its letters' case, the same length.
            QCOMPARE(value("SELECT lower(" + variant(v) + ") = lower(" + text + ") AND length(" + variant(v)
                           + ") = length(" + text + ")"),
                     QVariant(1));
            // Compared byte by byte, SQLite's default for texts, where upper case sorts before
            // lower.
            if (v < last)
                QCOMPARE(value("SELECT " + variant(v) + " < " + variant(v + 1)), QVariant(1));
        }
        QCOMPARE(value("SELECT " + variant(0) + " = upper(" + text + ")"), QVariant(1));
        QCOMPARE(value("SELECT " + variant(last) + " = lower(" + text + ")"), QVariant(1));
        // Past either end: the first or the last.
        QCOMPARE(value("SELECT " + variant(last + 1) + " = " + variant(last) + " AND " + variant(-1) + " = " + variant(0)),
                 QVariant(1));
        QCOMPARE(value("SELECT kelm_start(NULL, 0) IS NULL"), QVariant(1));
    }

    void startsOfOneText()
    {
        // The first letter has the highest bit, and a set bit means lower case: variant 1 is
        // binary 01, so S stays upper and a lower. The - and the 1 take no bit.
        QCOMPARE(value("SELECT kelm_start('sA-1', 0) = 'SA-1' AND kelm_start('sA-1', 1) = 'Sa-1' AND "
                       "kelm_start('sA-1', 2) = 'sA-1' AND kelm_start('sA-1', 3) = 'sa-1'"),
                 QVariant(1));
    }
};

// The tests need no GUI application. The include below is needed because a class with Q_OBJECT is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestSearchFunctions)
#include "tst_searchfunctions.moc"
