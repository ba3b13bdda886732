#pragma once

#include "app/KelmPreferences_1_0_3.h"

#include <QDialog>

namespace Ui {
class u_IpAndSubnetPopup;
}

// Entry of one IPv4 address (IP mode) or one three-part subnet prefix for
// the scan lists. A valid entry not yet listed is handed over with
// ipOrSubnetSubmitted; every ADD closes the dialog.
class u_IpAndSubnetPopup : public QDialog
{
    Q_OBJECT

public:
    u_IpAndSubnetPopup(KelmPreferences prefs, bool ipMode, QWidget* parent);
    ~u_IpAndSubnetPopup() override;

signals:
    void ipOrSubnetSubmitted(QString ipOrSubnet);

private slots:
    void on_btnAdd_clicked();
    void on_btnCancel_clicked();
    void on_txtIpOrSubnet_textChanged(QString text);

private:
    Ui::u_IpAndSubnetPopup* ui;
    KelmPreferences prefs;
    bool ipMode;
};
