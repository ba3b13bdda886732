#pragma once

#include "core/ErrorCodeString.h"
#include "records/EvsePort.h"
#include "ui/shell/Iu_Popup.h"

#include <QIcon>
#include <QStringList>

namespace Ui {
class u_EditEvsePortPopup;
}

// The name and connector type of one port of a charger. Stores nothing:
// after Accepted the caller reads `port`.
class u_EditEvsePortPopup : public Iu_Popup
{
    Q_OBJECT

public:
    u_EditEvsePortPopup(KelmPreferences preferences, EvsePort port, QStringList existingPortNames, QWidget* parent);
    ~u_EditEvsePortPopup() override;

    ErrorCodeString validatePort(const EvsePort& p) const;

    // The port given, and after Accepted the one entered (key and index 0).
    EvsePort port;

private slots:
    void on_btnSave_clicked();
    void on_btnCancel_clicked();
    void on_txtPortID_textChanged();

private:
    EvsePort portFromFields() const;

    Ui::u_EditEvsePortPopup* ui;
    QStringList existingPortNames;
    QIcon invalidIcon;
};
