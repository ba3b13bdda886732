#include "support/TestScreenshots.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/ui/XvfbRun.h"
#include "ui/sequences/u_EditHarmonic.h"
#include "ui/sequences/u_HarmonicBuilder.h"
#include "ui/sequences/u_HarmonicItem.h"
#include "ui/sequences/u_Ombrel3TestSetup.h"
#include "ui/shell/FontSubstitutions.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Kept with the build as artefacts of the run.
QString screenshotPath(const QString& name)
{
    return TestScreenshots::path(QStringLiteral("%1.png").arg(name));
}

const QStringList shots{QStringLiteral("u_Ombrel3TestSetup-burden"), QStringLiteral("u_EditHarmonic"),
                        QStringLiteral("u_HarmonicBuilder")};

SynthWaveform waveform(const QString& name, qint64 key, SynthWaveform::ChannelType type)
{
    SynthWaveform w;
    w.recordKey = key;
    w.insertedDateTime = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC).addSecs(key);
    w.waveformName = name;
    w.waveformDataType = SynthWaveform::Harmonic;
    w.waveformChannelType = type;
    w.waveformHarmonics[1] = Complex(100.0, 0.0);
    w.waveformHarmonics[3] = Complex(30.0, 0.0);
    w.waveformHarmonics[5] = Complex(12.0, 90.0);
    return w;
}

bool save(QWidget& w, const QString& name)
{
    QTest::qWait(50);
    return w.grab().toImage().save(screenshotPath(name));
}

} // namespace

// The Ombrel3 wizard, the waveform library and the builder on a real X
// server (Xvfb); one screenshot each.
class TestSequenceDialogsXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshots()
    {
        if (!XvfbRun::isInner()) {
            for (const QString& shot : shots)
                QFile::remove(screenshotPath(shot));
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshots");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            for (const QString& shot : shots) {
                const QImage image(screenshotPath(shot));
                QVERIFY2(!image.isNull(), qPrintable(shot));
                QVERIFY2(image.width() >= 300 && image.height() >= 100, qPrintable(shot));
            }
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FontSubstitutions::install();
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath(shots.first())).path()));
        KelmPreferences prefs;

        TestSetup ratio;
        ratio.testType = TestSetup::Ombrel3RatioAndBurden;
        ratio.xfrmTargetSec = -0.375;
        ratio.xfrmTargetBurden = QStringLiteral("B-0.5");
        u_Ombrel3TestSetup wizard(ratio, false, prefs, nullptr);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("btnNext")), Qt::LeftButton);
        QCOMPARE(wizard.findChild<QPushButton*>(QStringLiteral("btnNext"))->text(), QStringLiteral("DONE"));
        QVERIFY(save(wizard, shots.at(0)));

        TemplateDatabaseCopies copies;
        QVERIFY(copies.prepare());
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("kelm.db"));
        QFile::remove(path);
        QVERIFY(QFile::copy(copies.nextCopy(), path));
        {
            DatabaseHandle db(path);
            QCOMPARE(db.saveSynthWaveform(waveform("Flat top", 1, SynthWaveform::Voltage)).errorCode, 0);
            QCOMPARE(db.saveSynthWaveform(waveform("Third & fifth", 2, SynthWaveform::Current)).errorCode, 0);
        }
        u_EditHarmonic library(prefs, nullptr);
        library.show();
        QVERIFY(QTest::qWaitForWindowExposed(&library));
        // Its rows come from a read off the window's thread.
        QTRY_VERIFY(library.row(1) && library.row(1)->getHarmonic().waveformName == QStringLiteral("Third & fifth"));
        QVERIFY(save(library, shots.at(1)));

        u_HarmonicBuilder builder(prefs, waveform("Third & fifth", 2, SynthWaveform::Current), nullptr);
        builder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&builder));
        QVERIFY(save(builder, shots.at(2)));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestSequenceDialogsXvfb)
#include "tst_sequencedialogs_xvfb.moc"
