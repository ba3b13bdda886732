#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>

// The suffix that this installation shares with its instruments, used by the
// handshake and elevated access. It is a setting of the installation, read
// from the environment variable KELM_HANDSHAKE_SUFFIX (5 printable ASCII
// characters) and nowhere else; the repository holds no value. The suffix is
// never logged or shown: only whether it is set.
class HandshakeSecret
{
public:
    static const char* variableName() { return "KELM_HANDSHAKE_SUFFIX"; }

    // The suffix, or an empty array when it is not set. A warning (without
    // the value) is logged when it is found missing or malformed, once until
    // the setting changes.
    static QByteArray suffix();

    static bool isSet();

    // Code 0 when the suffix is set and well formed; otherwise code 3 with a
    // text that tells the user what to set.
    static ErrorCodeString check();
};
