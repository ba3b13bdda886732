#pragma once

#include "ui/shell/GuidePager.h"

#include <QDialog>

namespace Ui {
class u_ImportCsvGuide;
}

// Steps through making, filling and importing a CSV template. Run modally for
// one use.
class u_ImportCsvGuide : public QDialog
{
    Q_OBJECT

public:
    explicit u_ImportCsvGuide(QWidget* parent);
    ~u_ImportCsvGuide() override;

    int currentPage() const { return pager.page(); }

private slots:
    void on_btnBack_clicked();
    void on_btnNext_clicked();

private:
    void showCurrentPage();

    Ui::u_ImportCsvGuide* ui;
    GuidePager pager;
};
