#include "support/TestMain.h"
#include "ui/sequences/SequenceDefaults.h"
#include "ui/sequences/SequenceEditRules.h"

#include <QSet>
#include <QtTest>

namespace {

TestSetup at(int index, const QString& load)
{
    TestSetup t = SequenceDefaults::accuracy(load, 1, 1.0);
    t.testIndex = index;
    return t;
}

} // namespace

class TestSequenceEditRules : public QObject
{
    Q_OBJECT

private slots:
    void loadOrderClosesGaps()
    {
        const QVector<TestSetup> ordered =
            SequenceEditRules::loadOrder({at(9, "LL"), at(-2, "CL"), at(4, "FL"), at(4, "PF")});
        QStringList loads;
        for (int i = 0; i < ordered.size(); ++i) {
            QCOMPARE(ordered[i].testIndex, i);
            loads.append(ordered[i].wfgSetupName);
        }
        // Equal indices keep their stored order.
        QCOMPARE(loads, (QStringList{"CL", "FL", "PF", "LL"}));
    }

    void nameToStore_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("stored");
        QTest::newRow("trimmed") << "  A  " << "B" << "A";
        QTest::newRow("blank") << "   " << "B" << "";
        QTest::newRow("loaded name kept") << " A" << "A " << "A ";
        QTest::newRow("new sequence") << " A " << "" << "A";
        QTest::newRow("inner blanks stay") << " A  B " << "" << "A  B";
    }
    void nameToStore()
    {
        QFETCH(QString, typed);
        QFETCH(QString, loaded);
        QFETCH(QString, stored);
        QCOMPARE(SequenceEditRules::nameToStore(typed, loaded), stored);
    }

    void checkSave_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("refusal");
        using R = SequenceEditRules::Refusal;
        using O = SequenceEditRules::Outcome;
        QTest::newRow("taken first") << true << "Taken" << true << true << true << int(O::Refused) << int(R::NameTaken);
        QTest::newRow("own name not looked up") << true << "Mine" << false << false << true << int(O::Write) << int(R::None);
        QTest::newRow("no tests") << true << "Free" << true << true << true << int(O::Refused) << int(R::NoTests);
        QTest::newRow("marked") << true << "Mine" << false << true << false << int(O::Refused) << int(R::RowsInError);
        QTest::newRow("unchanged") << true << "Mine" << false << false << false << int(O::Unchanged) << int(R::None);
        QTest::newRow("new is always written") << false << "Mine" << false << false << false << int(O::Write) << int(R::None);
    }
    void checkSave()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(bool, empty);
        QFETCH(bool, marked);
        QFETCH(bool, changed);
        QFETCH(int, outcome);
        QFETCH(int, refusal);
        Sequence loaded;
        loaded.sequenceName = QStringLiteral("Mine");
        loaded.setups = {at(0, "FL")};
        Sequence collected = loaded;
        collected.sequenceName = name;
        if (empty)
            collected.setups.clear();
        if (changed)
            collected.sequenceReason = QStringLiteral("note");
        QStringList asked;
        const auto taken = [&asked](const QString& n) {
            asked.append(n);
            return n == QLatin1String("Taken") || n == QLatin1String("Mine");
        };
        const SequenceEditRules::Check check = SequenceEditRules::checkSave(collected, loaded, editing, marked, taken);
        QCOMPARE(int(check.outcome), outcome);
        QCOMPARE(int(check.refusal), refusal);
        QVERIFY(!asked.contains(QStringLiteral("Mine")));
    }

    void newRevisionHasFreshKeys()
    {
        Sequence s;
        s.recordKey = 5;
        s.setups = {at(0, "FL"), at(1, "ADV"), at(2, "LL")};
        for (TestSetup& t : s.setups) {
            t.recordKey = 6;
            t.sequenceKey = 5;
            t.wfgSetup.recordKey = 7;
        }
        const QDateTime now(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC);
        const Sequence r = SequenceEditRules::newRevision(s, QStringLiteral("me"), now);
        QSet<qint64> keys{r.recordKey};
        for (const TestSetup& t : r.setups) {
            keys.insert(t.recordKey);
            QCOMPARE(t.sequenceKey, r.recordKey);
            QCOMPARE(t.insertedBy, QStringLiteral("me"));
            QCOMPARE(t.insertedDateTime, now);
        }
        QVERIFY(!keys.contains(5) && !keys.contains(6));
        QCOMPARE(keys.size(), 4);
        QVERIFY(r.setups[1].wfgSetup.recordKey != 7);
        QCOMPARE(r.setups[1].wfgSetup.insertedBy, QStringLiteral("me"));
        QCOMPARE(r.setups[0].wfgSetup.recordKey, qint64(7)); // not stored for other loads

        const Sequence closing = SequenceEditRules::closingRevision(s, QStringLiteral("me"), now);
        QVERIFY(closing.dirty);
        QVERIFY(closing.setups.isEmpty());
        QVERIFY(closing.recordKey != s.recordKey);
        QCOMPARE(closing.sequenceName, s.sequenceName);
    }
};

KELM_TEST_GUILESS_MAIN(TestSequenceEditRules)
#include "tst_sequenceeditrules.moc"
