/*
 * Shows one test as a row of cells and passes button clicks on as signals. The row holds its own
 * TestSetup; showTestSetup has SeqTestRowText turn it into texts and flags and applies those to
 * the cells, after setTestSetup and after a successful edit. The error state has no field of its
 * own: it lives in the style sheet text of the cells.
 */
#include "ui/devices/u_SeqEvseTestItem.h"

#include "ui/devices/SeqTestRowText.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_SeqEvseTestItem.h"

#include <QBoxLayout>
#include <QDebug>
#include <QTimer>

u_SeqEvseTestItem::u_SeqEvseTestItem(TestSetup setup, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::u_SeqEvseTestItem)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // Until this runs, getTestSetup returns a default setup, and a setTestSetup made earlier is
    // overwritten by the setup captured here. With the row as context object, the call is dropped
    // if the row is destroyed first.
    QTimer::singleShot(0, Qt::PreciseTimer, this, [this, setup] { setTestSetup(setup); });
}

u_SeqEvseTestItem::~u_SeqEvseTestItem()
{
    delete ui;
}

void u_SeqEvseTestItem::setTestSetup(TestSetup newSetup)
{
    setup = newSetup;
    showTestSetup();
}

TestSetup u_SeqEvseTestItem::getTestSetup() const
{
    return setup;
}

void u_SeqEvseTestItem::showTestSetup()
{
    const SeqTestRowText::Evse text = SeqTestRowText::evse(setup);
    ui->lblIndex->setText(text.index);
    ui->txtIterations->setText(text.iterations);
    ui->txtLoad->setText(text.load);
    ui->lblLoadSign->setText(text.loadSign);
    ui->txtTime->setText(text.time);
    ui->txtEnergy->setText(text.energy);
    // An earlier test may have hidden these cells, so all are shown before the flags of the new
    // one are applied.
    for (QWidget* w : {static_cast<QWidget*>(ui->txtLoad), static_cast<QWidget*>(ui->lblLoadSign),
                       static_cast<QWidget*>(ui->txtTime), static_cast<QWidget*>(ui->txtEnergy)})
        w->setVisible(true);
    // Without a test name in the result, the cell keeps the text it has.
    if (text.testName)
        ui->txtTestName->setText(*text.testName);
    if (text.loadHidden) {
        ui->txtLoad->hide();
        ui->lblLoadSign->hide();
    }
    if (text.timeAndEnergyHidden) {
        ui->txtTime->hide();
        ui->txtEnergy->hide();
    }

    // Blank cells keep their places: not drawn and not focusable.
    if (text.nonFixedBlank)
        ui->grpNonFixedFields->hide();
    // A widget with updates disabled is not painted but still takes its space in the layout, which
    // hide() would give up. A test that is not blank turns updates and focus back on.
    for (QWidget* w : {static_cast<QWidget*>(ui->lblLoadSign), static_cast<QWidget*>(ui->txtLoad),
                       static_cast<QWidget*>(ui->txtTime), static_cast<QWidget*>(ui->txtEnergy)})
        w->setUpdatesEnabled(!text.nonFixedBlank);
    for (QWidget* w : {static_cast<QWidget*>(ui->txtLoad), static_cast<QWidget*>(ui->txtTime),
                       static_cast<QWidget*>(ui->txtEnergy)})
        w->setFocusPolicy(text.nonFixedBlank ? Qt::NoFocus : Qt::StrongFocus);
    if (text.nonFixedBlank)
        ui->grpNonFixedFields->show();
}

void u_SeqEvseTestItem::setError(bool error, QString tooltip)
{
    // The mark doubles as the stored state: hasError compares the sheet of lblIndex with this same
    // literal, so the two must change together.
    const QString mark = error ? QStringLiteral("error") : QString();
    for (QWidget* w : {static_cast<QWidget*>(ui->lblIndex), static_cast<QWidget*>(ui->txtTestName),
                       static_cast<QWidget*>(ui->txtIterations), static_cast<QWidget*>(ui->txtLoad),
                       static_cast<QWidget*>(ui->txtTime), static_cast<QWidget*>(ui->txtEnergy)})
        w->setStyleSheet(mark);
    setToolTip(tooltip);
    // A marked row cannot be moved; its edit and remove buttons are left as they are.
    ui->btnMovUp->setEnabled(!error);
    ui->btnMovDown->setEnabled(!error);
}

bool u_SeqEvseTestItem::hasError() const
{
    return ui->lblIndex->styleSheet() == QLatin1String("error");
}

QString u_SeqEvseTestItem::getTitle() const
{
    return ui->lblIndex->text();
}

// Gives the widths as laid out at the moment of the call. The map is empty if the row's layout is
// not a box layout.
QMap<QString, int> u_SeqEvseTestItem::getWidgetElemDimensions()
{
    QMap<QString, int> dims;
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (!box) {
        qWarning() << "QMap<QString, int> u_SeqEvseTestItem::getWidgetElemDimensions()"
                   << ": Internal Error: Failed to reference layout";
        return dims;
    }
    dims.insert(QStringLiteral("index"), ui->lblIndex->width());
    dims.insert(QStringLiteral("iterations"), ui->txtIterations->width());
    dims.insert(QStringLiteral("test name"), ui->txtTestName->width());
    dims.insert(QStringLiteral("load"), ui->grpLoad->width());
    dims.insert(QStringLiteral("time"), ui->txtTime->width());
    dims.insert(QStringLiteral("energy"), ui->txtEnergy->width());
    dims.insert(QStringLiteral("spacing"), box->spacing());
    return dims;
}

void u_SeqEvseTestItem::setEditVisible(bool visible)
{
    ui->btnEdit->setVisible(visible);
}

void u_SeqEvseTestItem::setRemoveVisible(bool visible)
{
    ui->btnRemove->setVisible(visible);
}

void u_SeqEvseTestItem::on_btnEdit_clicked()
{
    bool success = false;
    // Both arguments are references, one to the row's own setup and one to a local, so the
    // receiver has to be connected directly. With no receiver, success stays false and the cells
    // are not refreshed.
    emit editClicked(setup, success);
    if (success)
        showTestSetup();
}

void u_SeqEvseTestItem::on_btnMovUp_clicked()
{
    emit moveUp();
}

void u_SeqEvseTestItem::on_btnMovDown_clicked()
{
    emit moveDown();
}

void u_SeqEvseTestItem::on_btnRemove_clicked()
{
    emit deleteClicked();
}
