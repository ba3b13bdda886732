#pragma once

#include "core/ErrorCodeString.h"
#include "ui/results/widgets/SequenceResultLines.h"
#include "ui/shell/Iu_Popup.h"

#include <QColor>
#include <QDateTime>
#include <QPoint>
#include <QPointer>

#include <functional>

class EditorFileGate;
class QMenu;
class QTableWidgetItem;

namespace Ui {
class u_ViewSequenceResultPopup;
}

// Shows one saved sequence result as the text lines of its CSV export, and
// exports it (PDF report dialog, CSV, DAT for meter and meter-site results).
// A single test result can be removed ("Delete" in the table's menu) or its
// parameters edited; either saves a new revision of the whole result and
// shows it, once the file is writable (the buttons disabled and a notice
// shown meanwhile).
class u_ViewSequenceResultPopup : public Iu_Popup
{
    Q_OBJECT

public:
    u_ViewSequenceResultPopup(const MeterSequenceResult& result, const Meter& meter, const KelmPreferences& prefs,
                              QWidget* parent);
    // mode: 1 (Fennick comparator) or 5 (Ombrel3 test set).
    u_ViewSequenceResultPopup(const CtSequenceResult& result, const Ct& ct, int mode, const KelmPreferences& prefs,
                              QWidget* parent);
    u_ViewSequenceResultPopup(const VtSequenceResult& result, const Vt& vt, int mode, const KelmPreferences& prefs,
                              QWidget* parent);
    // Mode 4 when the result's deviceModel contains "Quibex", else 2.
    u_ViewSequenceResultPopup(const MeterStationSequenceResult& result, const MeterStation& station,
                              const KelmPreferences& prefs, QWidget* parent);
    u_ViewSequenceResultPopup(const EvseSequenceResult& result, const EvseCharger& charger,
                              const KelmPreferences& prefs, QWidget* parent);
    ~u_ViewSequenceResultPopup() override;

    int reportMode() const { return mode; }
    // The records shown; after a removal or edit, the revision saved.
    const ShownSequenceResult& shownRecords() const { return shown; }

private slots:
    void on_btnPdf_clicked();
    void on_btnCsv_clicked();
    void on_btnDat_clicked();
    void on_btnEdit_clicked();
    void on_tblTestResults_customContextMenuRequested(QPoint pos);
    void tableItemSelectionChanged();

private:
    void setUp(bool followSelection, bool datShown);
    void buildCsv();
    void fillTable();
    static QTableWidgetItem* makeTableItem(const QString& text, const QColor& color);
    ErrorCodeString writeTableToCsv(const QString& path);
    // The DAT file of the shown result; again once the file answers while
    // a read of it was held.
    void exportDat();

    // The table line of the selection; -1.
    int selectedLine() const;
    // The shown test result at the line can be edited.
    bool editable(int line) const;
    void removeTestResult(int testIndex, int testIteration);
    void removeStep(int testIndex, int testIteration);
    void removeMeterTestResult(int testIndex, int testIteration);
    void removeMeterSiteTestResult(int testIndex, int testIteration);
    void removeEvseTestResult(int testIndex, int testIteration);
    void editMeterTestResult(const MeterTestResult& edited);
    void editEvseTestResult(const EvseTestResult& edited);
    void saveMeterEdit(const MeterTestResult& edited);
    void saveEvseEdit(const EvseTestResult& edited);
    // A step's reads were held: the step again once the file answers.
    bool againWhenHeld(const std::function<void()>& step);
    // Saves a built revision; a save the file held is made again, as it is.
    // `readBack` reads the saved revision into `shown`.
    void saveRevision(const std::function<ErrorCodeString()>& save,
                      const std::function<bool(const ErrorCodeString&)>& report,
                      const std::function<void()>& readBack);
    void showSaved(const std::function<void()>& readBack);
    // Shows the saved revision, or the failure; true when saved.
    bool reportRemoval(const ErrorCodeString& saved);
    bool reportUpdate(const ErrorCodeString& saved);

    Ui::u_ViewSequenceResultPopup* ui;
    int mode = 0;
    ShownSequenceResult shown;
    SequenceResultLines lines;
    QString exportItemId;
    QDateTime sessionStart;
    QPointer<QMenu> menu;
    EditorFileGate* gate = nullptr;
};
