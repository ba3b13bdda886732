/*
 * Sets up the form's spin boxes from the shared MeterReadingsFields table and, on confirm, emits
 * their values in the table's order before the popup accepts.
 */
#include "ui/testing/u_MeterReadingsInput.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/testing/MeterReadingsFields.h"
#include "ui_u_MeterReadingsInput.h"

#include <QDoubleSpinBox>

namespace {
QDoubleSpinBox* field(const QWidget* dialog, const MeterReadingsFields::Field& f)
{
    return dialog->findChild<QDoubleSpinBox*>(QLatin1String(f.objectName));
}
} // namespace

u_MeterReadingsInput::u_MeterReadingsInput(const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_MeterReadingsInput)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    for (const MeterReadingsFields::Field& f : MeterReadingsFields::inReplyOrder()) {
        QDoubleSpinBox* box = field(this, f);
        // Decimals go first, because setRange() rounds the maximum to the decimals in force at
        // that moment.
        box->setDecimals(f.decimals);
        box->setRange(0.0, f.maximum);
        box->setSingleStep(f.step);
    }
}

u_MeterReadingsInput::~u_MeterReadingsInput()
{
    delete ui;
}

void u_MeterReadingsInput::on_btnConfirm_clicked()
{
    QVector<double> values;
    for (const MeterReadingsFields::Field& f : MeterReadingsFields::inReplyOrder())
        values.append(field(this, f)->value());
    // Matched by position: the table needs at least six fields in the signal's parameter order,
    // kwhrf first and ckvarhr last.
    emit meterReadingsConfirmed(values.at(0), values.at(1), values.at(2), values.at(3), values.at(4), values.at(5));
    accept();
}
