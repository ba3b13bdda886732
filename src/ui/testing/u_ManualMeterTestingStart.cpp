#include "ui/testing/u_ManualMeterTesting.h"

// Starting tests and sequences, the location code and the output buttons.

void u_ManualMeterTesting::on_btnSetDevice_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_btnSeqVoltage_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_btnSeqLoad_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_btnSeqPulseAlign_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_btnStartSeq_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_btnDrvVoltage_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_btnDrvLoad_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_btnDrvPulseAlign_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_btnStartTest_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_txtLocID_textChanged(const QString& arg1)
{
    Q_UNUSED(arg1);
    // PLACEHOLDER: replaced by this file's owner
}

