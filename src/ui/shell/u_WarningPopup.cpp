#include "ui/shell/u_WarningPopup.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/LongWords.h"
#include "ui_u_WarningPopup.h"

#include <QDebug>

u_WarningPopup::u_WarningPopup(const QString& text, QWidget* parent)
    : u_WarningPopup(QString(), text, parent)
{
}

u_WarningPopup::u_WarningPopup(const QString& title, const QString& text, QWidget* parent)
    : Iu_Popup(KelmPreferences_1_0_3(), parent)
    , ui(new Ui::u_WarningPopup)
    , message(text)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(title);
    ui->lblWarning->setText(LongWords::breakable(text));
    scrollTextWithin(ui->scrWarning, ui->lblWarning);
    resize(sizeHint());
    qInfo() << objectName() << ":" << text;
}

u_WarningPopup::~u_WarningPopup()
{
    delete ui;
}

void u_WarningPopup::setRichText(bool rich)
{
    ui->lblWarning->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    // Break points would land inside the markup.
    ui->lblWarning->setText(rich ? message : LongWords::breakable(message));
    resize(sizeHint());
}

void u_WarningPopup::on_pushButton_clicked()
{
    accept();
}
