#pragma once

#include "app/I_DeviceInfo.h"
#include "records/Sequence.h"
#include "sync/picker/FullSyncPicker.h"
#include "ui/shell/Iu_Popup.h"

#include <QDate>
#include <QModelIndex>
#include <QVector>

#include <cstdint>
#include <functional>

class PageFileAccess;
class QAction;
class QMenu;

namespace Ui {
class u_FullSync;
}

// The full-sync picker: after a full sync the user chooses which inventory
// items of the instrument's family and which sequences the instrument keeps.
// "BEGIN UPLOAD" hands the chosen keys on; closing the dialog hands nothing.
// The decisions live in FullSyncPicker; this class shows them. The picker's
// reads run off the window's thread; while another program holds the file
// the dialog says that it waits, and each list follows once it is free.
class u_FullSync : public Iu_Popup
{
    Q_OBJECT

public:
    // `today` gives the date taken for today; the system's when empty.
    u_FullSync(const I_DeviceInfo& deviceInfo, Sequence::SEQUENCE_DEVICE_TYPE seqDeviceType,
               const KelmPreferences& prefs, QWidget* parent, std::function<QDate()> today = {});
    ~u_FullSync() override;

    // The first fill of both lists and the tag menu; called once after the
    // dialog is shown.
    void init();
    // Adds a chip for the tag and takes the tag off the menu (no recount).
    void addTagToSearchBar(const QString& tagName);

    FullSyncPicker& picker() { return picker_; }
    // A read of the picker's is on its way (or waits for the file).
    bool readsPending() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void beginDataUpload(QVector<int64_t> itemIds, QVector<int64_t> seqNames);

private slots:
    void on_tabWidget_currentChanged(int index);
    void on_btnBack_clicked();
    void on_btnNext_clicked();
    void on_btnToday_clicked();
    void on_lstItems_pressed(const QModelIndex& index);
    void on_lstItems_clicked(const QModelIndex& index);
    void on_txtSearchItems_textChanged(const QString& text);
    void on_btnSelectVisibleItems_clicked();
    void on_btnSelectAllItems_clicked();
    void on_btnItemsPrev_clicked();
    void on_btnItemsNext_clicked();
    void on_spxItemsPage_valueChanged(int value);
    void on_dateFromItems_dateChanged(const QDate& date);
    void on_dateToItems_dateChanged(const QDate& date);
    void on_lstSequences_pressed(const QModelIndex& index);
    void on_lstSequences_clicked(const QModelIndex& index);
    void on_txtSearchSequences_textChanged(const QString& text);
    void on_btnSelectVisibleSequences_clicked();
    void on_btnSelectAllSequences_clicked();
    void on_btnSequencesPrev_clicked();
    void on_btnSequencesNext_clicked();
    void on_spxSequencesPage_valueChanged(int value);

private:
    void updateItemsNumRecords();
    void updateSequencesNumRecords();
    void showItemsState();
    void showSequencesState();
    void updateTitleNote();
    void showInitialized();
    void toggleRow(FullSyncList& list, const QModelIndex& index);
    QStringList selectedTags() const;
    static QString chipStyleRules();

    Ui::u_FullSync* ui;
    bool itemPressed = false;
    I_DeviceInfo deviceInfo;
    Sequence::SEQUENCE_DEVICE_TYPE seqDeviceType;
    FullSyncPicker picker_;
    PageFileAccess* files = nullptr;
    QMenu* tagMenu = nullptr;
};
