#pragma once

#include <QDialog>

namespace Ui {
class u_EditRatio;
}

// The ratio editor's dialog: builds its form on itself with the universal
// style sheet. The transformer editors fill and read the fields.
class u_EditRatio : public QDialog
{
    Q_OBJECT

public:
    explicit u_EditRatio(QWidget* parent);
    ~u_EditRatio() override;

private:
    Ui::u_EditRatio* ui;
};
