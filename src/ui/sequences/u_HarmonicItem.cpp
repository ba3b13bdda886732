/*
 * Shows one waveform record as a row and passes the user's actions on as signals. setHarmonic and
 * a successful edit both end in refreshView, which rewrites the texts and asks a receiver for a
 * picture to put in the tooltip. The row's own copy of the record is the single state behind all
 * of this, and the edit receiver works on it directly.
 */
#include "ui/sequences/u_HarmonicItem.h"

#include "ui/sequences/ToolTipDelayRemover.h"
#include "ui/shell/CommonStyleSheet.h"

#include "ui_u_HarmonicItem.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QDebug>
#include <QTimer>

namespace {

const QString& previewFormat()
{
    // The arguments are filled in the order height, width, image data; the PNG is embedded as
    // base64 text, so no image file is needed.
    static const QString format =
        QStringLiteral("<p align='center'><img height='%1' width='%2' src='data:image/png;base64, %3'><p>");
    return format;
}

} // namespace

u_HarmonicItem::u_HarmonicItem(const SynthWaveform& harm, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::u_HarmonicItem)
{
    // setupUi also connects the on_btn... slots by object name, so renaming a button in the form
    // cuts it off from its slot.
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // Made after the form, so the label goes before the style it uses.
    ui->lblPreview->setStyle(new ToolTipDelayRemover(this));
    // The first refresh runs from the event loop, once the opener has
    // connected the signals.
    QTimer::singleShot(0, this, [this, harm]() { setHarmonic(harm); });
}

u_HarmonicItem::~u_HarmonicItem()
{
    delete ui;
}

void u_HarmonicItem::setHarmonic(const SynthWaveform& harm)
{
    harmonic = harm;
    refreshView();
}

void u_HarmonicItem::refreshView()
{
    // Names come from the database: plain text only.
    ui->txtName->setText(harmonic.waveformName);
    ui->txtChannType->setText(SynthWaveform::channelTypeToString(harmonic.waveformChannelType));
    ui->txtDataType->setText(SynthWaveform::waveformTypeToString(harmonic.waveformDataType));

    QPixmap picture;
    // The picture must be filled before emit returns. If no receiver fills it, it stays null and
    // the tooltip gets an empty image of size 0 by 0.
    emit requestPreview(harmonic, picture);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    ui->lblPreview->setToolTip(previewFormat()
                                   .arg(picture.height())
                                   .arg(picture.width())
                                   .arg(QString::fromLatin1(png.toBase64())));
}

QMap<QString, int> u_HarmonicItem::getWidgetElemDimensions() const
{
    // The spacing is read from a box layout; with another kind of layout, or none, the caller gets
    // an empty map.
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (!box) {
        qWarning().noquote() << "QMap<QString, int> u_HarmonicItem::getWidgetElemDimensions()"
                             << ": Internal Error: Failed to reference layout";
        return {};
    }
    return {{QStringLiteral("name"), ui->txtName->width()},
            {QStringLiteral("type"), ui->txtChannType->width()},
            {QStringLiteral("data"), ui->txtDataType->width()},
            {QStringLiteral("spacing"), box->spacing()}};
}

void u_HarmonicItem::setEditVisible(bool visible)
{
    ui->btnEdit->setVisible(visible);
}

void u_HarmonicItem::setRemoveVisible(bool visible)
{
    ui->btnRemove->setVisible(visible);
}

void u_HarmonicItem::on_btnRemove_clicked()
{
    emit deleteClicked();
}

void u_HarmonicItem::on_btnEdit_clicked()
{
    bool success = false;
    // The receiver gets the row's own record, not a copy, so it should change it only when it also
    // sets success; otherwise the fields keep showing the old values.
    emit editClicked(harmonic, success);
    if (success)
        refreshView();
}
