// Set-up, runs and prompts of the Ombrel3 testing page.
#include "ui/testing/u_Ombrel3Testing.h"

#include "records/CtRatio.h"
#include "ui/shell/u_MainWindow.h"
#include "ui_u_Ombrel3Testing.h"

#include <QDebug>
#include <QDialog>

void u_Ombrel3Testing::setSelectedDevice(const DeviceId& id)
{
    const QMap<DeviceId, Ombrel3DeviceInfo>& sets = getKelmStatus().ombrel3Devices;
    const auto found = sets.constFind(id);
    m_devInfo = found != sets.constEnd() ? found.value() : Ombrel3DeviceInfo();
    refreshPage();
}

void u_Ombrel3Testing::on_btnManual_clicked()
{
    ui->stkManualSeq->setCurrentWidget(ui->pgManual);
    ui->btnManual->setChecked(true);
    ui->btnSequence->setChecked(false);
}

void u_Ombrel3Testing::on_btnSequence_clicked()
{
    ui->stkManualSeq->setCurrentWidget(ui->pgSequence);
    ui->btnSequence->setChecked(true);
    ui->btnManual->setChecked(false);
}

void u_Ombrel3Testing::on_btnSetDevice_clicked() {}

void u_Ombrel3Testing::on_btnUnitInput_clicked() {}

void u_Ombrel3Testing::on_cmbSequence_activated(QString)
{
    const bool current = ui->cmbSequence->currentIndex() >= 0;
    ui->btnStartSeq->setEnabled(current);
    ui->btnEditSeq->setEnabled(current && !isRunning(m_devInfo));
}

void u_Ombrel3Testing::on_btnNewSeq_clicked() {}

void u_Ombrel3Testing::on_btnEditSeq_clicked() {}

void u_Ombrel3Testing::on_btnStartSeq_clicked() {}

void u_Ombrel3Testing::on_btnStartTest_clicked() {}

void u_Ombrel3Testing::on_cmbLoadType_currentIndexChanged(QString arg1)
{
    if (ui->cmbLoadType->currentIndex() < 0)
        return;
    if (arg1 == QLatin1String("FL") || arg1 == QLatin1String("LL") || arg1 == QLatin1String("RF")) {
        ui->lblSecTestCurrent->hide();
        ui->spnTestCurrent->hide();
    } else if (arg1 == QLatin1String("Amps")) {
        ui->lblSecTestCurrent->show();
        ui->spnTestCurrent->show();
        ui->spnTestCurrent->setSuffix(QStringLiteral("A"));
        ui->spnTestCurrent->setMinimum(0.025);
        ui->spnTestCurrent->setMaximum(20);
        ui->spnTestCurrent->setDecimals(3);
        ui->spnTestCurrent->setSingleStep(0.01);
        ui->spnTestCurrent->setValue(2.5);
    } else if (arg1 == QLatin1String("%FS")) {
        ui->lblSecTestCurrent->show();
        ui->spnTestCurrent->show();
        ui->spnTestCurrent->setSuffix(QStringLiteral("%"));
        ui->spnTestCurrent->setMinimum(0.5);
        ui->spnTestCurrent->setMaximum(400);
        ui->spnTestCurrent->setDecimals(2);
        ui->spnTestCurrent->setSingleStep(0.1);
        ui->spnTestCurrent->setValue(50);
    } else {
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Unsupported load type: ") + arg1;
    }
}

void u_Ombrel3Testing::on_cmbTestType_currentIndexChanged(QString)
{
    if (ui->cmbTestType->currentIndex() < 0)
        return;
    const bool demag = ui->cmbTestType->currentData().toInt() == 23;
    for (QWidget* w : {static_cast<QWidget*>(ui->lblTestBurden), static_cast<QWidget*>(ui->cmbTestBurden),
                       static_cast<QWidget*>(ui->lblLoadType), static_cast<QWidget*>(ui->cmbLoadType),
                       static_cast<QWidget*>(ui->lblSecTestCurrent), static_cast<QWidget*>(ui->spnTestCurrent)})
        w->setVisible(!demag);
    if (!demag)
        on_cmbLoadType_currentIndexChanged(ui->cmbLoadType->currentText());
}

void u_Ombrel3Testing::tutCheckToggled(int row, bool checked)
{
    if (checked) {
        if (row == 4) {
            for (int other = 0; other < 4; ++other) {
                if (m_chkTut[other]->isChecked())
                    m_chkTut[other]->setChecked(false);
            }
        } else if (m_chkTut[4]->isChecked()) {
            m_chkTut[4]->setChecked(false);
        }
    }
    updateTutRow(row);
}

void u_Ombrel3Testing::serialTextChanged(int, const QString&) {}

void u_Ombrel3Testing::serialCompletionHighlighted(int, const QString&) {}

void u_Ombrel3Testing::updateTutRow(int row)
{
    const bool checked = m_chkTut[row]->isChecked();
    m_grpContainerTut[row]->setEnabled(checked);
    if (!checked)
        return;
    const QString serial = m_txtSerialTut[row]->text().trimmed();
    if (!serial.isEmpty()) {
        const bool unsaved = db.getCt(serial).recordKey == 0;
        m_txtSerialTut[row]->setEnabled(true);
        m_cmbMaxBurdenTut[row]->setEnabled(unsaved);
        m_cmbAccClassTut[row]->setEnabled(unsaved);
        m_spnRFTut[row]->setEnabled(unsaved);
        return;
    }
    if (m_cmbMaxBurdenTut[row]->currentIndex() == 0)
        m_cmbMaxBurdenTut[row]->setCurrentText(QStringLiteral("B-0.1"));
    if (m_cmbAccClassTut[row]->currentIndex() == 0)
        m_cmbAccClassTut[row]->setCurrentText(QStringLiteral("1.2"));
    if (m_spnRFTut[row]->value() == m_spnRFTut[row]->minimum())
        m_spnRFTut[row]->setValue(1);
    m_lblTapTut[row]->setText(QStringLiteral("1"));
}

void u_Ombrel3Testing::applyTutSerial(int) {}

void u_Ombrel3Testing::applyTestRatio(const Complex&) {}

void u_Ombrel3Testing::setActiveTutInfo(int32_t tutIndex, const Ct& ct, Complex testRatio)
{
    if (tutIndex < 0 || tutIndex > 4) {
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("TutIndex out of range: %1").arg(tutIndex);
        return;
    }
    int position = -1;
    if (!ct.ctRatios.isEmpty() && ct.ctRatios.first().priNoml != 0.0)
        position = ct.findRatioIndex(testRatio.real, testRatio.imag);
    const bool hasRatio = position >= 0;
    const CtRatio ratio = hasRatio ? ct.ctRatios.at(position) : CtRatio();

    m_txtSerialTut[tutIndex]->setText(ct.ctSerial);
    m_lblTapTut[tutIndex]->setText(hasRatio ? QString::number(position + 1) : QStringLiteral("--"));
    m_cmbMaxBurdenTut[tutIndex]->setCurrentText(hasRatio ? ratio.maxBurdenClass : QStringLiteral("--"));
    m_cmbAccClassTut[tutIndex]->setCurrentText(hasRatio ? ratio.accClass : QStringLiteral("--"));
    if (hasRatio)
        m_spnRFTut[tutIndex]->setValue(ratio.ratingFactor);
    else
        m_spnRFTut[tutIndex]->setValue(m_chkTut[tutIndex]->isChecked() ? CtRatio().ratingFactor : 0.0);

    const bool unsaved = ct.recordKey == 0;
    m_txtSerialTut[tutIndex]->setEnabled(true);
    m_cmbMaxBurdenTut[tutIndex]->setEnabled(unsaved);
    m_cmbAccClassTut[tutIndex]->setEnabled(unsaved);
    m_spnRFTut[tutIndex]->setEnabled(unsaved);

    if (unsaved || hasRatio) {
        m_lblStatTut[tutIndex]->clear();
    } else {
        m_lblStatTut[tutIndex]->setText(QStringLiteral(
            "<span style=\"color:red;text-align:center;font-size:9pt;\">NO TAP<br/>SUPPORT</span>"));
        m_spnRFTut[tutIndex]->setValue(0.0);
    }
}

void u_Ombrel3Testing::editTut(QPushButton*) {}

JArray<Ct, 5> u_Ombrel3Testing::collectCtInfos()
{
    return JArray<Ct, 5>();
}

ErrorCodeString u_Ombrel3Testing::validateTuts(const JArray<Ct, 5>&)
{
    return ErrorCodeString(4, tr("Please select at least one TUT to test"));
}

double u_Ombrel3Testing::getManualTestSecCurrent()
{
    const QString load = ui->cmbLoadType->currentText();
    if (load == QLatin1String("FL") || load == QLatin1String("LL") || load == QLatin1String("RF"))
        return ui->cmbLoadType->currentData().toDouble();
    if (load == QLatin1String("Amps"))
        return ui->spnTestCurrent->value();
    if (load == QLatin1String("%FS"))
        return ui->spnTestCurrent->value() / -100.0;
    qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Unsupported load type: ") + load;
    return 0.0;
}

void u_Ombrel3Testing::reloadSequenceList(const QString&) {}

void u_Ombrel3Testing::sendCtInfosAndStart(const JArray<Ct, 5>&, const Sequence&, const QString&) {}

void u_Ombrel3Testing::cancelRun(const QString&) {}

bool u_Ombrel3Testing::deviceUsable() const
{
    return !m_devInfo.id.deviceSerial.isEmpty() && m_devInfo.isConnected;
}

void u_Ombrel3Testing::dropUnitInputPopup()
{
    if (m_unitInputPopup)
        m_unitInputPopup->deleteLater();
    m_unitInputPopup = nullptr;
}
