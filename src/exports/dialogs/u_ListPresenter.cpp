/*
 * Shows values as row widgets and passes each add, edit, delete or custom operation to the owner
 * through a signal, changing the rows only after opOk comes back true. For add and edit,
 * askBuilder first runs a modal dialog to obtain the new value. Dialogs and handlers may run an
 * event loop in which rows, or the list itself, are deleted, so pointers used afterwards are
 * mostly QPointers that are tested again. The slots for row signals find their row through
 * sender() and therefore have to be called by a row's signal.
 */
#include "exports/dialogs/u_ListPresenter.h"

#include "exports/dialogs/ListColumnLabels.h"
#include "exports/dialogs/Iu_ListItem.h"
#include "exports/dialogs/Iu_ListItemBuilder.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui_u_ListPresenter.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QtDebug>

u_ListPresenter::u_ListPresenter(const QString& title, const KelmPreferences& preferences, QWidget* parent)
    : Iu_Popup(preferences, parent)
    , ui(new Ui::u_ListPresenter)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // Takes the question mark button off the title bar. setWindowFlags hides a visible window, so
    // this belongs before the first show.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(title);
    ui->lblStatus->clear();
    ui->grpOrder->hide();
}

u_ListPresenter::~u_ListPresenter()
{
    delete ui;
}

QList<Iu_ListItem*> u_ListPresenter::rows() const
{
    return findChildren<Iu_ListItem*>();
}

void u_ListPresenter::listItems(const QList<QVariant>& items)
{
    // deleteLater leaves the old rows in place until control returns to the event loop, so they
    // still count in addListItem: with 3 old rows, new ones go in at 3 and 4 and move up once the
    // old ones are gone.
    for (Iu_ListItem* row : rows())
        row->deleteLater();
    for (const QVariant& item : items)
        addListItem(item, -1);
}

void u_ListPresenter::addListItem(const QVariant& data, int index)
{
    if (index < 0)
        index = rows().size();
    // A missing factory and one that returns null are handled alike: a warning, and no row.
    Iu_ListItem* row = itemCreator ? itemCreator() : nullptr;
    if (!row) {
        PromptService::instance().showWarning(this, windowTitle(), tr("Internal error: Failed to generate item!"));
        return;
    }
    row->setData(data);
    ui->vLayout->insertWidget(index, row);
    connect(row, &Iu_ListItem::editClicked, this, &u_ListPresenter::editItem);
    connect(row, &Iu_ListItem::deleteClicked, this, &u_ListPresenter::deleteItem);
    connect(row, &Iu_ListItem::customOperation, this, &u_ListPresenter::customItemOp);
    ui->lblEmptyText->hide();
    ui->grpLabels->show();
    // A row just inserted has no final geometry yet, so the header is lined up after the layout
    // has had a chance to run.
    if (index == 0)
        QTimer::singleShot(1, this, &u_ListPresenter::alignElemLabels);
}

void u_ListPresenter::alignElemLabels()
{
    if (!ui->vLayout->itemAt(0)) {
        qWarning() << Q_FUNC_INFO << "No item at row 0.";
        return;
    }
    // One row serves as the sample for the column positions of the whole list.
    Iu_ListItem* row = findChild<Iu_ListItem*>();
    if (!row) {
        qWarning() << Q_FUNC_INFO << "No list item found.";
        return;
    }
    ListColumnLabels::align(ui->grpLabels, ui->scrollAreaWidgetContents->layout()->contentsMargins().left(),
                            row->getWidgetElemLabels(), row->getWidgetElemDimensions(), elemLabels);
}

void u_ListPresenter::resizeEvent(QResizeEvent* event)
{
    Iu_Popup::resizeEvent(event);
    if (!rows().isEmpty())
        alignElemLabels();
}

Iu_ListItemBuilder* u_ListPresenter::makeBuilder()
{
    Iu_ListItemBuilder* builder = builderCreator ? builderCreator() : nullptr;
    if (!builder)
        PromptService::instance().showWarning(this, windowTitle(),
                                              tr("Internal error: Failed to generate item builder!"));
    return builder;
}

std::optional<QVariant> u_ListPresenter::askBuilder(const QVariant* start)
{
    // exec runs its own event loop, in which the dialog can be destroyed; the guarded pointer
    // shows that afterwards.
    QPointer<Iu_ListItemBuilder> builder = makeBuilder();
    if (!builder)
        return std::nullopt;
    if (start)
        builder->setData(*start);
    centre(builder);
    const bool accepted = builder->exec() != 0;
    // The builder may have gone while it ran.
    if (!builder)
        return std::nullopt;
    // The value is copied out before the dialog is scheduled for deletion, which happens whether
    // it was accepted or not.
    const QVariant data = builder->itemData;
    builder->deleteLater();
    if (!accepted)
        return std::nullopt;
    return data;
}

void u_ListPresenter::centre(QWidget* dialog) const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    const QRect d = dialog->geometry();
    // QRect's right is left + width - 1, and the two missing pixels cancel out: a 400 wide dialog
    // on a 1920 wide screen goes to (1919 - 399) / 2 = 760.
    dialog->move(((s.right() - s.left()) - (d.right() - d.left())) / 2,
                 ((s.bottom() - s.top()) - (d.bottom() - d.top())) / 2);
}

void u_ListPresenter::setBusy(bool busy)
{
    ui->btnAdd->setEnabled(!busy);
    ui->scrollArea->setEnabled(!busy);
}

void u_ListPresenter::on_btnAdd_clicked()
{
    const std::optional<QVariant> built = askBuilder(nullptr);
    if (!built)
        return;
    const QVariant data = *built;
    QPointer<u_ListPresenter> self = this;
    // Starts as false, so an add counts as failed unless a handler sets it. Edit, delete and
    // custom operations start from true, and there a handler has to clear it to report a failure.
    bool opOk = false;
    setBusy(true);
    emit saveItemFwd(QVariant(), data, opOk);
    if (!self)
        return; // closed while the owner answered: the late reply is dropped
    setBusy(false);
    if (opOk) {
        PromptService::instance().showMessage(this, windowTitle(), tr("Successfully saved item!"));
        addListItem(data, -1);
    } else {
        PromptService::instance().showWarning(this, windowTitle(), tr("Failed to add item!"));
    }
}

void u_ListPresenter::editItem()
{
    QPointer<Iu_ListItem> row = qobject_cast<Iu_ListItem*>(sender());
    if (!row) {
        PromptService::instance().showWarning(this, windowTitle(), tr("Failed to reference item to edit!"));
        return;
    }
    // A copy, since the owner needs the old value to identify the item and the row may be gone
    // once the dialog closes.
    const QVariant old = row->itemData;
    const std::optional<QVariant> built = askBuilder(&old);
    if (!built)
        return;
    const QVariant data = *built;
    QPointer<u_ListPresenter> self = this;
    bool opOk = true;
    setBusy(true);
    emit saveItemFwd(old, data, opOk);
    if (!self)
        return;
    setBusy(false);
    if (opOk) {
        PromptService::instance().showMessage(this, windowTitle(), tr("Successfully saved item!"));
        // The row may have been replaced while the owner saved; if it is still there, it is
        // updated in place and keeps its position.
        if (row)
            row->setData(data);
    } else {
        PromptService::instance().showWarning(this, windowTitle(), tr("Failed to edit item!"));
    }
}

void u_ListPresenter::deleteItem()
{
    QPointer<Iu_ListItem> row = qobject_cast<Iu_ListItem*>(sender());
    if (!row) {
        PromptService::instance().showWarning(this, windowTitle(), tr("Failed to reference item to edit!"));
        return;
    }
    if (!row->skipDeleteConfirmation
        && !PromptService::instance()
                 .ask(PromptQuestion::yesNo(windowTitle(), tr("Delete will be <b>permament</b>. Proceed?"),
                                            tr("Delete Permanently"), tr("Cancel"))
                          .asRichText(),
                      this)
                 .accepted)
        return;
    // The row can disappear while the question is open, and its itemData is read next.
    if (!row)
        return;
    QPointer<u_ListPresenter> self = this;
    bool opOk = true;
    setBusy(true);
    emit deleteItemFwd(row->itemData, opOk);
    if (!self)
        return;
    setBusy(false);
    if (!opOk) {
        PromptService::instance().showWarning(nullptr, windowTitle(), tr("Error in deleting item!"));
        return;
    }
    if (!row)
        return;
    // Counted while the row is still a child, so 1 means that the list becomes empty, and the
    // empty text then takes the place of the column labels.
    const int count = rows().size();
    row->deleteLater();
    if (count == 1) {
        ui->lblEmptyText->show();
        ui->grpLabels->hide();
    }
}

void u_ListPresenter::customItemOp(QString op)
{
    Iu_ListItem* row = qobject_cast<Iu_ListItem*>(sender());
    if (!row) {
        PromptService::instance().showWarning(this, windowTitle(), tr("Failed to reference item to edit!"));
        return;
    }
    QPointer<u_ListPresenter> self = this;
    bool opOk = true;
    setBusy(true);
    // The handler gets the row itself and can update it directly; nothing in the list is changed
    // here.
    emit customItemOpFwd(row, row->itemData, op, opOk);
    if (!self)
        return;
    setBusy(false);
    if (!opOk)
        PromptService::instance().showWarning(nullptr, windowTitle(), tr("Error in performing %1 on item!").arg(op));
}

void u_ListPresenter::on_btnCancel_clicked()
{
    reject();
}
