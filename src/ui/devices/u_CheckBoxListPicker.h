#pragma once

#include <QJsonArray>
#include <QStringList>
#include <QWidget>

class CheckBoxListModel;
class QListView;

namespace Ui {
class u_CheckBoxListPicker;
}

// A searchable list of check boxes with SELECT ALL and DESELECT ALL. The
// caller hands it a JSON array of items and the names of the fields to show
// (see CheckBoxListModel) and later reads the keys of the checked items.
// Long lists are revealed five rows at a time as the user scrolls down.
class u_CheckBoxListPicker : public QWidget
{
    Q_OBJECT

public:
    explicit u_CheckBoxListPicker(QWidget* parent = nullptr);
    ~u_CheckBoxListPicker() override;

    void setTitle(const QString& text);
    void setItems(const QJsonArray& items, const QStringList& displayFields, bool checked);
    QStringList getCheckedItems() const;
    // Checks the rows shown now; nothing while the picker is not on screen.
    void selectAll();
    // Unchecks the enabled rows shown now; nothing while not on screen.
    void deselectAll();
    void checkItems(const QStringList& keys);
    void enableItems(const QStringList& keys);
    void disableItems(const QStringList& keys);
    void enableAllItems();
    // At most one box checked; hides SELECT ALL and DESELECT ALL.
    void setSingleSelection(bool single);

    CheckBoxListModel* model() const { return items; }
    QListView* listView() const;

signals:
    void checkboxStateChanged();

private slots:
    void on_txtSearch_textChanged(const QString& text);
    void on_btnSelectAll_clicked();
    void on_btnDeselectAll_clicked();

private:
    Ui::u_CheckBoxListPicker* ui;
    CheckBoxListModel* items;
};
