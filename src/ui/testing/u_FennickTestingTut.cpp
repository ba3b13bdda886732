#include "ui/testing/u_FennickTesting.h"

#include "ui_u_FennickTesting.h"

// Transformer under test, collected measurements and their saving.

void u_FennickTesting::setupTutFields() {}

void u_FennickTesting::refreshSerialCompleters() {}

void u_FennickTesting::showCt(const Ct& ct)
{
    Q_UNUSED(ct);
}

void u_FennickTesting::showVt(const Vt& vt)
{
    Q_UNUSED(vt);
}

void u_FennickTesting::setCtFieldsEnabled(bool enabled)
{
    Q_UNUSED(enabled);
}

void u_FennickTesting::setVtFieldsEnabled(bool enabled)
{
    Q_UNUSED(enabled);
}

Ct u_FennickTesting::ctFromForm(bool newKey)
{
    Q_UNUSED(newKey);
    return Ct();
}

Vt u_FennickTesting::vtFromForm(bool newKey)
{
    Q_UNUSED(newKey);
    return Vt();
}

void u_FennickTesting::checkTut(const FennickDeviceInfo& next)
{
    Q_UNUSED(next);
}

void u_FennickTesting::collectMeasurement(const FennickDeviceInfo& next)
{
    Q_UNUSED(next);
}

void u_FennickTesting::rebuildResultsTable() {}

void u_FennickTesting::renderPhaseColumn() {}

bool u_FennickTesting::saveCtSession()
{
    return false;
}

bool u_FennickTesting::saveVtSession()
{
    return false;
}

void u_FennickTesting::on_btnEditCT_clicked() {}

void u_FennickTesting::on_btnEditVT_clicked() {}

void u_FennickTesting::on_txtCTSN_textEdited(const QString& text)
{
    Q_UNUSED(text);
}

void u_FennickTesting::on_txtVTSN_textEdited(const QString& text)
{
    Q_UNUSED(text);
}

void u_FennickTesting::on_btnClearResults_clicked() {}

void u_FennickTesting::on_btnSaveResults_clicked() {}

void u_FennickTesting::on_cmbCtRatio_activated(int index)
{
    Q_UNUSED(index);
}

void u_FennickTesting::on_cmbVtRatio_activated(int index)
{
    Q_UNUSED(index);
}
