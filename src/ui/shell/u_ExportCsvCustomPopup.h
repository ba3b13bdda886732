#pragma once

#include <QDialog>

namespace Ui {
class u_ExportCsvCustomPopup;
}

// Asks for an SQL script and a CSV export location, then requests a custom
// CSV export with the script's text and the path.
class u_ExportCsvCustomPopup : public QDialog
{
    Q_OBJECT

public:
    explicit u_ExportCsvCustomPopup(QWidget* parent);
    ~u_ExportCsvCustomPopup() override;

    // Where both file choices start; empty by default.
    void setStartFolder(const QString& folder) { startFolder = folder; }

signals:
    void requestExportCsvCustom(QString sqlScriptContents, QString filePath);

private slots:
    void on_btnBrowseSqlScript_clicked();
    void on_btnBrowseExportPath_clicked();
    void on_btnExport_clicked();
    void on_btnCancel_clicked();

private:
    Ui::u_ExportCsvCustomPopup* ui;
    QString startFolder;
};
