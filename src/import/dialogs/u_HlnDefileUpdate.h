#pragma once

#include "database/DatabaseHandle.h"
#include "ui/shell/Iu_Popup.h"

#include <QString>

namespace Ui {
class u_HlnDefileUpdate;
}

// "Update Default HLN Codes": replaces the digit 1-2 or the digit 3 default
// meter-code table by a CSV file or Excel workbook of the utility's.
class u_HlnDefileUpdate : public Iu_Popup
{
    Q_OBJECT

public:
    u_HlnDefileUpdate(const KelmPreferences_1_0_3& prefs, QWidget* parent);
    ~u_HlnDefileUpdate() override;

    const QString& chosenFile() const { return filePath; }

private slots:
    void on_btnOpen_HLN_clicked();
    void on_btnUpdate_HLN_clicked();

private:
    Ui::u_HlnDefileUpdate* ui;
    DatabaseHandle importDb;
    QString filePath;
};
