#include "exports/dialogs/u_CustomExportParam.h"

#include "exports/dialogs/u_DefaultedField.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui_u_CustomExportParam.h"

#include <QDebug>

u_CustomExportParam::u_CustomExportParam(const QStringList& params, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_CustomExportParam)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowTitle(tr("Custom Parameters"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    int labelWidth = 0;
    for (int i = 0; i < params.size(); ++i) {
        const QString& name = params.at(i);
        auto* field = new u_DefaultedField(this);
        const int width = field->setFieldName(name);
        field->setDefaultVisible(false);
        connect(field, &u_DefaultedField::valueUpdated, this, [this, name, field](const QString& value) {
            QString errMsg;
            emit validateInput(name, value, errMsg);
            field->setError(errMsg);
        });
        labelWidth = qMax(labelWidth, width);
        ui->vLayout->insertWidget(i, field);
        fields.insert(name, field);
    }
    for (u_DefaultedField* field : qAsConst(fields))
        field->setLabelWidth(labelWidth);
    // The design height holds three fields; each further one needs 50 pixels.
    setMinimumHeight(height() + 50 * (params.size() - 3));
}

u_CustomExportParam::~u_CustomExportParam()
{
    delete ui;
}

void u_CustomExportParam::setParamValues(const QMap<QString, QString>& values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        u_DefaultedField* field = fields.value(it.key());
        if (!field) {
            qWarning().noquote() << "void u_CustomExportParam::setParamValues(const QMap<QString, QString>&)"
                                 << "Failed to find param '" + it.key() + "'";
            continue;
        }
        field->setValue(it.value());
    }
}

QMap<QString, QString> u_CustomExportParam::getParamValues() const
{
    QMap<QString, QString> values;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        values.insert(it.key(), it.value()->value());
    return values;
}

void u_CustomExportParam::setTitle(const QString& title)
{
    setWindowTitle(title);
}

void u_CustomExportParam::setInfoText(const QString& text)
{
    ui->lblInfo->setText(text);
}

void u_CustomExportParam::on_btnProceed_clicked()
{
    // Fields pushed out of the map by a repeated name count too.
    const QList<u_DefaultedField*> all = findChildren<u_DefaultedField*>();
    for (const u_DefaultedField* field : all) {
        if (!field->error().isEmpty()) {
            PromptService::instance().showWarning(this, windowTitle(), tr("Please fix all value errors first!"));
            return;
        }
    }
    accept();
}

void u_CustomExportParam::on_btnCancel_clicked()
{
    reject();
}
