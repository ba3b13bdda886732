#include "ui/devices/u_IpAndSubnetPopup.h"

#include "ui/devices/ScanEntryRules.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui_u_IpAndSubnetPopup.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

u_IpAndSubnetPopup::u_IpAndSubnetPopup(KelmPreferences prefs, bool ipMode, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::u_IpAndSubnetPopup)
    , prefs(std::move(prefs))
    , ipMode(ipMode)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowModality(Qt::WindowModal);
    if (ipMode) {
        setWindowTitle(tr("Add IP Address to scan"));
        ui->lblInstruction->setText(tr("Enter IP Address"));
        ui->txtIpOrSubnet->setPlaceholderText(QStringLiteral("192.168.1.123"));
    } else {
        setWindowTitle(tr("Add Subnet to scan"));
        ui->lblInstruction->setText(tr("Enter Subnet"));
        ui->txtIpOrSubnet->setPlaceholderText(QStringLiteral("192.168.200"));
    }
    const QString pattern = ipMode ? ScanEntryRules::ipPattern() : ScanEntryRules::subnetPattern();
    ui->txtIpOrSubnet->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    ui->btnAdd->setEnabled(false);
}

u_IpAndSubnetPopup::~u_IpAndSubnetPopup()
{
    delete ui;
}

void u_IpAndSubnetPopup::on_txtIpOrSubnet_textChanged(QString text)
{
    ui->btnAdd->setEnabled(!text.isEmpty());
}

void u_IpAndSubnetPopup::on_btnAdd_clicked()
{
    const QString entry = ui->txtIpOrSubnet->text();
    const QString quoted = entry + QChar(0x201D);
    if (ipMode) {
        const QString title = tr("Ip Error");
        if (!ScanEntryRules::isValidIp(entry))
            PromptService::instance().showWarning(this, title,
                                                  tr("Failed to add invalid ip address: \u201C") + quoted);
        else if (prefs.scanIpList.contains(entry))
            PromptService::instance().showWarning(this, title,
                                                  entry + tr(" is already on the list to be scanned."));
        else
            emit ipOrSubnetSubmitted(entry);
    } else {
        const QString title = tr("Subnet Error");
        if (!ScanEntryRules::isValidSubnet(entry))
            PromptService::instance().showWarning(this, title, tr("Failed to add invalid subnet: \u201C") + quoted);
        else if (prefs.scanSubnetList.contains(entry))
            PromptService::instance().showWarning(this, title,
                                                  entry + tr(" is already in the list to be scanned."));
        else
            emit ipOrSubnetSubmitted(entry);
    }
    accept();
}

void u_IpAndSubnetPopup::on_btnCancel_clicked()
{
    reject();
}
