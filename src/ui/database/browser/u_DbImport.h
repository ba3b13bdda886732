#pragma once

#include "ui/database/browser/ImportWorker.h"
#include "ui/shell/Iu_Widget.h"

#include <QDateTime>
#include <QPointer>

#include <QString>
#include <QStringList>

#include <functional>

namespace Ui {
class u_DbImport;
}
class ImportPreviewModel;
class PageFileAccess;
class QTableView;
class QTimer;
class u_MainWindow;

// The page that loads inventory records from a CSV file: choose a kind and
// a file, check the preview and the defaulted columns, then save. Reading
// and saving run in the page's import worker; a save shows its progress and
// can be cancelled between batches. Beside another program that holds the
// file it says that it waits, and lands once the file is free.
class u_DbImport : public Iu_Widget
{
    Q_OBJECT

public:
    explicit u_DbImport(u_MainWindow* parent);
    ~u_DbImport() override;

    static void registerPage();

    void userPrefUpdated(const KelmPreferences& prefs) override;

    QTableView* previewTable() const;
    ImportPreviewModel* previewModel() const { return model; }
    // True from a file's choice until its preview, and from SAVE's Yes
    // until the end message.
    bool isBusy() const { return busy; }
    // The table's set-up that follows new preferences has yet to run.
    bool isSetUpPending() const;
    // For tests: see ImportWorker::setBatchHook.
    void setBatchHook(std::function<void(int)> hook);

private slots:
    void on_btnSelectFileToImport_clicked();
    void on_btnHelp_clicked();
    void on_btnGenerateTemplate_clicked();
    void on_btnSave_clicked();
    void on_btnCancelImport_clicked();
    void on_cmbItemToImport_currentTextChanged(QString arg1);

private:
    void setupImportTable();
    // Parses the file with a fresh importer of the kind; shows the preview.
    void parseFile(const QString& kind, const QString& path);
    void showParsed(const ImportWorker::Parsed& parsed);
    void showSaved(const QDateTime& when, const ImportWorker::Saved& saved);
    // Buttons and the progress row for a job running or not.
    void setBusy(bool on);
    // The save of the file read, once the file could begin a write.
    void startSave(const QDateTime& when);
    // The wait's line follows the look at the file and the save's waits.
    void showWait();
    // Ends the look at the file, if one runs.
    void lookLetGo();

    Ui::u_DbImport* ui;
    ImportPreviewModel* model = nullptr;
    QPointer<ImportWorker> worker;
    // A look at the file off the window's thread before a save starts: its
    // wait (another program's hold, the search file's attach) shows at once.
    QPointer<PageFileAccess> files;
    // Counts SAVE's Yes answers: a look answered for an earlier one, or
    // for one cancelled, is dropped.
    int saveAsks = 0;
    bool saveStarted = false;
    bool lookWaits = false;
    bool saveWaits = false;
    QStringList columnCaptions;
    bool busy = false;
    // The set-up shortly after new preferences; any set-up made before it
    // (a kind or a file chosen) replaces it, so it never empties a preview
    // that came after.
    QTimer* setupTimer = nullptr;
    // Set while the start's error stands: no file is read or saved.
    QString notOpen;
};
