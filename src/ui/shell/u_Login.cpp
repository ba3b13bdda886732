#include "ui/shell/u_Login.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/OperatorLogin.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/ShellResources.h"

#include "ui_u_Login.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
const QRegularExpression& namePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9 ]+$"));
    return pattern;
}
} // namespace

u_Login::u_Login(const QString& userName, const QString& versionText, QWidget* parent)
    : QDialog(parent),
      ui(new Ui::u_Login)
{
    ShellResources::init();
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ui->txtUserName->setValidator(new QRegularExpressionValidator(namePattern(), this));
    // The saved name is shown as it is, even where the pattern would refuse it.
    ui->txtUserName->setText(userName);
    ui->lblSwVersion->setTextFormat(Qt::PlainText);
    ui->lblSwVersion->setText(versionText);
}

u_Login::~u_Login()
{
    delete ui;
}

QString u_Login::getUserName() const
{
    return ui->txtUserName->text().trimmed();
}

void u_Login::on_btnExit_clicked()
{
    reject();
}

void u_Login::on_btnLogin_clicked()
{
    const char* refusal = OperatorLogin::nameRefusal(getUserName());
    if (!refusal) {
        accept();
        return;
    }
    const QString text = tr(refusal);
    qWarning().noquote() << Q_FUNC_INFO << text;
    PromptService::instance().showWarning(this, tr("Login"), text);
}

void u_Login::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        on_btnLogin_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void u_Login::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        dragging = true;
        pressPos = event->pos();
    }
    QDialog::mousePressEvent(event);
}

void u_Login::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging)
        move(mapToParent(event->pos() - pressPos));
    QDialog::mouseMoveEvent(event);
}

void u_Login::mouseReleaseEvent(QMouseEvent* event)
{
    dragging = false;
    pressPos = QPoint();
    QDialog::mouseReleaseEvent(event);
}
