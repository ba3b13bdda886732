#include "ui/testing/u_ManualMeterTesting.h"

// Sockets, the meter editor, saving the meter and the sequence and results buttons.

void u_ManualMeterTesting::on_btnEditMeter_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::grpSocketX_clicked(int32_t index)
{
    Q_UNUSED(index);
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_btnEditSeq_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_btnNewSeq_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

void u_ManualMeterTesting::on_btnViewResults_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

