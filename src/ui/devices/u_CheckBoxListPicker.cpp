#include "ui/devices/u_CheckBoxListPicker.h"

#include "ui/devices/CheckBoxListModel.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_CheckBoxListPicker.h"

u_CheckBoxListPicker::u_CheckBoxListPicker(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::u_CheckBoxListPicker)
    , items(new CheckBoxListModel(this))
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    ui->lstItems->setModel(items);
    connect(items, &CheckBoxListModel::checkboxStateChanged, this, &u_CheckBoxListPicker::checkboxStateChanged);
}

u_CheckBoxListPicker::~u_CheckBoxListPicker()
{
    delete ui;
}

QListView* u_CheckBoxListPicker::listView() const
{
    return ui->lstItems;
}

void u_CheckBoxListPicker::setTitle(const QString& text)
{
    ui->lblInstruction->setText(text);
}

void u_CheckBoxListPicker::setItems(const QJsonArray& list, const QStringList& displayFields, bool checked)
{
    items->setItems(list, displayFields, checked);
    setEnabled(true);
}

QStringList u_CheckBoxListPicker::getCheckedItems() const
{
    return items->checkedKeys();
}

void u_CheckBoxListPicker::selectAll()
{
    if (isVisible())
        items->checkShown();
}

void u_CheckBoxListPicker::deselectAll()
{
    if (isVisible())
        items->uncheckShownEnabled();
}

void u_CheckBoxListPicker::checkItems(const QStringList& keys)
{
    items->checkItems(keys);
}

void u_CheckBoxListPicker::enableItems(const QStringList& keys)
{
    items->setItemsEnabled(keys, true);
}

void u_CheckBoxListPicker::disableItems(const QStringList& keys)
{
    items->setItemsEnabled(keys, false);
}

void u_CheckBoxListPicker::enableAllItems()
{
    items->enableAllItems();
}

void u_CheckBoxListPicker::setSingleSelection(bool single)
{
    items->setSingleSelection(single);
    ui->btnSelectAll->setVisible(!single);
    ui->btnDeselectAll->setVisible(!single);
}

void u_CheckBoxListPicker::on_txtSearch_textChanged(const QString& text)
{
    items->setSearchText(text);
}

void u_CheckBoxListPicker::on_btnSelectAll_clicked()
{
    selectAll();
}

void u_CheckBoxListPicker::on_btnDeselectAll_clicked()
{
    deselectAll();
}
