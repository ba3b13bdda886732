#pragma once

#include "exports/dialogs/Iu_ListItem.h"

#include <QSet>

#include <functional>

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
    void setupElideAction(QLineEdit* edit, std::function<QString(const QString&)> formatter = {});
    void setEditValue(QLineEdit* edit, const QString& text);
    void elideEdit(QLineEdit* edit);

    Ui::u_CustomQueryItem* ui;
    QSet<QLineEdit*> elidedEdits;
};
