#pragma once

#include "EvseCharger.h"
#include "EvseTestResult.h"
#include "I_Popup.h"
#include "SeqResultStruct.h"
#include "Settings.h"

#include <QList>
#include <QVector>

class QLabel;

namespace Ui {
class u_MeasCanEvseInspectionReportPicker;
}

namespace tarnwick {

class TarnwickPrompts;
class u_PortResultsPicker;

// Lists the charger's ports, one chosen sequence result each, and writes
// the inspection worksheet from them.
class u_MeasCanEvseInspectionReportPicker : public I_Popup
{
    Q_OBJECT

public:
    static const QString templatePath;

    // The labels of one port row, by grid column.
    struct PortRow
    {
        QList<QLabel*> labels;
    };

    u_MeasCanEvseInspectionReportPicker(const QString& settingsPath, const EvseCharger& charger,
                                        const QString& hostExportPath, QWidget* parent);
    ~u_MeasCanEvseInspectionReportPicker() override;

    void setPortsInfo(const QVector<EvsePort>& ports);
    bool hasResult(int32_t port, const QString& testType);
    QVector<EvseTestResult> getEvseTestResultFromKey(int64_t seqResKey, const QString& testType, int32_t resCount);
    QString cellLocRowOffset(const QString& cell, int32_t rows);
    Settings readSettings(const QString& path);
    void clearPortRow(int port);
    void setPortResult(int port, const SeqResultStruct& result);

    // Message boxes; the real ones unless a test puts its own in.
    void setPrompts(TarnwickPrompts* prompts);
    // The worksheet written by the last generation, empty before.
    QString outputFile() const { return lastOutputFile; }

private slots:
    void on_btnUseLatest_clicked();
    void on_btnGenerate_clicked();
    void on_btnSettings_clicked();

private:
    void choosePortResult(int port, const EvsePort& evsePort);
    // A port results picker whose texts and queries travel this dialog's signals.
    u_PortResultsPicker* makeResultsPicker(const EvsePort& evsePort);
    QLabel* addPortLabel(const QString& text, int row, int column);
    void setBusy(bool busy);
    bool generate();

    Ui::u_MeasCanEvseInspectionReportPicker* ui;
    QList<PortRow> portRows;
    EvseCharger charger;
    Settings settings;
    QString settingsPath;
    QString hostExportPath;
    TarnwickPrompts* prompts;
    QString lastOutputFile;
};

} // namespace tarnwick
