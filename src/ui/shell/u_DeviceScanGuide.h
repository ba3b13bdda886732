#pragma once

#include "ui/shell/GuidePager.h"

#include <QDialog>

namespace Ui {
class u_DeviceScanGuide;
}

// Steps through giving an instrument a static address and finding it with a
// device scan. The devices page keeps one and shows it without blocking;
// closing it only hides it, and showFirstPage brings it back to page 0.
class u_DeviceScanGuide : public QDialog
{
    Q_OBJECT

public:
    explicit u_DeviceScanGuide(QWidget* parent);
    ~u_DeviceScanGuide() override;

    // Page 0 with the first page's buttons.
    void showFirstPage();

    int currentPage() const { return pager.page(); }

private slots:
    void on_btnBack_clicked();
    void on_btnNext_clicked();

private:
    void showCurrentPage();

    Ui::u_DeviceScanGuide* ui;
    GuidePager pager;
};
