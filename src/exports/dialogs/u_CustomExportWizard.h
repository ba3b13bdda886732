#pragma once

#include "records/KeyValues.h"
#include "ui/shell/Iu_Popup.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace Ui {
class u_CustomExportWizard;
}
class PageFileAccess;

// Runs one saved custom export on the records selected in a table and
// writes its file; a dialog runs at most one export. The export reads the
// user's file on the window's thread: it starts once a look off that thread
// found the file readable, and says that it waits while another program
// holds it.
class u_CustomExportWizard : public Iu_Popup
{
    Q_OBJECT

public:
    u_CustomExportWizard(int target, const KeyValueArray& selectedRecords, const KelmPreferences& preferences,
                         QWidget* parent);
    ~u_CustomExportWizard() override;

    void appendProgress(const QString& text, bool isError);
    // Asks for the "Custom:" values of the file name; empty when cancelled.
    QMap<QString, QString> getCustomFileNameValues(const QStringList& names);

private slots:
    void on_btnExport_clicked();
    void on_lblCEInfo_linkActivated(const QString& link);
    void on_btnCancel_clicked();

private:
    void runExport();

    Ui::u_CustomExportWizard* ui;
    QPointer<PageFileAccess> look;
    bool saidWait = false;
    KeyValueArray selectedRecords;
    int target;
    QString outputFilePath;
};
