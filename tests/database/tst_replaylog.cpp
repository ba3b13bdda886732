/*
 * Checks that ReplayLog gives SQL statements back unchanged and in order, whether they are held in
 * memory, in a file or split between the two. A tunable sets how much stays in memory, and each
 * test sets it before making its log. The tests append statements, read them back through forEach
 * and compare, also after a move, after truncation and when a run fails halfway.
 */
#include "database/sqlite/SqliteTunables.h"
#include "database/sqlite/ReplayLog.h"

#include <QDateTime>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Same type, nullness and value.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // The types are compared first because QVariant can convert before it compares, so an int
    // could equal a qint64. The last part tells a null string from an empty one, which == takes as
    // equal.
    return a.userType() == b.userType() && a.isNull() == b.isNull() && a == b
           && (a.userType() != QMetaType::QString || a.toString().isNull() == b.toString().isNull());
}

// Returns an empty string when the statements match, otherwise a short text that names the first
// part that differs, for use as the failure message.
QString differenceOf(const SqlStatement& a, const SqlStatement& b)
{
    if (a.sql != b.sql)
        return QStringLiteral("text %1 / %2").arg(a.sql.left(40), b.sql.left(40));
    if (a.numbersAsText != b.numbersAsText || a.checkTable != b.checkTable || !sameValue(a.checkKey, b.checkKey)
        || a.checkColumns != b.checkColumns)
        return QStringLiteral("check of %1").arg(a.sql);
    const auto sameValues = [](const QVector<QVariant>& x, const QVector<QVariant>& y) {
        // Without the size check a lost value at the end would go unnoticed, or y.at(i) would run
        // past its end.
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i) {
            if (!sameValue(x.at(i), y.at(i)))
                return false;
        }
        return true;
    };
    if (!sameValues(a.params, b.params) || !sameValues(a.checkValues, b.checkValues))
        return QStringLiteral("values of %1").arg(a.sql);
    return QString();
}

SqlBatch kept(ReplayLog& log)
{
    SqlBatch out;
    const ErrorCodeString read = log.forEach([&](const SqlStatement& s) {
        out << s;
        return ErrorCodeString();
    });
    // A failed read is added as one more statement, so the size or content checks of the caller
    // show the reason.
    if (read.errorCode != 0)
        out << SqlStatement(QStringLiteral("failed: ") + read.toString());
    return out;
}

// Every kind of value a save binds, and some it does not.
SqlBatch variedStatements()
{
    SqlBatch batch;
    const QString insert = QStringLiteral("INSERT INTO \"Meter\" VALUES (?, ?, ?, ?)");
    batch << SqlStatement(insert, {QVariant(), true, -5, 7u});
    // Values at the edge of a signed byte and beyond 16 bits, then a small number held as qint64,
    // which must not come back as int.
    batch << SqlStatement(insert, {-128, 128, 70000, Q_INT64_C(-3)});
    // The smallest 32-bit number and the first one above the 32-bit range, both given as qint64.
    batch << SqlStatement(insert, {Q_INT64_C(-2147483648), Q_INT64_C(2147483648), QStringLiteral("caf\u00e9"), false});
    // The unsigned value is above the largest qint64, so it cannot pass through a signed number
    // unharmed.
    batch << SqlStatement(insert, {Q_INT64_C(-9000000000000), Q_UINT64_C(18000000000000000000), 0.1, -0.0});
    // A null string next to an empty one, and bytes with a zero inside, which need the explicit
    // length of 3.
    batch << SqlStatement(insert, {QStringLiteral("é 中 x"), QString(), QStringLiteral(""), QByteArray("a\0b", 3)});
    batch << SqlStatement(insert, {QDateTime(QDate(2026, 12, 30), QTime(4, 5, 6, 7), Qt::UTC), QVariant(QVariant::Int),
                                   QVariant(1.5f), std::numeric_limits<double>::infinity()});
    SqlStatement guarded(QStringLiteral("INSERT OR IGNORE INTO \"Ct\" VALUES (?)"), {42});
    guarded.numbersAsText = true;
    guarded.checkTable = QStringLiteral("Ct");
    guarded.checkKey = Q_INT64_C(42);
    guarded.checkColumns = QStringList{QStringLiteral("ctSerial"), QStringLiteral("ctModel")};
    guarded.checkValues = {QStringLiteral("C-1"), QVariant()};
    batch << guarded;
    batch << SqlStatement(QStringLiteral("DELETE FROM \"Tag\""));
    // Longer than the bytes gathered before a write.
    batch << SqlStatement(insert, {QString(1 << 20, QChar(0x4e2d)), QString(3 << 20, QLatin1Char('x')), 1, 2});
    // More texts than the file numbers, each twice.
    for (int i = 0; i < 300; ++i)
        batch << SqlStatement(QStringLiteral("UPDATE \"Meter\" SET \"meterModel\" = ? WHERE \"recordKey\" = %1").arg(i),
                              {QString::number(i)});
    // The same 300 texts again, now with an int where a string was bound, so a repeated text must
    // not bring back its earlier value.
    for (int i = 0; i < 300; ++i)
        batch << SqlStatement(QStringLiteral("UPDATE \"Meter\" SET \"meterModel\" = ? WHERE \"recordKey\" = %1").arg(i),
                              {i});
    // The very first text returns after 300 others have been used.
    batch << batch.first();
    return batch;
}

} // namespace

class TestReplayLog : public QObject
{
    Q_OBJECT

private slots:
    // The setting lives outside the logs and would otherwise carry over into the next test.
    void cleanup() { SqliteTunables::setReplayMemoryValues(0); }

    // Statements come back as they were given, in order, whether kept in
    // memory, in the file or partly in each.
    void keepsEveryStatementAsGiven_data()
    {
        QTest::addColumn<qint64>("memoryValues");
        QTest::newRow("in memory") << std::numeric_limits<qint64>::max();
        QTest::newRow("in memory, then in the file") << qint64(22);
        QTest::newRow("in the file") << qint64(1);
    }

    void keepsEveryStatementAsGiven()
    {
        QFETCH(qint64, memoryValues);
        SqliteTunables::setReplayMemoryValues(memoryValues);
        const SqlBatch given = variedStatements();
        ReplayLog log;
        for (const SqlStatement& s : given)
            QVERIFY(log.append(s));
        QCOMPARE(log.size(), given.size());
        // The counts fit a cost of one per statement plus one per value: four inserts of four
        // values take 20 of 22, and a fifth would need 25. Later short statements would still fit,
        // but they follow into the file, which keeps the order.
        QCOMPARE(log.inMemory(), memoryValues == 22 ? 4 : memoryValues == 1 ? 0 : given.size());
        const SqlBatch back = kept(log);
        QCOMPARE(back.size(), given.size());
        for (int i = 0; i < given.size(); ++i)
            QVERIFY2(differenceOf(back.at(i), given.at(i)).isEmpty(), qPrintable(differenceOf(back.at(i), given.at(i))));
        // Read again, the same.
        QCOMPARE(kept(log).size(), given.size());
        // The moved log must still reach all statements, including those in the file.
        ReplayLog moved = std::move(log);
        QCOMPARE(kept(moved).size(), given.size());
    }

    // Back to an earlier size: the statements after it are gone, in the file
    // and in memory, and a text first kept among them is kept again.
    void truncateForgetsTheUndone()
    {
        SqliteTunables::setReplayMemoryValues(4);
        const QString a = QStringLiteral("INSERT INTO \"A\" VALUES (?)");
        const QString b = QStringLiteral("INSERT INTO \"B\" VALUES (?)");
        ReplayLog log;
        for (int i = 0; i < 5; ++i)
            QVERIFY(log.append(SqlStatement(a, {i})));
        // At two per statement, A0 and A1 fill the limit of 4; A2 and the rest go to the file.
        QCOMPARE(log.inMemory(), 2);
        QVERIFY(log.append(SqlStatement(b, {5})));
        QVERIFY(log.append(SqlStatement(a, {6})));
        // Drops B5 and A6. The text of B was first used by B5, so B7 must bring it along again.
        QVERIFY(log.truncate(5));
        QVERIFY(log.append(SqlStatement(b, {7})));
        QVERIFY(log.append(SqlStatement(a, {8})));
        SqlBatch back = kept(log);
        QStringList seen;
        // Character 13 of the text is the table letter after the opening quote, so a statement
        // reads as A0 or B7.
        for (const SqlStatement& s : back)
            seen << s.sql.mid(13, 1) + s.params.value(0).toString();
        QCOMPARE(seen, QStringList({"A0", "A1", "A2", "A3", "A4", "B7", "A8"}));
        // Cuts into the part held in memory: A1 goes as well, along with all that the file held.
        QVERIFY(log.truncate(1));
        QCOMPARE(log.size(), 1);
        QVERIFY(log.append(SqlStatement(b, {9})));
        QVERIFY(log.append(SqlStatement(a, {10})));
        QVERIFY(log.append(SqlStatement(a, {11})));
        back = kept(log);
        seen.clear();
        for (const SqlStatement& s : back)
            seen << s.sql.mid(13, 1) + s.params.value(0).toString();
        QCOMPARE(seen, QStringList({"A0", "B9", "A10", "A11"}));
    }

    // The run stops at the first statement that fails, and says why.
    void forEachStopsAtAFailure()
    {
        SqliteTunables::setReplayMemoryValues(2);
        ReplayLog log;
        for (int i = 0; i < 6; ++i)
            QVERIFY(log.append(SqlStatement(QStringLiteral("SELECT ?"), {i})));
        // One failure at the first statement, one in the middle and one at the last. For 3,
        // statements 0 to 3 run, which makes four calls.
        for (const int failing : {0, 3, 5}) {
            int runs = 0;
            const ErrorCodeString result = log.forEach([&](const SqlStatement& s) {
                ++runs;
                return s.params.first().toInt() == failing ? ErrorCodeString(7, QStringLiteral("no")) : ErrorCodeString();
            });
            QCOMPARE(result.errorCode, 7);
            QCOMPARE(runs, failing + 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestReplayLog)
#include "tst_replaylog.moc"
