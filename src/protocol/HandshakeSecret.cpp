#include "protocol/HandshakeSecret.h"

#include <QDebug>

#include <atomic>

namespace {

constexpr int suffixLength = 5;

bool wellFormed(const QByteArray& value)
{
    if (value.size() != suffixLength)
        return false;
    for (char c : value) {
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

} // namespace

QByteArray HandshakeSecret::suffix()
{
    const QByteArray value = qgetenv(variableName());
    // Warn once each time the setting turns missing or malformed.
    enum State { Unknown, Good, Bad };
    static std::atomic<int> last{Unknown};
    const int now = wellFormed(value) ? Good : Bad;
    if (last.exchange(now) != now && now == Bad)
        qWarning().noquote() << Q_FUNC_INFO << check().errorString;
    return value;
}

bool HandshakeSecret::isSet()
{
    return !qgetenv(variableName()).isEmpty();
}

ErrorCodeString HandshakeSecret::check()
{
    const QByteArray value = qgetenv(variableName());
    if (value.isEmpty()) {
        return ErrorCodeString(3, QStringLiteral("The instrument handshake suffix is not set: set the "
                                                 "environment variable %1 to the installation's "
                                                 "5-character suffix. Instruments will refuse "
                                                 "the handshake.")
                                      .arg(QLatin1String(variableName())));
    }
    if (!wellFormed(value)) {
        return ErrorCodeString(3, QStringLiteral("The instrument handshake suffix in %1 is not 5 "
                                                 "printable characters. Instruments will refuse "
                                                 "the handshake.")
                                      .arg(QLatin1String(variableName())));
    }
    return ErrorCodeString();
}
