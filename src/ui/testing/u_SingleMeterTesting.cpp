/*
 * Builds the page from its generated form, appends the shared style sheet to the form's own and
 * opens on the status tab.
 */
#include "ui/testing/u_SingleMeterTesting.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_SingleMeterTesting.h"

u_SingleMeterTesting::u_SingleMeterTesting(u_MainWindow* parent)
    : Iu_Widget(parent)
    , ui(new Ui::u_SingleMeterTesting)
{
    ui->setupUi(this);
    setStyleSheet(styleSheet() + QLatin1Char('\n') + CommonStyleSheet::text());
    ui->tabWidget->setCurrentWidget(ui->tabStatus);
}

u_SingleMeterTesting::~u_SingleMeterTesting()
{
    delete ui;
}
