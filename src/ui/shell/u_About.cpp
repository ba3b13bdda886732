/*
 * Fills the form's version labels once, in the constructor, from three sources: the program
 * version, the minimum sync revision of each listed family and the current database schema.
 * Nothing refreshes them later.
 */
#include "ui/shell/u_About.h"

#include "app/FamilyRevisionRules.h"
#include "instruments/tables/OrvaneDevice.h"
#include "database/DatabaseHandle.h"
#include "instruments/types/Version.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/MenuResources.h"
#include "ui/shell/u_Eula.h"

#include "ui_u_About.h"

u_About::u_About(QWidget* parent)
    : QDialog(parent),
      ui(new Ui::u_About)
{
    MenuResources::init();
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // Changes just these two flags and keeps the others. It is done before the dialog is shown,
    // because setWindowFlags() hides a visible window.
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMaximizeButtonHint);

    const auto family = [](OrvaneDevice::ORVANE_DEVICE_TYPE type) {
        return FamilyRevisionRules::minimumSyncRevision(type).toString();
    };
    ui->lblVersion->setText(programVersion().toString());
    ui->lblVRVersion->setText(family(OrvaneDevice::VOREL));
    ui->lblTRVersion->setText(family(OrvaneDevice::TRENNIC));
    ui->lblDXVersion->setText(family(OrvaneDevice::DALLIX));
    ui->lblFNVersion->setText(family(OrvaneDevice::FENNICK));
    ui->lblSQBVersion->setText(family(OrvaneDevice::OMBREL3));
    ui->lblQ9Version->setText(family(OrvaneDevice::QUIBEX));
    ui->lblDBVersion->setText(DatabaseHandle::CURRENT_SCHEMA_VERSION.toString());
}

u_About::~u_About()
{
    // Frees the struct of pointers; the widgets belong to the dialog as its children.
    delete ui;
}

// Connected by its name in setupUi(), so renaming the button or the slot breaks the link. exec()
// blocks until the licence is closed, so a local object is enough.
void u_About::on_btnEula_clicked()
{
    u_Eula eula(this);
    eula.exec();
}
