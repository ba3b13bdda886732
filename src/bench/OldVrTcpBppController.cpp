#include "bench/OldVrTcpBppController.h"

#include <QtEndian>

OldVrTcpBppController::OldVrTcpBppController(const QString& host, QObject* parent)
    : TcpBppController(host, parent)
{
}

Version OldVrTcpBppController::versionFromReply(const QByteArray& reply)
{
    if (reply.size() < versionReplyLength)
        return Version();
    const char* p = reply.constData();
    return Version(static_cast<quint8>(qFromLittleEndian<quint32>(p)),
                   static_cast<quint8>(qFromLittleEndian<quint32>(p + 4)),
                   static_cast<quint8>(qFromLittleEndian<quint32>(p + 8)), 'r');
}

QByteArray OldVrTcpBppController::k8800Frame(const QByteArray& command)
{
    return buildFrame(masterAddress, runLinuxCommand, 0, command);
}

void OldVrTcpBppController::asyncOldVrGetSoftwareVersion(VersionLambda callback)
{
    asyncSendRecievePacket(masterAddress, getSoftwareVersionCommand, 0, QByteArray(),
                           versionReplyLength, commandTimeoutMs,
                           [callback](const ErrorCodeString& result, const QByteArray& reply) {
                               if (callback)
                                   callback(result, result.isOk() ? versionFromReply(reply) : Version());
                           });
}

ErrorCodeString OldVrTcpBppController::oldVrGetSoftwareVersion(Version& version)
{
    char reply[versionReplyLength] = {};
    const ErrorCodeString result =
        blockingSendRecievePacket(masterAddress, getSoftwareVersionCommand, 0, QByteArray(), reply,
                                  versionReplyLength, commandTimeoutMs);
    if (result.isOk())
        version = versionFromReply(QByteArray(reply, versionReplyLength));
    return result;
}

void OldVrTcpBppController::asyncOldVrGetUnitInfo(MasterInfoLambda callback)
{
    asyncSendRecievePacket(masterAddress, getUnitInfoCommand, 0, QByteArray(),
                           OLD_VR_MasterInfo::size, commandTimeoutMs,
                           [callback](const ErrorCodeString& result, const QByteArray& reply) {
                               if (!callback)
                                   return;
                               callback(result, result.isOk() ? OLD_VR_MasterInfo::fromBytes(reply)
                                                              : OLD_VR_MasterInfo());
                           });
}

void OldVrTcpBppController::asyncOldVrRunLinuxCommand(const QByteArray& command, eLambda callback)
{
    asyncSendRecievePacket(masterAddress, runLinuxCommand, 0, command, 0, commandTimeoutMs,
                           [callback](const ErrorCodeString& result, const QByteArray&) {
                               if (callback)
                                   callback(result);
                           });
}

void OldVrTcpBppController::asyncOldVrRunK8800LinuxCommand(const QByteArray& command,
                                                           eLambda callback)
{
    asyncSendRecievePacket(masterAddress, runK8800LinuxCommand, 0, k8800Frame(command), 0,
                           commandTimeoutMs,
                           [callback](const ErrorCodeString& result, const QByteArray&) {
                               if (callback)
                                   callback(result);
                           });
}
