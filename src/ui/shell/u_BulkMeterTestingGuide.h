#pragma once

#include "ui/shell/GuidePager.h"

#include <QDialog>

namespace Ui {
class u_BulkMeterTestingGuide;
}

// Steps through setting up sockets, running bulk meter tests and finding
// the results. Run modally for one use.
class u_BulkMeterTestingGuide : public QDialog
{
    Q_OBJECT

public:
    explicit u_BulkMeterTestingGuide(QWidget* parent);
    ~u_BulkMeterTestingGuide() override;

    int currentPage() const { return pager.page(); }

private slots:
    void on_btnBack_clicked();
    void on_btnNext_clicked();

private:
    void showCurrentPage();

    Ui::u_BulkMeterTestingGuide* ui;
    GuidePager pager;
};
