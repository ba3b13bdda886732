#pragma once

#include <QDialog>

namespace Ui {
class u_About;
}

// The program's version, the instrument software that this release carries
// for each family and the database schema, with a button to the licence.
class u_About : public QDialog
{
    Q_OBJECT

public:
    explicit u_About(QWidget* parent = nullptr);
    ~u_About() override;

private slots:
    void on_btnEula_clicked();

private:
    Ui::u_About* ui;
};
