#include "ui/database/u_EditRatio.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_EditRatio.h"

u_EditRatio::u_EditRatio(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_EditRatio)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
}

u_EditRatio::~u_EditRatio()
{
    delete ui;
}
