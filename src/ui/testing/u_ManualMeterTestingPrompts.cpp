/*
 * Lets the operator answer questions that the board raises. updatePromptPopup blinks and shows the
 * input button while a device's info asks for an answer, and clicking it opens the one
 * DevicePrompt, which devicePrompt makes on first use. The prompt reads the board from m_devInfo
 * through a callback and hands the answer to sendPromptAnswer, which turns it into the main window
 * signal for its kind.
 */
#include "ui/testing/u_ManualMeterTesting.h"

#include "ui/shell/u_MainWindow.h"
#include "ui/testing/DeviceHeaderRules.h"
#include "ui_u_ManualMeterTesting.h"

#include <QDebug>

// The board's prompts and their answers.

void u_ManualMeterTesting::on_btnUnitInput_clicked()
{
    DevicePrompt* prompt = devicePrompt();
    // Closed before the state is checked, so a popup left open goes away even when the state is
    // out of range and nothing new opens.
    prompt->close();
    const qint32 state = m_devInfo.status.userInputState;
    if (state < VorelStatus::WaitNone || state > VorelStatus::WaitForString) {
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Unsupported user input state: %1").arg(state);
        return;
    }
    prompt->open(getKelmPreferences());
}

void u_ManualMeterTesting::updatePromptPopup(const VorelDeviceInfo& info)
{
    if (m_devicePrompt)
        m_devicePrompt->follow({info.id, DevicePromptRequest::fromVorel(info.status, info.isConnected)});
    if (DeviceHeaderRules::needsUserInput(info)) {
        // Starting a running QTimer restarts its interval, so without this check updates arriving
        // faster than the interval would keep the button from blinking.
        if (!m_unitInputBlinkTimer.isActive())
            m_unitInputBlinkTimer.start();
        ui->btnUnitInput->show();
    } else {
        m_unitInputBlinkTimer.stop();
        ui->btnUnitInput->hide();
    }
}

DevicePrompt* u_ManualMeterTesting::devicePrompt()
{
    if (!m_devicePrompt) {
        m_devicePrompt = new DevicePrompt(
            this,
            [this]() {
                // Read when the prompt calls, not when it is built, so it sees the board of that
                // moment.
                return DevicePrompt::Board{m_devInfo.id,
                                           DevicePromptRequest::fromVorel(m_devInfo.status, m_devInfo.isConnected)};
            },
            [this](const DeviceId& devId, const DevicePrompt::Answer& answer) { sendPromptAnswer(devId, answer); });
        // The board is offered again only when a later status still asks.
        connect(m_devicePrompt, &DevicePrompt::finished, this,
                [this]() { m_devInfo.status.userInputState = VorelStatus::WaitNone; });
    }
    return m_devicePrompt;
}

void u_ManualMeterTesting::sendPromptAnswer(const DeviceId& devId, const DevicePrompt::Answer& answer)
{
    if (!mainWindow)
        return;
    using Kind = DevicePromptRequest::Kind;
    // Nothing is shown for an answer's outcome.
    const eLambda none;
    switch (answer.kind) {
    case Kind::Info:
        emit mainWindow->vorelInfoReply(devId, none);
        break;
    case Kind::Error:
        emit mainWindow->vorelErrorReply(devId, none);
        break;
    case Kind::YesNo:
        emit mainWindow->vorelBoolReply(answer.yes, devId, none);
        break;
    case Kind::IntValue:
        emit mainWindow->vorelIntReply(answer.value.toInt(), devId, none);
        break;
    case Kind::DoubleValue:
        emit mainWindow->vorelDoubleReply(answer.value.toDouble(), devId, none);
        break;
    case Kind::TextValue:
        emit mainWindow->vorelStringReply(answer.value.toString(), devId, none);
        break;
    case Kind::MeterReadings:
        // All six readings go out or none: a list of five, for instance, sends nothing, as r.at(5)
        // would be out of range.
        if (answer.readings.size() == 6) {
            const QVector<double>& r = answer.readings;
            emit mainWindow->vorelMeterReadingsReply(r.at(0), r.at(1), r.at(2), r.at(3), r.at(4), r.at(5), devId,
                                                     none);
        }
        break;
    default:
        break;
    }
}
