#include "ui/database/u_EditMeter.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_EditMeter.h"

u_EditMeter::u_EditMeter(const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_EditMeter)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
}

u_EditMeter::~u_EditMeter()
{
    delete ui;
}
