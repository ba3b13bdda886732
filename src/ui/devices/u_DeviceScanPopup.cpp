/*
 * Edits the two scan lists in a private copy of the preferences and starts scans from them. The
 * combo box selects the list that display, removal and scan work on, and refreshDisplay rebuilds
 * the widget from that list. Additions stay in the copy until sendLists next runs, on a removal or
 * in the destructor. A scan request carries a callback that closes the dialog on success.
 */
#include "ui/devices/u_DeviceScanPopup.h"

#include "ui/devices/HostInterfaceSource.h"
#include "ui/devices/HostSubnets.h"
#include "ui/devices/ScanEntryRules.h"
#include "ui/devices/u_IpAndSubnetPopup.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui_u_DeviceScanPopup.h"

#include <QDebug>
#include <QListWidgetItem>
#include <QPointer>

u_DeviceScanPopup::u_DeviceScanPopup(QWidget* parent, KelmPreferences prefs)
    : QDialog(parent)
    , ui(new Ui::u_DeviceScanPopup)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowModality(Qt::WindowModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The parameter hides the member and is empty after the move, so the code below reads
    // this->prefs.
    this->prefs = std::move(prefs);
    {
        // The first index change is refreshed below, once the lists are set.
        const QSignalBlocker blocker(ui->cmbScanType);
        // The index change would otherwise run the slot while the dialog is half set up. The
        // dialog starts on Subnet.
        ui->cmbScanType->addItem(QStringLiteral("IP"));
        ui->cmbScanType->addItem(QStringLiteral("Subnet"));
        ui->ipSubnetList->clear();
        ui->cmbScanType->setCurrentIndex(1);
    }
    if (this->prefs.scanSubnetList.isEmpty()) {
        const QStringList subnets = HostSubnets::defaultSubnets(HostInterfaceSource::instance().interfaces());
        // Goes through the same path as a typed subnet, so duplicates among the interfaces are
        // dropped.
        for (const QString& subnet : subnets)
            subnetReceived(subnet);
    }
    refreshDisplay();
}

u_DeviceScanPopup::~u_DeviceScanPopup()
{
    // Uses prefs and not the form. Whoever owns the dialog must disconnect first if the lists are
    // no longer wanted.
    sendLists();
    delete ui;
}

bool u_DeviceScanPopup::ipMode() const
{
    // Compares the visible text, so it has to stay equal to the entry added in the constructor.
    return ui->cmbScanType->currentText() == QLatin1String("IP");
}

QStringList& u_DeviceScanPopup::currentList()
{
    // Returns a reference into prefs, so a removal through it changes the stored list.
    return ipMode() ? prefs.scanIpList : prefs.scanSubnetList;
}

void u_DeviceScanPopup::sendLists()
{
    emit updatePrefs(prefs.scanIpList, prefs.scanSubnetList, eLambda());
}

void u_DeviceScanPopup::refreshDisplay()
{
    const bool ip = ipMode();
    ui->btnAdd->setText(ip ? tr("ADD IP") : tr("ADD SUBNET"));
    ui->btnBeginScan->setText(ip ? tr("SCAN IPS") : tr("SCAN SUBNETS"));
    ui->ipSubnetList->clear();
    for (const QString& entry : qAsConst(currentList())) {
        auto* item = new QListWidgetItem(entry, ui->ipSubnetList);
        item->setTextAlignment(Qt::AlignCenter);
    }
}

void u_DeviceScanPopup::setPreferences(KelmPreferences prefs)
{
    // Replaces both lists as well, including entries added here and not yet sent.
    this->prefs = std::move(prefs);
    refreshDisplay();
}

void u_DeviceScanPopup::on_cmbScanType_currentIndexChanged(QString)
{
    refreshDisplay();
}

void u_DeviceScanPopup::on_btnAdd_clicked()
{
    const bool ip = ipMode();
    auto* popup = new u_IpAndSubnetPopup(prefs, ip, this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // The slot is chosen by the mode at opening, so the reply lands in the list it was meant for.
    if (ip)
        connect(popup, &u_IpAndSubnetPopup::ipOrSubnetSubmitted, this, &u_DeviceScanPopup::ipReceived);
    else
        connect(popup, &u_IpAndSubnetPopup::ipOrSubnetSubmitted, this, &u_DeviceScanPopup::subnetReceived);
    popup->open();
}

void u_DeviceScanPopup::ipReceived(QString ip)
{
    if (prefs.scanIpList.contains(ip))
        return;
    prefs.scanIpList.append(ip);
    refreshDisplay();
}

void u_DeviceScanPopup::subnetReceived(QString subnet)
{
    if (prefs.scanSubnetList.contains(subnet))
        return;
    prefs.scanSubnetList.append(subnet);
    refreshDisplay();
}

void u_DeviceScanPopup::on_btnRemoveSelected_clicked()
{
    const QList<QListWidgetItem*> selected = ui->ipSubnetList->selectedItems();
    if (selected.isEmpty()) {
        PromptService::instance().showWarning(this, tr("Selection Error"), tr("Please select an ip/subnet to remove."));
        return;
    }
    QStringList& list = currentList();
    // Deleting an item also takes it out of the widget, so no refresh is needed. selectedItems()
    // returned its own list, which stays valid meanwhile.
    for (QListWidgetItem* item : selected) {
        list.removeAll(item->text());
        delete item;
    }
    sendLists();
}

void u_DeviceScanPopup::on_btnBeginScan_clicked()
{
    // Single addresses go out as they are; subnet prefixes are expanded to addresses first.
    const QStringList addresses = ipMode() ? prefs.scanIpList : ScanEntryRules::expandSubnets(prefs.scanSubnetList);
    QPointer<u_DeviceScanPopup> self(this);
    // The reply may come after the dialog is gone, so it holds a guarded pointer and then only
    // logs. On an error the dialog stays open for another try.
    const eLambda reply = [self](ErrorCodeString result) {
        if (!self) {
            qInfo().noquote() << "Scan reply after the scan popup closed:" << result.toString();
            return;
        }
        if (result.isOk())
            self->close();
        else
            PromptService::instance().showWarning(self, tr("Scan Begin Error"), result.toString());
    };
    emit beginDeviceScan(addresses.toVector(), reply);
}

void u_DeviceScanPopup::on_btnCancel_clicked()
{
    // Cancelling does not discard additions: the destructor still sends them.
    close();
}
