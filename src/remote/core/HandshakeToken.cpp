#include "remote/core/HandshakeToken.h"

#include <QDebug>

#include <atomic>

namespace kelmremote {

QByteArray HandshakeToken::value()
{
    const QByteArray token = qgetenv(variableName());
    static std::atomic<bool> warned{false};
    if (token.isEmpty()) {
        if (!warned.exchange(true))
            qWarning().noquote() << "static QByteArray HandshakeToken::value(): the instrument "
                                    "handshake suffix is not set; set"
                                 << variableName() << "to the installation's suffix";
    } else {
        warned = false;
    }
    return token;
}

} // namespace kelmremote
