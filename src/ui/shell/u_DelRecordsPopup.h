#pragma once

#include "ui/shell/Iu_Popup.h"

class QStandardItemModel;

namespace Ui {
class u_DelRecordsPopup;
}

// A read-only view of the deleted records of one kind (sites, sequences or
// site test results), chosen in a combo box. Changes nothing in the
// database; deletes itself when closed.
class u_DelRecordsPopup : public Iu_Popup
{
    Q_OBJECT

public:
    u_DelRecordsPopup(const KelmPreferences& prefs, QWidget* parent);
    ~u_DelRecordsPopup() override;

signals:
    // Which table a restored record belongs to; nothing restores yet.
    void recordRestored(QString table);

private slots:
    void on_cmbItem_currentTextChanged(const QString& arg1);
    void on_tblTable_customContextMenuRequested(const QPoint& pos);

private:
    Ui::u_DelRecordsPopup* ui;
    QStandardItemModel* table;
};
