#pragma once

#include "ui/shell/Iu_Popup.h"

namespace Ui {
class u_TagManagement;
}

class u_DatabaseTable;
class u_MainWindow;

// Lists the current tags with the number of items of each kind that carry
// them, page by page, and adds, renames and deletes tags.
class u_TagManagement : public Iu_Popup
{
    Q_OBJECT

public:
    u_TagManagement(const KelmPreferences& prefs, QWidget* parent);
    ~u_TagManagement() override;

    // Set once an add, rename or delete has changed the database.
    bool tagsChanged() const { return changed; }
    u_DatabaseTable* table() const { return tagTable; }

    // Opens the popup from the main window's Tags action.
    static void registerWithMainWindow();

private slots:
    void on_txtSearch_textChanged(const QString& text);
    void on_spxPage_valueChanged(int page);
    void on_btnPrev_clicked();
    void on_btnNext_clicked();
    void on_btnAddTag_clicked();
    void on_btnRenameTag_clicked();
    void on_btnDeleteTag_clicked();

private:
    void initTable();
    void showPage(int pageNum, int maxPageNum);
    void reloadPage();
    QString selectedTagName() const;
    void apply(const QString& warning, bool changedNow);

    Ui::u_TagManagement* ui;
    u_DatabaseTable* tagTable = nullptr;
    bool changed = false;
};
