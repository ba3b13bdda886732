#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class u_DefaultedField;
}

// One labelled value field with a red error line under it and optional
// default controls (a "Default" button and a "Set as default" box).
class u_DefaultedField : public QWidget
{
    Q_OBJECT

public:
    explicit u_DefaultedField(QWidget* parent);
    ~u_DefaultedField() override;

    // Sets the label to the name and a colon; returns the label's preferred width.
    int setFieldName(const QString& name);
    void setLabelWidth(int width);
    void setValue(const QString& value);
    // The text without leading and trailing white space.
    QString value() const;
    void setError(const QString& text);
    QString error() const;
    void setDefaultVisible(bool visible);
    void setDefaultValue(const QString& value);
    bool defaultChanged() const;

signals:
    // The text as typed, when an edit finishes.
    void valueUpdated(QString value);

private slots:
    void on_txtField_editingFinished();
    void on_btnDefault_clicked();

private:
    Ui::u_DefaultedField* ui;
    QString defaultValue;
};
