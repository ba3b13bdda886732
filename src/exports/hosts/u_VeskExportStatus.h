#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class u_VeskExportStatus;
}

// The progress of one billing export: a line per status text, green or red
// at the end (red with the reason); Close is enabled once the export has
// finished.
class u_VeskExportStatus : public QDialog
{
    Q_OBJECT

public:
    explicit u_VeskExportStatus(QWidget* parent);
    ~u_VeskExportStatus() override;

    QString statusText() const;

public slots:
    void updateStatus(QString newStatus);
    void updateFinished(QString error);

private slots:
    void on_btnClose_clicked();
    void on_lblStatus_linkActivated(QString link);

private:
    Ui::u_VeskExportStatus* ui;
};
