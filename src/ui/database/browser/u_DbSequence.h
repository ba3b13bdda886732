#pragma once

#include "records/KeyValues.h"
#include "ui/shell/Iu_Widget.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace Ui {
class u_DbSequence;
}
class PageFileAccess;
struct SequenceKind;
class u_DatabaseTable;
class u_MainWindow;

// The page that lists the stored test sequences of one device kind, page
// by page, and adds, edits, duplicates and deletes them. Duplications and
// deletions run off the window's thread and are run again while another
// program holds the file; an editor opens once its sequence could be read.
class u_DbSequence : public Iu_Widget
{
    Q_OBJECT

public:
    explicit u_DbSequence(u_MainWindow* parent);
    ~u_DbSequence() override;

    static void registerPage();

    void userPrefUpdated(const KelmPreferences& prefs) override;
    void refreshPage() override;

    void addEditItem(const KeyValues& record);
    void duplicateItem(const KeyValues& record);
    void deleteItems(const KeyValueArray& records);

    u_DatabaseTable* table() const { return dbTable; }

private slots:
    void on_cmbDevice_currentIndexChanged(QString text);
    void on_txtSearch_textChanged(QString text);
    void on_btnPrev_clicked();
    void on_btnNext_clicked();
    void on_chkExact_toggled(bool checked);
    void on_spxPage_valueChanged(int value);
    void on_btnAddNew_clicked();
    void updatePageInfo(int pageNum, int maxPageNum);
    void dbTableGetContextMenu(QVector<QStringList>& menuToDisplay, QMap<QString, QStringList>& subMenus);
    void dbTableContextMenuSelected(QString menuItem);

private:
    // The name of a listed row: its first display column.
    QString sequenceNameOf(const KeyValues& record) const;
    void reloadAt(int page);
    // Reads the sequence on the page's worker, then opens its editor; an
    // editor whose own opening read another program held is asked again
    // after u_DatabaseTable::heldRetryMs, the table saying why meanwhile.
    void openEditor(const SequenceKind& kind, const QString& name);
    void runEditor(const SequenceKind& kind, const QString& name);
    // A duplication or deletion begins (false: one is on its way, or the
    // database is not open) or has ended.
    bool beginWrite();
    void endWrite();

    Ui::u_DbSequence* ui;
    u_DatabaseTable* dbTable = nullptr;
    // Duplications and deletions run off the window's thread.
    PageFileAccess* files = nullptr;
    bool writing = false;
    bool openingEditor = false;
};
