#pragma once

#include "exports/dialogs/Iu_ListItem.h"

class LineEditElider;
class QLineEdit;

namespace Ui {
class u_CustomQueryItem;
}

// One saved query in the list: its name and query, elided to fit, and the
// RUN, REMOVE and EDIT buttons.
class u_CustomQueryItem : public Iu_ListItem
{
    Q_OBJECT

public:
    explicit u_CustomQueryItem(QWidget* parent);
    ~u_CustomQueryItem() override;

    QMap<QString, int> getWidgetElemDimensions() override;
    QStringList getWidgetElemLabels() override;
    bool isDataSupported(const QVariant& data) override;

protected:
    void displayData(const QVariant& data) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_btnEdit_clicked();
    void on_btnRemove_clicked();
    void on_btnRun_clicked();

private:
    void setEditValue(QLineEdit* edit, const QString& text);

    Ui::u_CustomQueryItem* ui;
    LineEditElider* elider;
};
