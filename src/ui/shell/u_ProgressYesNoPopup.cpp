/*
 * Asks a yes/no question, either with a countdown that ends in yes or with no time limit. Both
 * constructors share setUp(), but just the first creates the timer, so a null timer marks a popup
 * without a deadline. Ticks add up in elapsedMs until timerExpired() accepts, while the buttons
 * accept or reject directly. done() stops the timer before the base class closes the popup.
 */
#include "ui/shell/u_ProgressYesNoPopup.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_ProgressYesNoPopup.h"

#include <QDebug>
#include <QTimer>

u_ProgressYesNoPopup::u_ProgressYesNoPopup(const QString& title, const QString& text, const QString& yesText,
                                           const QString& noText, int timeoutMs, QWidget* parent)
    : Iu_Popup(KelmPreferences_1_0_3(), parent)
    , timeoutMs(timeoutMs)
    , ui(new Ui::u_ProgressYesNoPopup)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowTitle(title);
    setUp(text, yesText, noText);
    // The first tick needs the event loop, so the bar gets its maximum below before timerExpired()
    // can run.
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &u_ProgressYesNoPopup::timerExpired);
    timer->start(tickMs);
    ui->prgBar->setMaximum(timeoutMs);
    qInfo() << objectName() << ":" << text;
}

u_ProgressYesNoPopup::u_ProgressYesNoPopup(const QString& text, const QString& yesText, const QString& noText,
                                           QWidget* parent)
    : Iu_Popup(KelmPreferences_1_0_3(), parent)
    , ui(new Ui::u_ProgressYesNoPopup)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setUp(text, yesText, noText);
    qInfo() << objectName() << ":" << text;
}

u_ProgressYesNoPopup::~u_ProgressYesNoPopup()
{
    delete ui;
}

void u_ProgressYesNoPopup::setUp(const QString& text, const QString& yesText, const QString& noText)
{
    setMessage(text);
    setButtonTexts(yesText, noText);
    // Hidden at the start, so setWarningIconVisible(true) has to follow construction.
    ui->lblWarningIcon->hide();
}

void u_ProgressYesNoPopup::setMessage(const QString& text)
{
    ui->lblQuestion->setText(text);
    // A new text changes the size hint; without this a longer question would keep the old window
    // size.
    resize(sizeHint());
}

void u_ProgressYesNoPopup::setRichText(bool rich)
{
    ui->lblQuestion->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    resize(sizeHint());
}

void u_ProgressYesNoPopup::setButtonTexts(const QString& yesText, const QString& noText)
{
    ui->btnYes->setVisible(!yesText.isEmpty());
    ui->btnYes->setText(yesText);
    ui->btnNo->setText(noText);
}

void u_ProgressYesNoPopup::setWarningIconVisible(bool visible)
{
    ui->lblWarningIcon->setVisible(visible);
}

void u_ProgressYesNoPopup::done(int result)
{
    // Every way of closing ends the countdown, so no later tick answers again.
    if (timer)
        timer->stop();
    Iu_Popup::done(result);
}

void u_ProgressYesNoPopup::on_btnYes_clicked()
{
    accept();
}

void u_ProgressYesNoPopup::on_btnNo_clicked()
{
    reject();
}

void u_ProgressYesNoPopup::timerExpired()
{
    // Counts ticks, not clock time, so late ticks lengthen the wait. With timeoutMs 25 the sums
    // are 10, 20 and 30, and the third tick accepts.
    elapsedMs += tickMs;
    ui->prgBar->setValue(elapsedMs);
    if (elapsedMs < timeoutMs)
        return;
    accept();
}
