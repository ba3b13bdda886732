/*
 * Checks the row widget that displays one waveform record, through its signals and its named child
 * widgets. A record given to the constructor is displayed only after the event loop has run, while
 * setHarmonic displays it at once; most tests here use the second path to skip the wait. The
 * opener takes part through requestPreview, which fills a pixmap by reference, and editClicked,
 * which changes the record by reference and reports success through a flag.
 */
#include "support/TestMain.h"
#include "ui/sequences/u_HarmonicItem.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

SynthWaveform record(const QString& name)
{
    SynthWaveform w;
    w.recordKey = 3;
    w.waveformName = name;
    w.waveformDataType = SynthWaveform::Harmonic;
    w.waveformChannelType = SynthWaveform::Voltage;
    w.waveformHarmonics[1] = Complex(100.0, 0.0);
    return w;
}

// The name must belong to a line edit inside the item, because the found pointer is used
// unchecked.
QString field(u_HarmonicItem& item, const char* name)
{
    return item.findChild<QLineEdit*>(QLatin1String(name))->text();
}

} // namespace

class TestHarmonicItem : public QObject
{
    Q_OBJECT

private slots:
    // The first refresh waits for the event loop, so the opener can connect.
    void firstRefreshIsDeferred()
    {
        u_HarmonicItem item(record("<b>A</b>"), nullptr);
        int previews = 0;
        connect(&item, &u_HarmonicItem::requestPreview, this, [&previews](SynthWaveform w, QPixmap& p) {
            ++previews;
            QCOMPARE(w.waveformName, QStringLiteral("<b>A</b>"));
            p = QPixmap(30, 20);
            p.fill(Qt::red);
        });
        // No event has been processed yet, so the item still has an empty record and the
        // placeholder text. Only the QTRY_COMPARE below lets the deferred refresh run.
        QCOMPARE(item.getHarmonic().waveformName, QString());
        QCOMPARE(field(item, "txtName"), QStringLiteral("HARM. NAME"));
        QTRY_COMPARE(previews, 1);
        QCOMPARE(field(item, "txtName"), QStringLiteral("<b>A</b>"));
        QCOMPARE(field(item, "txtChannType"), QStringLiteral("Voltage"));
        QCOMPARE(field(item, "txtDataType"), QStringLiteral("Harmonic"));
        const QString tip = item.findChild<QLabel*>("lblPreview")->toolTip();
        // The tooltip carries the picture inline, with the size taken from the handler's pixmap:
        // 30 wide and 20 high.
        QVERIFY(tip.startsWith(QStringLiteral("<p align='center'><img height='20' width='30' src='data:image/png;base64, iVBOR")));
    }

    void withoutPreviewTheTooltipIsEmptyPicture()
    {
        u_HarmonicItem item(record("A"), nullptr);
        item.setHarmonic(record("A"));
        QCOMPARE(item.findChild<QLabel*>("lblPreview")->toolTip(),
                 QStringLiteral("<p align='center'><img height='0' width='0' src='data:image/png;base64, '><p>"));
    }

    void editRefreshesOnlyOnSuccess_data()
    {
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << false << "A";
        QTest::newRow("done") << true << "B";
    }

    void editRefreshesOnlyOnSuccess()
    {
        QFETCH(bool, success);
        QFETCH(QString, shown);
        u_HarmonicItem item(record("A"), nullptr);
        item.setHarmonic(record("A"));
        // The handler renames the record in both rows and varies only the flag.
        connect(&item, &u_HarmonicItem::editClicked, this, [success](SynthWaveform& w, bool& ok) {
            w.waveformName = QStringLiteral("B");
            ok = success;
        });
        QTest::mouseClick(item.findChild<QPushButton*>("btnEdit"), Qt::LeftButton);
        QCOMPARE(field(item, "txtName"), shown);
        // The item hands out its own record, so the new name stays in it even when the edit is
        // refused and the field still shows "A".
        QCOMPARE(item.getHarmonic().waveformName, QStringLiteral("B"));
    }

    void typesOutsideTheirEnumerationsShowEmpty()
    {
        u_HarmonicItem item(record("A"), nullptr);
        SynthWaveform odd = record("A");
        // 9 and -1 lie above and below the named values, so both ends of the text lookup are
        // tried.
        odd.waveformChannelType = static_cast<SynthWaveform::ChannelType>(9);
        odd.waveformDataType = static_cast<SynthWaveform::WaveformType>(-1);
        item.setHarmonic(odd);
        QCOMPARE(field(item, "txtChannType"), QString());
        QCOMPARE(field(item, "txtDataType"), QString());
    }

    // Only the preview label shows its tooltip at once.
    void previewTooltipHasNoDelay()
    {
        u_HarmonicItem item(record("A"), nullptr);
        auto* preview = item.findChild<QLabel*>("lblPreview");
        auto* edit = item.findChild<QPushButton*>("btnEdit");
        QCOMPARE(preview->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, preview), 0);
        QCOMPARE(edit->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, edit),
                 QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
        // With a style that had no delay of its own, the checks above could not tell the label
        // from the button.
        QVERIFY(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) > 0);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestHarmonicItem)
#include "tst_harmonicitem.moc"
