/*
 * Shows a message whose popup grows with its wrapped text; the constructor and setRichText both
 * resize to sizeHint after setting the label.
 */
#include "ui/shell/u_MessagePopup.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/LongWords.h"
#include "ui_u_MessagePopup.h"

u_MessagePopup::u_MessagePopup(const QString& text, QWidget* parent)
    : u_MessagePopup(QString(), text, parent)
{
}

u_MessagePopup::u_MessagePopup(const QString& title, const QString& text, QWidget* parent)
    : Iu_Popup(KelmPreferences_1_0_3(), parent)
    , ui(new Ui::u_MessagePopup)
    , message(text)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowTitle(title);
    ui->lblMessage->setText(LongWords::breakable(text));
    scrollTextWithin(ui->scrMessage, ui->lblMessage);
    resize(sizeHint());
}

u_MessagePopup::~u_MessagePopup()
{
    delete ui;
}

void u_MessagePopup::setRichText(bool rich)
{
    // The label may hold a copy with break points added, so switching formats starts again from
    // message, the text as it was given.
    ui->lblMessage->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    // Break points would land inside the markup.
    ui->lblMessage->setText(rich ? message : LongWords::breakable(message));
    resize(sizeHint());
}

QSize u_MessagePopup::sizeHint() const
{
    // The wrapped message needs its height at the width the popup gets.
    QSize size = Iu_Popup::sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize());
    // The width is settled first because the height depends on it. heightForWidth() gives -1 when
    // the layout has no such rule, and qMax then keeps the plain hint.
    size.setHeight(qMax(size.height(), heightForWidth(size.width())));
    return size;
}

void u_MessagePopup::on_btnOk_clicked()
{
    accept();
}
