#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/SqlStatement.h"
#include "records/KeyValues.h"
#include "ui/database/browser/ItemKind.h"
#include "ui/shell/Iu_Widget.h"

#include <QDateTime>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>

class Ct;
class ItemDeletion;
class Meter;
class Vt;
class DatabaseHandle;
class PageFileAccess;
class QGroupBox;
class u_DatabaseTable;

namespace Ui {
class u_DbItems;
}

// The items page: the current meters, CTs, VTs, meter sites or EVSE
// chargers, one kind at a time, page by page, with a search, a with-results
// option and a tag filter; the table's menu leads to the editors, deletion,
// the results page and the exports, and each row's tags can be changed in
// place. Its own reads and writes of the file (the tags, deletions) run off
// the window's thread and are asked again while another program holds the
// file; while the start's error stands the page opens nothing and says so.
class u_DbItems : public Iu_Widget
{
    Q_OBJECT

public:
    explicit u_DbItems(u_MainWindow* parent);
    ~u_DbItems() override;

    // Makes the main window create this page for "u_DbItems".
    static void registerPage();
    static QString tableNameForItem(const QString& kind) { return ItemKind::tableNameForItem(kind); }

    void userPrefUpdated(const KelmPreferences& prefs) override;
    void refreshPage() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    u_DatabaseTable* table() const { return dbTable; }
    // Reads of the page's own asked and not answered yet.
    int readsUnanswered() const;
    QMenu* filterMenu() const { return tagFilterMenu; }
    // The menu of a row's tag cell; null when it has none.
    QMenu* cellMenu(QWidget* cellWidget) const { return cellTagMenus.value(cellWidget); }
    const QStringList& filters() const { return filterTags; }

    // Item actions, on the kind selected.
    void openEditor(const KeyValues& record);
    // Opens the kind's editor on the record read (null: a new one); false
    // when its own reads found the file held and it did not open.
    bool runEditor(const ItemKind& kind, const QString& id, const Meter* meter, const Ct* ct, const Vt* vt);
    // Asks openEditor() again a moment later, the table saying that it waits.
    void openEditorLater(const KeyValues& record);
    void deleteItems(const KeyValueArray& records);
    void viewResults(const KeyValues& record);
    void createInspectionReport(const KeyValues& record);
    void exportVeskResults(const KeyValueArray& records);
    void editVeskSettings();

    // Tags.
    QGroupBox* makeTagChip(const QString& tagName, QWidget* parent, int row, const QString& itemId);
    // The name of a new tag the user types; empty for none.
    QString promptNewTag();
    void rebuildFilterChips();
    void updateSelectTagButton();
    void fillFilterTagMenu();
    // Reads the tag file and saves its tags on the page's worker (asked
    // again while another program holds the file); `done` gets the answer.
    // One at a time: a call while one is on its way does nothing.
    void setTagsFromImportedFile(const QString& fileName, bool clear,
                                 const std::function<void(const ErrorCodeString&)>& done);
    bool tagsFromFileWait() const { return taggingFromFile; }

public slots:
    void dbUpdated();
    void updatePageInfo(int pageNum, int maxPageNum);
    void setCustomColumnWidget(QString colName, int row, QStringList rowData, QWidget* cellWidget);

private slots:
    void on_cmbItem_currentIndexChanged(const QString& kind);
    void on_txtSearch_textChanged(const QString&);
    void on_chkExact_toggled(bool checked);
    void on_chkWResults_toggled(bool);
    void on_btnPrev_clicked();
    void on_btnNext_clicked();
    void on_spxPage_valueChanged(int value);
    void on_btnAddNew_clicked();
    void on_btnTagFromFile_clicked();

private:
    // Reads `column` of the rows of `statements` off the window's thread
    // and hands them to `done`; while another program holds the file they
    // are asked again, and the table says that the page waits.
    void readList(const SqlBatch& statements, const QString& column,
                  const std::function<void(const QStringList&)>& done);
    // Runs `write` off the window's thread and hands its answer to `done`,
    // as readList() does.
    void writeFile(const std::function<ErrorCodeString(DatabaseHandle&)>& write,
                   const std::function<void(const ErrorCodeString&)>& done);
    // Tags the item of a cell; `typed`: a name the user typed, not one of
    // the menu's. The cell's "+" waits meanwhile.
    void addTag(QMenu* menu, QWidget* cellWidget, int row, const QString& itemId, const QString& name, bool typed);
    void removeCellTag(QGroupBox* chip, const ItemKind& kind, const QString& kindText);
    // Reads the tags of the kind and all tag names again, for the tag
    // button and the menus; then `done`.
    void readTagNames(const std::function<void()>& done = std::function<void()>());
    void showKind(const QString& kindText, const QStringList* taggedIds);
    ItemKind currentKind() const;
    void clearForNoItems();
    void pruneFiltersAndSearch();
    void fillContextMenu(QVector<QStringList>& menuToDisplay, QMap<QString, QStringList>& subMenus);
    void onContextMenuSelected(const QString& menuItem);
    void refillCellMenu(QMenu* menu, QWidget* cellWidget, int row, const QString& itemId);
    void insertChip(QWidget* cellWidget, QGroupBox* chip);
    void showDeletion(const ItemKind& kind, const ItemDeletion& done, const ErrorCodeString& error);
    void reloadKeepingPage();
    int selectedRowCount() const;

    Ui::u_DbItems* ui;
    u_DatabaseTable* dbTable = nullptr;
    QMenu* tagFilterMenu = nullptr;
    QMap<QWidget*, QPointer<QMenu>> cellTagMenus;
    QMap<QMenu*, QDateTime> menuBuildTimes;
    QDateTime lastDataChange;
    QStringList filterTags;
    KelmPreferences listPrefs;
    // Set while the start's error stands: nothing is read.
    const QString notOpen;
    PageFileAccess* files = nullptr;
    // A deletion is on its way: no other begins.
    bool deleting = false;
    // An editor's record is being read: no other editor opens meanwhile.
    bool openingEditor = false;
    // Tags from a file are on their way: no others begin.
    bool taggingFromFile = false;
    // A choice of kind or filters answered by a read: older ones are dropped.
    quint64 kindGeneration = 0;
    // The kind's tags in use and all tag names, as last read.
    QStringList kindTags;
    QStringList allTags;
};
