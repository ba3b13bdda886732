#pragma once

#include "import/DallixDataImporter.h"
#include "import/FennickDataImporter.h"
#include "import/TrennicDataImporter.h"
#include "import/VorelDataImporter.h"
#include "ui/shell/Iu_Widget.h"

#include <QString>
#include <QStringList>

namespace Ui {
class u_DbImport;
}
class u_CustomTableWidget;
class u_MainWindow;

// The page that loads inventory records from a CSV file: choose a kind and
// a file, check the preview and the defaulted columns, then save.
class u_DbImport : public Iu_Widget
{
    Q_OBJECT

public:
    explicit u_DbImport(u_MainWindow* parent);
    ~u_DbImport() override;

    static void registerPage();

    void userPrefUpdated(const KelmPreferences& prefs) override;

    u_CustomTableWidget* previewTable() const { return importTable; }

private slots:
    void on_btnSelectFileToImport_clicked();
    void on_btnHelp_clicked();
    void on_btnGenerateTemplate_clicked();
    void on_btnSave_clicked();
    void on_cmbItemToImport_currentTextChanged(QString arg1);

private:
    void setupImportTable();
    // Parses the file with a fresh importer of the kind; shows the preview.
    void parseFile(const QString& kind, const QString& path);

    Ui::u_DbImport* ui;
    u_CustomTableWidget* importTable = nullptr;
    VorelDataImporter vorelImporter;
    FennickDataImporter fennickImporter{true};
    TrennicDataImporter trennicImporter;
    DallixDataImporter dallixImporter;
    QStringList columnCaptions;
};
