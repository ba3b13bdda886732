#include "ui/devices/u_EvsePortItem.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_EvsePortItem.h"

#include <QBoxLayout>
#include <QDebug>

u_EvsePortItem::u_EvsePortItem(const QString& portName, EvsePortType portType, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::u_EvsePortItem)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setPort(portName, portType);
}

u_EvsePortItem::~u_EvsePortItem()
{
    delete ui;
}

void u_EvsePortItem::setPort(const QString& portName, EvsePortType portType)
{
    ui->txtPortId->setText(portName);
    ui->txtConnType->setText(evsePortTypeToString(portType).replace(QLatin1Char('_'), QLatin1Char(' ')));
}

QMap<QString, int> u_EvsePortItem::getWidgetElemDimensions()
{
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (!box) {
        qWarning() << "QMap<QString, int> u_EvsePortItem::getWidgetElemDimensions()"
                   << ": Internal Error: Failed to reference layout";
        return {};
    }
    return {{QStringLiteral("portName"), ui->txtPortId->width()},
            {QStringLiteral("portType"), ui->txtConnType->width()},
            {QStringLiteral("spacing"), box->spacing()}};
}

void u_EvsePortItem::on_btnRemove_clicked()
{
    emit removeClicked();
}

void u_EvsePortItem::on_btnEdit_clicked()
{
    emit editClicked();
}
