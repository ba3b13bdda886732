#include "ui/shell/u_PulseAlign.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DialogResources.h"
#include "ui_u_PulseAlign.h"

#include <QFile>
#include <QTimer>

namespace {
QString pulseAlignStyleSheet()
{
    QFile file(QStringLiteral(":/resources/styles/pulseAlign.qss"));
    const QString own = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    return own + CommonStyleSheet::text();
}
} // namespace

u_PulseAlign::u_PulseAlign(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_PulseAlign)
    , timer(new QTimer(this))
{
    DialogResources::init();
    ui->setupUi(this);
    setStyleSheet(pulseAlignStyleSheet());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    timer->setSingleShot(true);
    timer->setInterval(FlashMs);
    connect(timer, &QTimer::timeout, this, [this] { setLamp(QStringLiteral("pulseCircleGray")); });
}

u_PulseAlign::~u_PulseAlign()
{
    delete ui;
}

void u_PulseAlign::setPulseCount(int pCount)
{
    if (!count.update(pCount))
        return;
    setLamp(QStringLiteral("pulseCircleGreen"));
    timer->start();
    ui->spBxPulseCount->setValue(count.shown());
}

void u_PulseAlign::setLamp(const QString& keyword)
{
    ui->lblPulseCircle->setStyleSheet(keyword);
}

void u_PulseAlign::on_btnOK_clicked()
{
    close();
}
