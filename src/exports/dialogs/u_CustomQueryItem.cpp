#include "exports/dialogs/u_CustomQueryItem.h"

#include "exports/CustomQueryItem.h"
#include "exports/dialogs/LineEditElider.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_CustomQueryItem.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QtDebug>

u_CustomQueryItem::u_CustomQueryItem(QWidget* parent)
    : Iu_ListItem(parent)
    , ui(new Ui::u_CustomQueryItem)
    , elider(new LineEditElider(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("u_CustomQueryItem"));
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    elider->addEdit(ui->txtName);
    elider->addEdit(ui->txtQuery);
    skipDeleteConfirmation = false;
}

u_CustomQueryItem::~u_CustomQueryItem()
{
    delete ui;
}

QMap<QString, int> u_CustomQueryItem::getWidgetElemDimensions()
{
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (!box) {
        qWarning() << Q_FUNC_INFO << ": Internal Error: Failed to reference layout";
        return {};
    }
    return {{QStringLiteral("Name"), ui->txtName->width()},
            {QStringLiteral("Query"), ui->txtQuery->width()},
            {QStringLiteral("spacing"), box->spacing()}};
}

QStringList u_CustomQueryItem::getWidgetElemLabels()
{
    return {QStringLiteral("Name"), QStringLiteral("Query")};
}

bool u_CustomQueryItem::isDataSupported(const QVariant& data)
{
    return data.canConvert<CustomQueryItem>();
}

void u_CustomQueryItem::displayData(const QVariant& data)
{
    const CustomQueryItem item = data.canConvert<CustomQueryItem>() ? data.value<CustomQueryItem>() : CustomQueryItem();
    setEditValue(ui->txtName, item.name);
    setEditValue(ui->txtQuery, item.query);
}

void u_CustomQueryItem::resizeEvent(QResizeEvent* event)
{
    Iu_ListItem::resizeEvent(event);
    elider->elideAll();
}

void u_CustomQueryItem::setEditValue(QLineEdit* edit, const QString& text)
{
    if (elider->contains(edit))
        LineEditElider::setFullText(edit, text);
    else
        edit->setText(text);
}

void u_CustomQueryItem::on_btnEdit_clicked()
{
    emit editClicked();
}

void u_CustomQueryItem::on_btnRemove_clicked()
{
    emit deleteClicked();
}

void u_CustomQueryItem::on_btnRun_clicked()
{
    emit customOperation(QStringLiteral("run"));
}
