// The test set's questions and their answers. An answer goes to the test
// set the popup was opened for, and only while the page still shows it
// asking the same question; otherwise it is dropped.
#include "ui/testing/u_Ombrel3Testing.h"

#include "ui/shell/u_MainWindow.h"
#include "ui/testing/DevicePrompt.h"
#include "ui_u_Ombrel3Testing.h"

#include <QDebug>
#include <QDialog>

namespace {

DevicePromptRequest askedBy(const Ombrel3DeviceInfo& info)
{
    if (info.id.isBlank())
        return DevicePromptRequest();
    return DevicePromptRequest::fromStatus(DevicePromptRequest::Family::Ombrel3, info.status);
}

} // namespace

DevicePrompt* u_Ombrel3Testing::devicePrompt()
{
    if (m_devicePrompt)
        return m_devicePrompt;
    const QPointer<u_MainWindow> window(mainWindow);
    m_devicePrompt = new DevicePrompt(
        this, [this]() { return DevicePrompt::Board{m_devInfo.id, askedBy(m_devInfo)}; },
        [window](const DeviceId& devId, const DevicePrompt::Answer& answer) {
            if (!window)
                return;
            using Kind = DevicePromptRequest::Kind;
            // Nothing comes back for an answer.
            const eLambda none;
            switch (answer.kind) {
            case Kind::Info:
                emit window->ombrel3InfoReply(devId, none);
                break;
            case Kind::Error:
                emit window->ombrel3ErrorReply(devId, none);
                break;
            case Kind::YesNo:
                emit window->ombrel3BoolReply(answer.yes, devId, none);
                break;
            case Kind::IntValue:
                emit window->ombrel3IntReply(answer.value.toInt(), devId, none);
                break;
            case Kind::DoubleValue:
                emit window->ombrel3DoubleReply(answer.value.toDouble(), devId, none);
                break;
            case Kind::TextValue:
                emit window->ombrel3StringReply(answer.value.toString(), devId, none);
                break;
            default:
                break;
            }
        });
    // The set is offered again only when a later status still asks.
    connect(m_devicePrompt, &DevicePrompt::finished, this, [this]() {
        m_devInfo.status.userInputState = Ombrel3Status::none;
        m_unitInputPopup = nullptr;
    });
    followStatus();
    return m_devicePrompt;
}

void u_Ombrel3Testing::on_btnUnitInput_clicked()
{
    dropUnitInputPopup();
    const DevicePromptRequest request = askedBy(m_devInfo);
    if (request.kind == DevicePromptRequest::Kind::Unsupported) {
        qWarning().noquote() << Q_FUNC_INFO
                             << QStringLiteral("Unsupported user input state: %1").arg(m_devInfo.status.userInputState);
        return;
    }
    DevicePrompt* prompt = devicePrompt();
    if (prompt->open(getKelmPreferences()))
        m_unitInputPopup = prompt->popup();
}

void u_Ombrel3Testing::dropUnitInputPopup()
{
    if (m_devicePrompt)
        m_devicePrompt->close();
    if (m_unitInputPopup)
        m_unitInputPopup->deleteLater();
    m_unitInputPopup = nullptr;
}

void u_Ombrel3Testing::followStatus()
{
    if (m_followingStatus || !mainWindow)
        return;
    m_followingStatus = true;
    // Every status, whichever page is on screen: a popup whose set no longer
    // asks closes, and a started run frees its set once it shows.
    connect(mainWindow, &u_MainWindow::jobStatusUpdated, this, [this](const KelmStatus& status) {
        for (auto it = status.ombrel3Devices.constBegin(); it != status.ombrel3Devices.constEnd(); ++it)
            m_startGuard.statusSeen(it.key(), it.value().status.operatingMode == Ombrel3Status::sequence);
        if (m_devicePrompt && m_devicePrompt->isOpen()) {
            const Ombrel3DeviceInfo info = status.ombrel3Devices.value(m_devicePrompt->deviceId());
            m_devicePrompt->follow({m_devInfo.id, askedBy(info)});
            if (!m_devicePrompt->isOpen())
                m_unitInputPopup = nullptr;
        }
    });
}
