#include "ui/testing/u_ManualMeterTesting.h"

// The board's prompts and their answers.

void u_ManualMeterTesting::on_btnUnitInput_clicked()
{
    // PLACEHOLDER: replaced by this file's owner
}

