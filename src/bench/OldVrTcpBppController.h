#pragma once

#include "bench/OLD_VR_MasterInfo.h"
#include "bench/TcpBppController.h"
#include "core/Callbacks.h"
#include "instruments/types/Version.h"

#include <QByteArray>

#include <functional>

// The commands of the master board of old-software test boards (TCP port
// 1234): software version, master-board information and Linux commands on
// the master board or, through it, on its K8800 board. Each goes through the
// request queue with a 1000 ms stage time-out.
class OldVrTcpBppController : public TcpBppController
{
    Q_OBJECT

public:
    using VersionLambda = std::function<void(ErrorCodeString, Version)>;
    using MasterInfoLambda = std::function<void(ErrorCodeString, OLD_VR_MasterInfo)>;

    static constexpr quint8 masterAddress = 0xAA;
    static constexpr quint8 getSoftwareVersionCommand = 0xB9;
    static constexpr quint8 getUnitInfoCommand = 0xC7;
    static constexpr quint8 runLinuxCommand = 0xC9;
    static constexpr quint8 runK8800LinuxCommand = 0xB4;
    static constexpr int versionReplyLength = 12;
    static constexpr int commandTimeoutMs = 1000;

    OldVrTcpBppController(const QString& host, QObject* parent = nullptr);

    // Three 32-bit little-endian numbers; the low byte of each, letter 'r'.
    static Version versionFromReply(const QByteArray& reply);
    // The frame the master board passes on to its K8800 board.
    static QByteArray k8800Frame(const QByteArray& command);

    // The default Version (0.0.0A) on failure.
    void asyncOldVrGetSoftwareVersion(VersionLambda callback);
    // Fills `version` only on success.
    ErrorCodeString oldVrGetSoftwareVersion(Version& version);
    // A default record on failure.
    void asyncOldVrGetUnitInfo(MasterInfoLambda callback);
    // The command's bytes, without a terminator; the board's acknowledge.
    void asyncOldVrRunLinuxCommand(const QByteArray& command, eLambda callback);
    void asyncOldVrRunK8800LinuxCommand(const QByteArray& command, eLambda callback);
};
