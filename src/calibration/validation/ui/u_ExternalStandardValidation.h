#pragma once

#include "app/KelmStatus.h"
#include "calibration/common/ui/TestPointSetPanel.h"
#include "calibration/validation/ui/StandardValidationForm.h"
#include "ui/shell/Iu_Popup.h"

#include <QPointer>

#include <memory>
#include <optional>

class PromptTicket;
class QCloseEvent;
class u_CustomTableWidget;
class u_MainWindow;

namespace Ui {
class u_ExternalStandardValidation;
}

// The standards validation of a Vorel board against outside references: the
// board, the reference mode and standards, the test points and the output
// folder; START sends the request through the main window, and every status
// the main window passes on shows the run's progress and its questions.
class u_ExternalStandardValidation : public Iu_Popup
{
    Q_OBJECT

public:
    u_ExternalStandardValidation(const KelmPreferences& prefs, u_MainWindow* mainWindow);
    ~u_ExternalStandardValidation() override;

    // The menu entry opens the dialog through the popup registry.
    static void registerWithMainWindow();

    ErrorCodeString readTestPoints(StandardValidationParams& params) const;
    u_CustomTableWidget* testPointTable() const { return table; }
    TestPointSetPanel& testPointSets() { return *sets; }

public slots:
    void kelmStatusReceived(KelmStatus nStatus);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_btnStart_clicked();
    void on_btnCancel_clicked();
    void on_btnBrowseOutputDir_clicked();
    void on_rdoNone_toggled(bool checked);
    void on_rdoRd_toggled(bool checked);
    void on_rdoPulseProc_toggled(bool checked);
    void on_btnSaveTestPoint_clicked();
    void on_cmbTestPoint_currentIndexChanged(const QString& arg1);
    void on_btnHelp_clicked();

private:
    void applyMode(StandardValidationForm::ReferenceMode mode);
    StandardValidationForm::ReferenceMode checkedMode() const;
    void fillDutList();
    void fillComPorts();
    void fillMeasureTypes();
    void askRetry(const QString& text);
    void onContextMenu(QVector<QStringList>& menu, QMap<QString, QStringList>& subMenus);
    void onContextMenuSelected(const QString& item);
    void warn(const QString& text);
    void log(const QString& text);

    Ui::u_ExternalStandardValidation* ui;
    QPointer<u_MainWindow> mainWindow;
    u_CustomTableWidget* table = nullptr;
    std::unique_ptr<TestPointSetPanel> sets;
    QPointer<PromptTicket> retryQuestion;
    std::optional<QString> answeredQuestion;
    KelmStatus lastStatus;
};
