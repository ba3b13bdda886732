#include "exports/dialogs/u_DefaultedField.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_DefaultedField.h"

u_DefaultedField::u_DefaultedField(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::u_DefaultedField)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
}

u_DefaultedField::~u_DefaultedField()
{
    delete ui;
}

int u_DefaultedField::setFieldName(const QString& name)
{
    ui->lblField->setText(name + QLatin1Char(':'));
    return ui->lblField->sizeHint().width();
}

void u_DefaultedField::setLabelWidth(int width)
{
    ui->lblField->setMinimumWidth(width);
    ui->lblField->setMaximumWidth(width);
}

void u_DefaultedField::setValue(const QString& value)
{
    ui->txtField->setText(value);
}

QString u_DefaultedField::value() const
{
    return ui->txtField->text().trimmed();
}

void u_DefaultedField::setError(const QString& text)
{
    ui->lblStatus->setText(text);
}

QString u_DefaultedField::error() const
{
    return ui->lblStatus->text();
}

void u_DefaultedField::setDefaultVisible(bool visible)
{
    ui->btnDefault->setVisible(visible);
    ui->line->setVisible(visible);
    ui->chkDefault->setVisible(visible);
}

void u_DefaultedField::setDefaultValue(const QString& value)
{
    defaultValue = value;
}

bool u_DefaultedField::defaultChanged() const
{
    return !ui->txtField->text().isEmpty() && ui->chkDefault->isChecked() && value() != defaultValue;
}

void u_DefaultedField::on_txtField_editingFinished()
{
    emit valueUpdated(ui->txtField->text());
}

void u_DefaultedField::on_btnDefault_clicked()
{
    ui->txtField->setText(defaultValue);
}
