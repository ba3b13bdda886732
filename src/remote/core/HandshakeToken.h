#pragma once

#include <QByteArray>

namespace kelmremote {

// The token of the handshake and elevated-access digests: the installation's
// setting in KELM_HANDSHAKE_SUFFIX, never compiled in and never logged.
class HandshakeToken
{
public:
    static const char* variableName() { return "KELM_HANDSHAKE_SUFFIX"; }
    // Empty when unset; an unset token is logged once (without any value).
    static QByteArray value();
};

} // namespace kelmremote
