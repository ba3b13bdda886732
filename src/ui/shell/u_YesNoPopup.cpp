#include "ui/shell/u_YesNoPopup.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_YesNoPopup.h"

#include <QDebug>

u_YesNoPopup::u_YesNoPopup(const QString& text, const QString& yesText, const QString& noText, QWidget* parent)
    : Iu_Popup(KelmPreferences_1_0_3(), parent)
    , ui(new Ui::u_YesNoPopup)
{
    setUp(text, yesText, noText);
}

u_YesNoPopup::u_YesNoPopup(const QString& title, const QString& text, const QString& yesText,
                           const QString& noText, QWidget* parent)
    : Iu_Popup(KelmPreferences_1_0_3(), parent)
    , ui(new Ui::u_YesNoPopup)
{
    setUp(text, yesText, noText);
    setWindowTitle(title);
}

u_YesNoPopup::~u_YesNoPopup()
{
    delete ui;
}

void u_YesNoPopup::setUp(const QString& text, const QString& yesText, const QString& noText)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setMessage(text);
    setButtonTexts(yesText, noText);
    ui->lblWarningIcon->hide();
    qInfo() << objectName() << ":" << text;
}

void u_YesNoPopup::setMessage(const QString& text)
{
    ui->lblQuestion->setText(text);
    resize(sizeHint());
}

void u_YesNoPopup::setButtonTexts(const QString& yesText, const QString& noText)
{
    ui->btnYes->setText(yesText);
    ui->btnNo->setText(noText);
}

void u_YesNoPopup::setWarningIconVisible(bool visible)
{
    ui->lblWarningIcon->setVisible(visible);
}

void u_YesNoPopup::setRichText(bool rich)
{
    ui->lblQuestion->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    resize(sizeHint());
}

void u_YesNoPopup::on_btnYes_clicked()
{
    accept();
}

void u_YesNoPopup::on_btnNo_clicked()
{
    reject();
}
