/*
 * Shows one test as an index, a tag and a description, and passes button clicks on as signals. The
 * row holds its own TestSetup, and showTestSetup refreshes the cells from it after setTestSetup
 * and after a successful edit. The constructor fixes the row's height and the least width of its
 * buttons, while the least width of the description follows its text.
 */
#include "ui/devices/u_SeqTestItem.h"

#include "ui/devices/SeqTestRowText.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_SeqTestItem.h"

#include <QPushButton>
#include <QStyle>

#include <QDebug>
#include <QLayout>
#include <QTimer>

u_SeqTestItem::u_SeqTestItem(TestSetup setup, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::u_SeqTestItem)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // The sheet's least button width would let the layout cut their texts.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // The size hint takes the style sheet into account only once the button is polished.
        button->ensurePolished();
        button->setMinimumWidth(button->sizeHint().width());
    }
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The size hint depends on the margins and spacing set above, so the height is fixed after
    // them.
    setFixedHeight(sizeHint().height());
    ui->btnDuplicate->setToolTip(tr("Duplicate this test item"));
    // The row shows its test only when this runs, and a setTestSetup made earlier is overwritten
    // by the captured setup. The call is dropped if the row is destroyed first.
    QTimer::singleShot(0, Qt::PreciseTimer, this, [this, setup] { setTestSetup(setup); });
}

u_SeqTestItem::~u_SeqTestItem()
{
    delete ui;
}

void u_SeqTestItem::setTestSetup(TestSetup newSetup)
{
    setup = newSetup;
    showTestSetup();
}

TestSetup u_SeqTestItem::getTestSetup() const
{
    return setup;
}

void u_SeqTestItem::showTestSetup()
{
    // testIndex counts from 0 and the label from 1: index 0 shows as "1".
    ui->lblIndex->setText(QString::number(setup.testIndex + 1));
    ui->txtTag->setText(SeqTestRowText::meterTag(setup));
    ui->txtDescription->setText(setup.getDescription());
    // The description is read only: it shows whole, never scrolled.
    const int frame = ui->txtDescription->hasFrame()
                          ? ui->txtDescription->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr,
                                                                     ui->txtDescription)
                          : 0;
    const QMargins margins = ui->txtDescription->textMargins();
    // Text width plus everything the line edit puts around it, with 6 pixels to spare. A text of
    // 200 pixels with a frame of 2 and no text margins gives 200 + 4 + 6 = 210. Setting it for
    // each test lets a shorter text lower the minimum again.
    ui->txtDescription->setMinimumWidth(ui->txtDescription->fontMetrics().horizontalAdvance(setup.getDescription())
                                        + 2 * frame + margins.left() + margins.right() + 6);
}

void u_SeqTestItem::setError(bool error, QString tooltip)
{
    // hasError reads this literal back from lblIndex, so both places must use the same text.
    const QString mark = error ? QStringLiteral("error") : QString();
    for (QWidget* w : {static_cast<QWidget*>(ui->lblIndex), static_cast<QWidget*>(ui->txtTag),
                       static_cast<QWidget*>(ui->txtDescription)})
        w->setStyleSheet(mark);
    setToolTip(tooltip);
    ui->btnMovUp->setEnabled(!error);
    ui->btnMovDown->setEnabled(!error);
}

bool u_SeqTestItem::hasError() const
{
    return ui->lblIndex->styleSheet() == QLatin1String("error");
}

QString u_SeqTestItem::getTitle() const
{
    return ui->lblIndex->text();
}

QMap<QString, int> u_SeqTestItem::getWidgetElemDimensions()
{
    QMap<QString, int> dims;
    QLayout* grid = layout();
    if (!grid) {
        qWarning() << "QMap<QString, int> u_SeqTestItem::getWidgetElemDimensions()"
                   << ": Internal Error: layout() is NULL";
        return dims;
    }
    // Carries out a pending layout first, so that the widths read below are current.
    grid->activate();
    const auto width = [](const QWidget* w) {
        if (!w)
            return 0;
        // A cell that has no width yet reports the width it would like to have.
        return w->width() > 0 ? w->width() : w->sizeHint().width();
    };
    dims.insert(QStringLiteral("index"), width(ui->lblIndex));
    dims.insert(QStringLiteral("tag"), width(ui->txtTag));
    dims.insert(QStringLiteral("description"), width(ui->txtDescription));
    dims.insert(QStringLiteral("spacing"), grid->spacing());
    return dims;
}

void u_SeqTestItem::setEditVisible(bool visible)
{
    ui->btnEdit->setVisible(visible);
}

void u_SeqTestItem::setRemoveVisible(bool visible)
{
    ui->btnRemove->setVisible(visible);
}

void u_SeqTestItem::on_btnEdit_clicked()
{
    bool success = false;
    // The receiver works on the row's own setup and on a local variable, so it must be connected
    // directly. The cells are refreshed only if it sets success.
    emit editClicked(setup, success);
    if (success)
        showTestSetup();
}

void u_SeqTestItem::on_btnMovUp_clicked()
{
    emit moveUp();
}

void u_SeqTestItem::on_btnMovDown_clicked()
{
    emit moveDown();
}

void u_SeqTestItem::on_btnRemove_clicked()
{
    emit deleteClicked();
}

void u_SeqTestItem::on_btnDuplicate_clicked()
{
    // Leaves this row as it is; the receiver gets the setup by value.
    emit duplicateClicked(setup);
}
