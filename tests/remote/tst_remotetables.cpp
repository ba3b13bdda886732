/*
 * Pins the fixed tables of accuracy classes, services and meter forms, together with the lookups
 * by name, id and form number. Accuracy limits are checked row by row from a data function, while
 * the other tables are checked by their size and by chosen entries. The tables are reached through
 * functions, and the last test calls two of those from several threads at once.
 */
#include "remote/documents/AccuracyClass.h"
#include "remote/documents/ServiceTables.h"
#include "support/TestMain.h"

#include <QThread>

#include <cmath>
#include <limits>
#include <memory>

using namespace kelmremote;

class TestRemoteTables : public QObject
{
    Q_OBJECT

private slots:
    void accuracyLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("ratingFactor");
        QTest::addColumn<double>("limit");
        // Negative results tell the failures apart: -1 for a ratio under the lowest of the class,
        // -2 for one above the rating factor or not a number, -3 for an unknown name.
        QTest::newRow("below lowest") << "0.3" << 0.05 << 4.0 << -1.0;
        QTest::newRow("below rated") << "0.3" << 0.5 << 4.0 << 0.6;
        // A ratio of exactly 1.0 still takes the limit below rated, 0.6; the 0.3 starts above it.
        QTest::newRow("exactly rated") << "0.3" << 1.0 << 4.0 << 0.6;
        QTest::newRow("above rated") << "0.3" << 2.0 << 4.0 << 0.3;
        QTest::newRow("at rating factor") << "0.3" << 4.0 << 4.0 << 0.3;
        QTest::newRow("above rating factor") << "0.3" << 5.0 << 4.0 << -2.0;
        // The rating factor bounds the ratio even when it is under 1: 1.01 exceeds 0.8, so the
        // result is -2 and not 0.3.
        QTest::newRow("rating factor below one") << "0.3" << 1.01 << 0.8 << -2.0;
        QTest::newRow("not a number") << "0.3" << std::numeric_limits<double>::quiet_NaN() << 4.0 << -2.0;
        QTest::newRow("lower-case letter") << "0.15s" << 0.5 << 4.0 << -3.0;
        QTest::newRow("0.15S at lowest") << "0.15S" << 0.05 << 2.0 << 0.15;
        QTest::newRow("2.4") << "2.4" << 0.1 << 2.0 << 4.8;
    }
    void accuracyLimits()
    {
        QFETCH(QString, name);
        QFETCH(double, ratio);
        QFETCH(double, ratingFactor);
        QTEST(getAccuracyClassLimit(name, ratio, ratingFactor), "limit");
    }

    void accuracyEntries()
    {
        QCOMPARE(accuracyClassTable().size(), 9);
        const AccuracyClass c = getAccuracyClass(QStringLiteral("0.15S"));
        QCOMPARE(c.name, QStringLiteral("0.15S"));
        QCOMPARE(c.lowestRatio, 0.05);
        // Names are matched with their case. A failed lookup returns an entry with an empty name,
        // which is how a caller can notice it.
        const AccuracyClass none = getAccuracyClass(QStringLiteral("0.15s"));
        QVERIFY(none.name.isEmpty());
        QCOMPARE(none.limitBelowRated, 0.0);
    }

    void services()
    {
        QCOMPARE(serviceTable().size(), 10);
        // Slot 0 holds a default Service, so the ids 1 to 9 serve directly as indexes.
        QVERIFY(serviceTable().at(0) == Service());
        QCOMPARE(serviceTable().at(7).name, QStringLiteral("4-Wire, Wye"));
        QCOMPARE(serviceNameList().first(), QStringLiteral("2-Wire, 1 Ph"));
        QCOMPARE(serviceNameList().last(), QStringLiteral("4-Wire, Delta"));
        for (int id = 1; id <= 9; ++id) {
            QCOMPARE(serviceTable().at(id).id, id);
            QVERIFY(serviceByName().value(serviceTable().at(id).name) == serviceTable().at(id));
        }
        const Service& delta = Service::wire4Delta();
        QCOMPARE(delta.channels[2].magnitude, 208.0);
        QCOMPARE(delta.channels[4].angle, 150.0);

        // A list of five phasors is not taken even in part: channel 0 stays at 0 although the list
        // offers 1.
        const Service five(3, 0, QStringLiteral("x"), QVector<ServicePhasor>(5, ServicePhasor(1, 1)));
        QCOMPARE(five.id, 3);
        QCOMPARE(five.name, QStringLiteral("x"));
        QCOMPARE(five.channels[0].magnitude, 0.0);

        Service changed = Service::wire4Wye();
        QVERIFY(changed == Service::wire4Wye());
        changed.channels[5].angle = 241;
        QVERIFY(changed != Service::wire4Wye());
        Service nan = Service::wire4Wye();
        // NaN is unequal to itself, so a Service that holds one does not even equal itself.
        nan.channels[0].angle = std::nan("");
        QVERIFY(!(nan == nan));
    }

    void meterForms()
    {
        QCOMPARE(meterFormPresetTable().size(), 25);
        // An unknown form gives a preset with number 0, no services and disabled pairs, not an
        // error.
        const MeterFormPreset missing = getMeterFormPreset(7);
        QCOMPARE(int(missing.formNumber), 0);
        QVERIFY(missing.services.isEmpty());
        for (const MetPowerPair& pair : missing.powerPairs) {
            QVERIFY(!pair.ENA);
            QCOMPARE(pair.V1, -99);
        }
        const MeterFormPreset f46 = getMeterFormPreset(46);
        QCOMPARE(f46.powerPairs[1].V1, 0);
        QCOMPARE(f46.powerPairs[1].V2, -1);
        QCOMPARE(f46.powerPairs[1].I1, 4);
        QCOMPARE(f46.powerPairs[1].I2, -99);
        QCOMPARE(f46.kh, 1.8);
        const MeterFormPreset f4 = getMeterFormPreset(4);
        QCOMPARE(f4.powerPairs[0].F, 0.5);
        QVERIFY(!f4.powerPairs[1].ENA);
        const MeterFormPreset f145 = getMeterFormPreset(145);
        QVERIFY(f145.formVariant);
        QCOMPARE(f145.meterClass, 20);
        QCOMPARE(f145.services.size(), 5);
        QVERIFY(f145.services.last() == Service::wire4Delta3V2I());

        // Two power pairs are not taken either; the result has disabled pairs only.
        const MeterFormPreset two(9, false, 20, 1.0, false, {MetPowerPair(true, 0, 1, 2, 3, 1.0), MetPowerPair(true, 0, 1, 2, 3, 1.0)}, {});
        for (const MetPowerPair& pair : two.powerPairs)
            QVERIFY(!pair.ENA);
    }

    void firstUseFromManyThreads()
    {
        std::vector<std::unique_ptr<QThread>> threads;
        QAtomicInt sizes;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back(QThread::create([&sizes]() {
                // Each thread adds 25 + 9 = 34, so four must reach 136. A thread that saw a partly
                // filled table would leave the sum short.
                sizes.fetchAndAddOrdered(meterFormPresetTable().size() + serviceByName().size());
            }));
            threads.back()->start();
        }
        // The wait has to come before the sum is read and before the vector deletes the threads,
        // since Qt aborts when a running QThread is destroyed.
        for (auto& thread : threads)
            QVERIFY(thread->wait(5000));
        QCOMPARE(sizes.loadAcquire(), 4 * (25 + 9));
    }
};

KELM_TEST_GUILESS_MAIN(TestRemoteTables)
#include "tst_remotetables.moc"
