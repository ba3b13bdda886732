#pragma once

#include "ui/database/TagEdits.h"
#include "ui/shell/Iu_Popup.h"

#include <functional>

namespace Ui {
class u_TagManagement;
}

class PageFileAccess;
class u_DatabaseTable;
class u_MainWindow;

// Lists the current tags with the number of items of each kind that carry
// them, page by page, and adds, renames and deletes tags. The edits run off
// the window's thread: beside another program that holds the file the
// popup says that it waits, and an edit lands once the file is free (the
// popup stays open until it has).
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

    // An edit has not landed yet (it may wait for another program's lock).
    bool editWaits() const { return editing; }
    // Kept open while an edit waits for the file.
    void reject() override;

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
    // Runs an add, rename or delete on the worker's handle (again while the
    // file is held); the buttons wait for it.
    void edit(const std::function<TagEdits::Outcome(TagEdits&)>& change);
    void enableEdits(bool enabled);

    Ui::u_TagManagement* ui;
    u_DatabaseTable* tagTable = nullptr;
    PageFileAccess* files = nullptr;
    bool changed = false;
    bool editing = false;
};
