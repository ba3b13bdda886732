#pragma once

#include "I_Popup.h"
#include "SeqResultStruct.h"

#include <QList>

namespace Ui {
class u_PortResultsPicker;
}

namespace tarnwick {

class TarnwickPrompts;

// Lists the sequence results of one charger port with their test counts and
// returns the one the user picks.
class u_PortResultsPicker : public I_Popup
{
    Q_OBJECT

public:
    using SeqResultStruct = tarnwick::SeqResultStruct;

    u_PortResultsPicker(const QString& chargerSerial, const QString& portName, bool excludeErrorTests, QWidget* parent);
    ~u_PortResultsPicker() override;

    SeqResultStruct getLatestSequenceResult();
    SeqResultStruct getSeqResultTest(int64_t key, const QString& sequenceName, const QString& startTime);
    void initialize();
    bool selectResultByKey(int64_t key);
    QString readFileText(const QString& path);
    void setPrompts(TarnwickPrompts* prompts);

    SeqResultStruct selectedResult;

private slots:
    void on_btnUse_clicked();
    void on_btnCancel_clicked();
    void on_tblPortResults_cellDoubleClicked(int row, int column);

private:
    Ui::u_PortResultsPicker* ui;
    QString chargerSerial;
    QString portName;
    bool excludeErrorTests;
    QString resultKeysQuery;
    QString countsQuery;
    QList<SeqResultStruct> results;
    int64_t preselectKey = 0;
    TarnwickPrompts* prompts;
};

} // namespace tarnwick
