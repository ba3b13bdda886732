#pragma once

#include "records/KeyValues.h"
#include "records/MeterStationSequenceResult.h"
#include "reports/ReportOptions.h"
#include "ui/shell/Iu_Widget.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>

class DatabaseHandle;
class PageFileAccess;
class ResultOpening;
class u_DatabaseTable;

namespace Ui {
class u_DbTestResults;
}

// The page of saved sequence results: one kind at a time in a paged table,
// narrowed by a search text and a date range. The table's context menu
// leads to the actions on the selected results: delete, PDF reports, CSV,
// DAT and custom exports.
class u_DbTestResults : public Iu_Widget
{
    Q_OBJECT

public:
    explicit u_DbTestResults(u_MainWindow* parent);
    ~u_DbTestResults() override;

    // Makes the main window create this page for "u_DbTestResults".
    static void registerPage();

    // Selects the kind and searches that serial exactly, also for every
    // later kind selection, until called again; a blank serial ends that.
    void setDisplayedRecord(const QString& kind, const QString& serial);
    void userPrefUpdated(const KelmPreferences& prefs) override;
    void refreshPage() override;

    u_DatabaseTable* table() const { return resultsTable; }
    // The date the page takes for today; the system's by default.
    void setToday(std::function<QDate()> date) { today = std::move(date); }

    // The actions of the context menu, on the selected rows.
    void viewSequenceResult();
    void deleteSequenceResult();
    void createPdfReport();
    void createCSVFiles(int mode);
    void createDATFile();

    // A result's records are being read for a popup, a report or an
    // export, results deleted, or reports or exports wait to start (asked
    // again while another program holds the file).
    bool waitsForFile() const { return asking; }

    ReportOptions getReportOptions(bool includeAfAlTable, const QString& logoPath, const QString& outputPath) const;
    void buildTrennicReportPdf(const MeterStationSequenceResult& result, const QString& logoPath,
                               const QString& outputPath);

private slots:
    void updatePageInfo(int pageNum, int maxPageNum);
    void rowDblClicked(KeyValues keyValues);
    void on_cmbItem_currentIndexChanged(QString arg1);
    void on_txtSearch_textChanged(QString arg1);
    void on_btnPrev_clicked();
    void on_btnNext_clicked();
    void on_chkExact_toggled(bool checked);
    void on_dateFrom_dateTimeChanged(QDateTime dateTime);
    void on_dateTo_dateTimeChanged(QDateTime dateTime);
    void on_spxPage_valueChanged(int arg1);
    void on_btnDat_clicked();
    void on_btnToday_clicked();

private:
    // The record keys of the selected rows, in selection order; logs the
    // signature with "Failed to obtain recordKey" when there is none.
    QVector<qint64> selectedKeys(const char* signature) const;
    int selectedRowCount() const;
    bool selectionSharesTestDevice() const;
    void fillContextMenu(QVector<QStringList>& menuToDisplay, QMap<QString, QStringList>& subMenus);
    void onContextMenuSelected(const QString& menuItem);
    void showCustomExport();
    void reloadKeepingPage();
    // The DAT file of the results `keys`, with the user names read for them.
    void writeDatFile(bool sites, const QVector<qint64>& keys, const QStringList& users);
    // Runs `read` on the page's worker (asked again while the file is
    // held), then `done` with what it read on the window's thread; one at a
    // time, none while the database is not open.
    void readResult(const std::function<ResultOpening(DatabaseHandle&)>& read,
                    const std::function<void(const ResultOpening&)>& done);
    // Runs `run` on the window's thread once the file is writable (the page
    // says that it waits meanwhile), and again that way while it answers
    // false: a read of it was held and it left nothing. One at a time.
    void runOnceWritable(const std::function<bool()>& run);

    Ui::u_DbTestResults* ui;
    u_DatabaseTable* resultsTable = nullptr;
    PageFileAccess* files = nullptr;
    bool asking = false;
    // The preferences the listing follows: those handed to userPrefUpdated,
    // which the main window only keeps after handing them over.
    KelmPreferences_1_0_3 listPrefs;
    QString pendingSerial;
    bool hasPendingSerial = false;
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};
