#include "ui/testing/SocketViewRules.h"

#include <QHash>

SocketViewRules::Look SocketViewRules::look(int state)
{
    static const QHash<int, Look> looks = []() {
        QHash<int, Look> table;
        table.insert(Disconnected, {QStringLiteral(":/resources/icons/meterVR-icon_black.png"),
                                    QStringLiteral("black"), tr("DISCONNECTED")});
        table.insert(Removed, {QStringLiteral(":/resources/icons/meterVR-icon_red.png"), QStringLiteral("red"),
                               tr("METER REMOVED")});
        table.insert(Inserted, {QStringLiteral(":/resources/icons/meterVR-icon_green.png"), QStringLiteral("green"),
                                tr("METER INSERTED")});
        table.insert(Bypassed, {QStringLiteral(":/resources/icons/meterVR-icon_gray.png"), QStringLiteral("gray"),
                                tr("METER BYPASSED")});
        table.insert(InsertedInSequence, {QStringLiteral(":/resources/icons/meterVR-icon_blue.png"),
                                          QStringLiteral("blue"), tr("METER INSERTED")});
        return table;
    }();
    return looks.value(state);
}

bool SocketViewRules::boardShown(const VorelDeviceInfo& info)
{
    return !info.id.deviceSerial.isEmpty() && info.isConnected;
}

int SocketViewRules::byteOf(const VorelDeviceInfo& info, int socket)
{
    const QVector<VorelMeterState>& states = info.status.socketMeterStatus;
    return socket >= 0 && socket < states.size() ? int(states.at(socket)) : int(Removed);
}

int SocketViewRules::singleSocketState(const VorelDeviceInfo& info)
{
    if (!boardShown(info))
        return Disconnected;
    if (info.status.operatingMode == VorelStatus::OpSequence)
        return InsertedInSequence;
    return byteOf(info, 0);
}

bool SocketViewRules::singleSocketEditable(const VorelDeviceInfo& info)
{
    const int mode = info.status.operatingMode;
    return boardShown(info) && byteOf(info, 0) == Inserted
           && (mode == VorelStatus::OpIdle || mode == VorelStatus::OpDrive || mode == VorelStatus::OpPulseAlign);
}

bool SocketViewRules::socketShown(const VorelDeviceInfo& info, int socket)
{
    return boardShown(info) && socket >= 0 && socket < info.config.socketSerials.size()
           && socket < info.status.meterInfos.size() && socket < info.status.socketMeterStatus.size();
}

int SocketViewRules::socketState(const VorelDeviceInfo& info, int socket)
{
    if (!socketShown(info, socket))
        return Disconnected;
    const int state = byteOf(info, socket);
    if (state == Inserted && info.status.operatingMode == VorelStatus::OpSequence)
        return InsertedInSequence;
    return state;
}

int SocketViewRules::firstInsertedSocket(const VorelDeviceInfo& info)
{
    for (int socket = 0; socket < 3; ++socket) {
        if (socketShown(info, socket) && byteOf(info, socket) == Inserted)
            return socket;
    }
    return -1;
}

bool SocketViewRules::socketClickable(const VorelDeviceInfo& info, int socket)
{
    const int mode = info.status.operatingMode;
    if (mode == VorelStatus::OpPulseAlign || mode == VorelStatus::OpSequence)
        return false;
    return socket >= 0 && socket < info.status.socketMeterStatus.size() && byteOf(info, socket) == Inserted;
}

bool SocketViewRules::hoverHighlights(const VorelDeviceInfo& info, int socket)
{
    const int mode = info.status.operatingMode;
    return (mode == VorelStatus::OpIdle || mode == VorelStatus::OpDrive) && socket >= 0
           && socket < info.status.socketMeterStatus.size() && byteOf(info, socket) == Inserted;
}

bool SocketViewRules::fitsBoard(const VorelDeviceInfo& info, int meterForm, double meterVoltage)
{
    if (info.status.operatingMode == VorelStatus::OpIdle)
        return true;
    const double boardVoltage =
        info.status.meterInfos.isEmpty() ? Meter().meterVoltage : info.status.meterInfos.first().meterVoltage;
    return meterForm == int(info.status.meterForm) && meterVoltage == boardVoltage;
}
