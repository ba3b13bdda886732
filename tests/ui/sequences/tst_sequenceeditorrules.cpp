#include "instruments/tables/MeterFormPreset.h"
#include "support/TestMain.h"
#include "ui/sequences/Ombrel3SeqRules.h"
#include "ui/sequences/QuibexSeqRules.h"

#include <QSet>
#include <QtTest>

class TestSequenceEditorRules : public QObject
{
    Q_OBJECT

private slots:
    void quibexDefaults_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("load");
        QTest::addColumn<int>("pulses");
        QTest::addColumn<double>("weight");
        QTest::addColumn<QString>("tag");
        QTest::newRow("FL") << 0 << "FL" << 5 << 3.0 << "FL ACC";
        QTest::newRow("LL") << 1 << "LL" << 1 << 1.0 << "LL ACC";
        QTest::newRow("PF") << 2 << "PF" << 1 << 1.0 << "PF ACC";
        QTest::newRow("RFL") << 3 << "RFL" << 5 << 3.0 << "RFL ACC";
        QTest::newRow("RLL") << 4 << "RLL" << 1 << 1.0 << "RLL ACC";
    }
    void quibexDefaults()
    {
        QFETCH(int, index);
        QFETCH(QString, load);
        QFETCH(int, pulses);
        QFETCH(double, weight);
        QFETCH(QString, tag);
        const QVector<TestSetup> tests = QuibexSeqRules::defaultTests();
        QCOMPARE(tests.size(), 5);
        const TestSetup& t = tests.at(index);
        QCOMPARE(t.testIndex, index);
        QCOMPARE(t.testType, TestSetup::MeterAccuracy);
        QCOMPARE(t.wfgSetupName, load);
        QCOMPARE(t.mtTargetPulses, pulses);
        QCOMPARE(t.mtWeight, weight);
        QCOMPARE(t.mtTag, tag);
        QCOMPARE(t.mtTolerance, 0.5);
        QCOMPARE(t.mtMeasureType, TestSetup::Wh);
        QCOMPARE(t.testIterations, 1);
        // A new sequence is on "Universal" and must be savable there.
        QCOMPARE(t.validateForService(QStringLiteral("Universal")).errorCode, 0);
        QCOMPARE(t.validate(false).errorCode, 0);
    }

    void quibexAddTestStart()
    {
        const TestSetup t = QuibexSeqRules::addTestStart();
        QCOMPARE(t.testType, TestSetup::MeterAccuracy);
        QCOMPARE(t.wfgSetupName, QStringLiteral("CL"));
        QCOMPARE(t.mtTargetPulses, 3);
        QCOMPARE(t.mtWeight, 1.0);
        QCOMPARE(t.mtTolerance, 0.5);
        QCOMPARE(t.mtTag, QStringLiteral("CL ACC"));
    }

    void quibexServices()
    {
        const QStringList names = QuibexSeqRules::serviceNames();
        QCOMPARE(names.value(0), QStringLiteral("Universal"));
        QSet<QString> expected;
        for (const MeterFormPreset& p : selfContainedPresets())
            for (const Service& s : p.services)
                expected.insert(s.name);
        const QStringList rest = names.mid(1);
        QCOMPARE(QSet<QString>(rest.begin(), rest.end()), expected);
        QCOMPARE(rest.size(), expected.size());
        for (int i = 1; i < rest.size(); ++i)
            QVERIFY2(QString::compare(rest.at(i - 1), rest.at(i), Qt::CaseInsensitive) <= 0,
                     qPrintable(rest.at(i - 1) + " / " + rest.at(i)));
    }

    void ombrel3Defaults_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<double>("secondary");
        QTest::newRow("new sequence") << true << 5.0;
        QTest::newRow("ADD TEST") << false << 2.5;
    }
    void ombrel3Defaults()
    {
        QFETCH(bool, first);
        QFETCH(double, secondary);
        const TestSetup t = first ? Ombrel3SeqRules::firstTest() : Ombrel3SeqRules::addTestStart();
        QCOMPARE(t.testType, TestSetup::Ombrel3RatioAndBurden);
        QCOMPARE(t.testIndex, 0);
        QCOMPARE(t.testIterations, 1);
        QCOMPARE(t.xfrmTargetBurden, QStringLiteral("E-0.04"));
        QCOMPARE(t.xfrmTargetSec, secondary);
        QCOMPARE(t.validate(false).errorCode, 0);
    }
};

KELM_TEST_GUILESS_MAIN(TestSequenceEditorRules)
#include "tst_sequenceeditorrules.moc"
