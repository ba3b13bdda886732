#pragma once

#include "records/EvsePortType.h"

#include <QMap>
#include <QString>
#include <QWidget>

namespace Ui {
class u_EvsePortItem;
}

// One row of a list of EVSE charger ports: name and connector type, with
// REMOVE and EDIT reported to whoever holds the row.
class u_EvsePortItem : public QWidget
{
    Q_OBJECT

public:
    u_EvsePortItem(const QString& portName, EvsePortType portType, QWidget* parent);
    ~u_EvsePortItem() override;

    void setPort(const QString& portName, EvsePortType portType);
    // "portName" and "portType" (field widths) and "spacing", so that a list
    // can line a header up with its rows.
    QMap<QString, int> getWidgetElemDimensions();

signals:
    void removeClicked();
    void editClicked();

private slots:
    void on_btnRemove_clicked();
    void on_btnEdit_clicked();

private:
    Ui::u_EvsePortItem* ui;
};
