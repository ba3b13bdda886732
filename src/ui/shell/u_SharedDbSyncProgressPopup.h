#pragma once

#include <QDialog>

class KelmStatus;

namespace Ui {
class u_SharedDbSyncProgressPopup;
}

// Modal progress of a long database job of the core (network shared database
// sync, old data migration). It starts and stops nothing: it shows the step
// text and percent it is given and closes itself when the percent returns to
// exactly 0, which the core sets when the job ends.
class u_SharedDbSyncProgressPopup : public QDialog
{
    Q_OBJECT

public:
    explicit u_SharedDbSyncProgressPopup(QWidget* parent = nullptr);
    ~u_SharedDbSyncProgressPopup() override;

    void updateProgress(const QString& message, double percent);
    // The network job's message and percent of a status snapshot.
    void updateFromStatus(const KelmStatus& status);
    void setInfoText(const QString& text);

private:
    Ui::u_SharedDbSyncProgressPopup* ui;
};
