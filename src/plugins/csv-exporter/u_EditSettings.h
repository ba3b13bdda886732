#pragma once

#include "plugins/csv-exporter/ExporterSettings.h"

#include <QDialog>
#include <QMap>
#include <QString>

#include <memory>

namespace Ui {
class u_EditSettings;
}
namespace pellory {
class PelloryPrompts;
}

// The exporter's settings dialog: export folder, file-name format with its
// placeholders, and the SFTP upload. It checks the input before it closes
// with acceptance; settings() then gives the record.
class u_EditSettings : public QDialog
{
    Q_OBJECT

public:
    u_EditSettings(const pellory::ExporterSettings& settings, const QMap<QString, QString>& placeholders,
                   pellory::PelloryPrompts& prompts, QWidget* parent = nullptr);
    ~u_EditSettings() override;

    pellory::ExporterSettings settings() const;
    bool validate();
    // Empty when the format is acceptable.
    QString checkFileFormat(const QString& format) const;
    static bool hasNoInvalidCharacters(const QString& text);
    static bool isWordText(const QString& text);

private slots:
    void on_btnTest_clicked();
    void on_btnBrowse_clicked();
    void on_btnCancel_clicked();
    void on_btnSave_clicked();
    void on_lblFNParams_linkActivated(QString link);

private:
    bool refuse(const QString& message);

    std::unique_ptr<Ui::u_EditSettings> ui;
    QMap<QString, QString> placeholders;
    pellory::ExporterSettings record;
    pellory::PelloryPrompts& prompts;
};
