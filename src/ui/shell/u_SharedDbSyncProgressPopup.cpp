#include "ui/shell/u_SharedDbSyncProgressPopup.h"

#include "app/KelmStatus.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_SharedDbSyncProgressPopup.h"

#include <QDebug>

#include <cmath>

u_SharedDbSyncProgressPopup::u_SharedDbSyncProgressPopup(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_SharedDbSyncProgressPopup)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    qInfo() << Q_FUNC_INFO;
}

u_SharedDbSyncProgressPopup::~u_SharedDbSyncProgressPopup()
{
    delete ui;
}

void u_SharedDbSyncProgressPopup::updateProgress(const QString& message, double percent)
{
    ui->lblMsg->setText(message);
    // The percent comes from a worker: cut toward zero, kept in the bar's range.
    const double shown = std::isfinite(percent) ? std::trunc(percent) : 0.0;
    ui->progressBar->setValue(static_cast<int>(qBound(0.0, shown, 100.0)));
    if (percent == 0.0)
        close();
}

void u_SharedDbSyncProgressPopup::updateFromStatus(const KelmStatus& status)
{
    updateProgress(status.networkSyncMsg, status.networkSyncProgress);
}

void u_SharedDbSyncProgressPopup::setInfoText(const QString& text)
{
    ui->label->setText(text);
}
