#include "exports/dialogs/u_CustomQueryItem.h"

#include "exports/CustomQueryItem.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_CustomQueryItem.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QFontMetrics>
#include <QIcon>
#include <QLineEdit>
#include <QToolTip>
#include <QtDebug>

namespace {
const char* const kValueBuffer = "ValueBuffer";
}

u_CustomQueryItem::u_CustomQueryItem(QWidget* parent)
    : Iu_ListItem(parent)
    , ui(new Ui::u_CustomQueryItem)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("u_CustomQueryItem"));
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setupElideAction(ui->txtQuery);
    setupElideAction(ui->txtName);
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
    for (QLineEdit* edit : qAsConst(elidedEdits))
        elideEdit(edit);
}

void u_CustomQueryItem::setupElideAction(QLineEdit* edit, std::function<QString(const QString&)> formatter)
{
    for (QAction* action : edit->actions())
        edit->removeAction(action);
    auto* action = new QAction(QIcon(QStringLiteral(":/resources/ui-elements/elide_icon.png")), QString(), edit);
    edit->addAction(action, QLineEdit::TrailingPosition);
    connect(action, &QAction::triggered, this, [edit, formatter]() {
        const QString text = edit->property(kValueBuffer).toString();
        QToolTip::showText(QCursor::pos(), formatter ? formatter(text) : text);
    });
    elidedEdits.insert(edit);
}

void u_CustomQueryItem::setEditValue(QLineEdit* edit, const QString& text)
{
    if (elidedEdits.contains(edit))
        edit->setProperty(kValueBuffer, text);
    else
        edit->setText(text);
}

void u_CustomQueryItem::elideEdit(QLineEdit* edit)
{
    const QString full = edit->property(kValueBuffer).toString();
    const int width = edit->contentsRect().width() - 2;
    QString shown = QFontMetrics(edit->font()).elidedText(full, Qt::ElideRight, width);
    const bool cut = shown != full;
    const QList<QAction*> actions = edit->actions();
    if (!actions.isEmpty())
        actions.first()->setVisible(cut);
    if (cut)
        shown.chop(3);
    edit->setText(shown);
    edit->setCursorPosition(0);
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
