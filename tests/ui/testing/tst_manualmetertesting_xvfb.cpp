#include "ManualPageReads.h"
#include "app/KelmCore.h"
#include "support/LoopbackClaim.h"
#include "support/OtherWriter.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/TextFit.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/ManualTestingSeed.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

const QString boardAddress = LoopbackClaim::claim(QStringLiteral("127.102.2.1"));
// The smallest screen the program is made for.
const QSize screen(1280, 800);

QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

double luminance(QRgb rgb)
{
    const auto channel = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The contrast ratio of a label's text on what it is drawn on, as its
// parent paints it: the most frequent colour is the background, the pixel
// farthest from it in luminance the text.
double textContrast(QLabel* label)
{
    const QImage shot = label->parentWidget()->grab(label->geometry()).toImage();
    QMap<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const double back = luminance(background);
    double text = back;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (std::abs(luminance(it.key()) - back) > std::abs(text - back))
            text = luminance(it.key());
    }
    return (qMax(text, back) + 0.05) / (qMin(text, back) + 0.05);
}

} // namespace

// The manual meter testing page on a real X server (Xvfb) with the real core
// and a fake Vorel board: the program starts itself again on Xvfb,
// where the core finds the board, the page shows it and leaves a screenshot.
class TestManualMeterTestingXvfb : public QObject
{
    Q_OBJECT

private slots:
    void boardOnPage()
    {
        MainWindowFixture fx(QStringLiteral("u_ManualMeterTesting"),
                             QStringLiteral("1600x1024x24"), QSize(1024, 700));
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("boardOnPage");
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FontSubstitutions::install();
        FakeInstrument::installTestSuffix();
        u_ManualMeterTesting::registerPage();
        ScriptedPromptService prompts;

        // The board answers from a thread of its own while this one paints.
        FakeOnThread<FakeVorel> vorel(boardAddress);
        QVERIFY(vorel.call([](FakeVorel& v) {
            QJsonObject fixed = FakeVorel::defaultFixedConfig();
            fixed.insert("dbSchemaRev", "4.1.12r");
            fixed.insert("applicableMeterForms", QJsonArray{2, 12, 16});
            v.setFixedConfig(fixed);
            v.setSoftwareName(QStringLiteral("Vorel"));
            v.setSoftwareRev(QStringLiteral("3.2.1r"));
            v.setSocketMeterStatus({1});
            return v.start();
        }));

        QVERIFY(fx.startLoggedIn(screen));
        u_MainWindow* window = fx.window;
        // The signed-in user's kelm.db gets the meters, sequences and waveforms.
        ManualTestingSeed seed;
        QVERIFY(seed.fill());

        emit window->beginDeviceScan({boardAddress});
        DeviceId id;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&]() {
                for (const VorelDeviceInfo& info : window->getLastStatus().vorelDevices) {
                    if (info.isConnected && !info.updateRequired && info.id.deviceIp == boardAddress
                        && info.status.socketMeterStatus == QVector<VorelMeterState>{MeterInserted}) {
                        id = info.id;
                        return true;
                    }
                }
                return false;
            }(),
            60000);

        auto* page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        QVERIFY(page && page->isVisible());
        // As the devices page does it.
        QVERIFY(QMetaObject::invokeMethod(page, "setSelectedDevice", Q_ARG(DeviceId, id)));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblDevSerial"))->text(), id.deviceSerial);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblDevOperatingMode"))->text(), QStringLiteral("IDLE"));
        QCOMPARE(itemTexts(page->findChild<QComboBox*>(QStringLiteral("cmbMeterForm"))),
                 (QStringList{"16", "12", "2"}));
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnStartTest"))->isEnabled());
        // A stored meter typed as a user does.
        auto* serial = page->findChild<QLineEdit*>(QStringLiteral("txtMeterSN"));
        serial->setFocus();
        QTest::keyClicks(serial, QStringLiteral("MT-100"));
        QVERIFY(pageHasRead(page));
        QCOMPARE(page->findChild<QDoubleSpinBox*>(QStringLiteral("spnMeterKh"))->value(), 7.2);
        QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("cmbMeterForm"))->currentText(), QStringLiteral("2"));
        // The form's services.
        QVERIFY(page->findChild<QComboBox*>(QStringLiteral("cmbDrvService"))->count() > 0);
        QVERIFY(page->findChild<QComboBox*>(QStringLiteral("cmbSeqService"))->count() > 0);
        QVERIFY(prompts.questions().isEmpty());

        // On the smallest screen the page keeps the window's size and shows
        // its texts whole (the screenshot is of this state), in either mode
        // and with the complete meter view.
        const auto fits = [&](const char* state) {
            const QStringList misfits = TextFit::misfits(window, screen);
            if (!misfits.isEmpty())
                qWarning().noquote() << state << misfits.join(QLatin1Char('\n'));
            return misfits.isEmpty();
        };
        QVERIFY(fits("sequence"));
        QVERIFY(fx.saveScreenshot(window));
        auto* drive = page->findChild<QPushButton*>(QStringLiteral("btnDrive"));
        auto* sequence = page->findChild<QPushButton*>(QStringLiteral("btnSequence"));
        QTest::mouseClick(drive, Qt::LeftButton);
        QVERIFY(fits("drive"));
        const KelmPreferences_1_0_3 prefs = page->getKelmPreferences();
        KelmPreferences_1_0_3 complete = prefs;
        complete.vrMtrViewType = KelmPreferences_1_0_3::completeView;
        page->userPrefUpdated(complete);
        QVERIFY(pageHasRead(page));
        QVERIFY(fits("drive, complete view"));
        QTest::mouseClick(sequence, Qt::LeftButton);
        QVERIFY(fits("sequence, complete view"));
        page->userPrefUpdated(prefs);
        QVERIFY(pageHasRead(page));
        QVERIFY(fits("sequence, compact view"));

        // Beside another program that holds the file the page's wait text
        // shows in the tab strip, whole and readable on it.
        QProcess other;
        OtherWriter::start(other, ManualTestingSeed::userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        QVERIFY(OtherWriter::held(other));
        auto* wait = page->findChild<QLabel*>(QStringLiteral("lblDbWait"));
        serial->setFocus();
        serial->clear();
        QTest::keyClicks(serial, QStringLiteral("MT-1"));
        QTRY_VERIFY_WITH_TIMEOUT(wait->isVisible(), 15000);
        // The text's own ellipsis reads to TextFit as a cut: the label is
        // measured here, the rest of the page by it.
        QStringList misfits = TextFit::misfits(window, screen);
        misfits.erase(std::remove_if(misfits.begin(), misfits.end(),
                                     [](const QString& line) { return line.startsWith(QLatin1String("lblDbWait ")); }),
                      misfits.end());
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QLatin1Char('\n'))));
        const QFontMetrics metrics(wait->font());
        const QRect text = wait->contentsRect();
        QVERIFY2(metrics.horizontalAdvance(wait->text()) <= text.width() && metrics.height() <= text.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(metrics.horizontalAdvance(wait->text()))
                                .arg(metrics.height())
                                .arg(text.width())
                                .arg(text.height())));
        QVERIFY(wait->parentWidget()->rect().contains(wait->geometry()));
        QVERIFY(window->rect().contains(QRect(wait->mapTo(window, QPoint()), wait->size())));
        const double contrast = textContrast(wait);
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
        OtherWriter::finish(other);
        QTRY_VERIFY_WITH_TIMEOUT(wait->isHidden(), 15000);

        QVERIFY(fx.finish());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestManualMeterTestingXvfb)
#include "tst_manualmetertesting_xvfb.moc"
