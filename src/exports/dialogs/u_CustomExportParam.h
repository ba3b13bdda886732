#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Ui {
class u_CustomExportParam;
}
class u_DefaultedField;

// Asks for the values of named parameters, one field per name; the owner
// judges each finished edit through validateInput.
class u_CustomExportParam : public QDialog
{
    Q_OBJECT

public:
    u_CustomExportParam(const QStringList& params, QWidget* parent);
    ~u_CustomExportParam() override;

    void setParamValues(const QMap<QString, QString>& values);
    // Name to trimmed value.
    QMap<QString, QString> getParamValues() const;
    void setTitle(const QString& title);
    void setInfoText(const QString& text);

signals:
    // The receiver (connected directly) fills errMsg when value is refused.
    void validateInput(QString param, QString value, QString& errMsg);

private slots:
    void on_btnProceed_clicked();
    void on_btnCancel_clicked();

private:
    Ui::u_CustomExportParam* ui;
    QMap<QString, u_DefaultedField*> fields;
};
