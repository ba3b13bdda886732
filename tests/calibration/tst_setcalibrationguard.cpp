/*
 * Offers a calibration that fails its own integrity check to a fake instrument, through the
 * blocking and the asynchronous request, and then a sound one. The return codes show what the
 * caller learns, and the fake's counter and stored document show what really arrived.
 */
#include "instruments/types/MetCalibration_4_0_0.h"
#include "protocol/JsonUnit.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"
#include "support/instrument/FakeInstrument.h"
#include "support/instrument/FakeWithMetrology.h"

#include <QJsonObject>

// A calibration that was not read back whole is never sent to an
// instrument, by either form of the request.
class TestSetCalibrationGuard : public QObject
{
    Q_OBJECT

private slots:
    void unreadableCalibrationRefused();
};

void TestSetCalibrationGuard::unreadableCalibrationRefused()
{
    FakeInstrument::installTestSuffix();
    const QString address = LoopbackClaim::claim(QStringLiteral("127.76.1.1"));
    FakeOnThread<FakeWithMetrology<FakeInstrument>> fake(address);
    QVERIFY(fake.call([](FakeWithMetrology<FakeInstrument>& f) { return f.fake.start(); }));

    const MetCalibration_4_0_0 unreadable(QJsonObject{{"rev", "9.9.9r"}, {"model", "X"}});
    QVERIFY(!unreadable.checkReadIntact().isOk());
    MetCalibration_4_0_0 sound;
    sound.model = QStringLiteral("X");

    // The asynchronous and the sound result start at -1, so a callback that never ran cannot pass
    // for success.
    bool ready = false;
    ErrorCodeString blocking;
    ErrorCodeString async(-1, QString());
    ErrorCodeString soundResult(-1, QString());
    // The unit blocks its thread; the fake answers from its own.
    QVERIFY(ThreadRunner::runAndWait(
        [&](std::function<void()> done) {
            JsonUnit unit(address);
            // The steps depend on each other and stop at the first failure; ready is checked first
            // after the run, so a connection problem is not mistaken for a refusal.
            ready = unit.connectToUnit(2000) && unit.handshake(false).isOk() &&
                    unit.requestElevatedAccess().isOk();
            blocking = unit.metrologySetCalibration(unreadable);
            unit.asyncMetrologySetCalibration(unreadable, 1000, [&async](ErrorCodeString e) { async = e; });
            // Sent last on the same connection, which also shows that the two refusals leave the
            // unit usable.
            soundResult = unit.metrologySetCalibration(sound);
            done();
        },
        15000));
    QVERIFY(ready);
    QCOMPARE(blocking.errorCode, 4);
    // The caller gets the very error of the integrity check, code and text, from both forms of the
    // request.
    QCOMPARE(blocking, unreadable.checkReadIntact());
    QCOMPARE(async, blocking);
    // Only the sound document reached the instrument.
    QCOMPARE(soundResult, ErrorCodeString());
    // Three attempts, one arrival.
    QCOMPARE(fake.call([](FakeWithMetrology<FakeInstrument>& f) { return f.metrology.calibrationsSet(); }), 1);
    const QJsonValue kept = fake.call([](FakeWithMetrology<FakeInstrument>& f) { return f.metrology.calibration(); });
    QCOMPARE(kept.toObject().value("model").toString(), QStringLiteral("X"));
}

KELM_TEST_GUILESS_MAIN(TestSetCalibrationGuard)
#include "tst_setcalibrationguard.moc"
