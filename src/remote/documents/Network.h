#pragma once

#include "remote/core/I_Stringable.h"

#include <QtGlobal>

namespace kelmremote {

// An IPv4 address; the fifth value takes no part in text or comparison.
class Network : public I_Stringable
{
public:
    Network() = default;
    Network(quint8 a, quint8 b, quint8 c, quint8 d, quint8 extra);
    explicit Network(quint32 address);
    // A text that is not a dotted address gives 0.0.0.0.
    explicit Network(const QString& text);

    QString toString() const override;
    bool operator==(const Network& other) const;
    bool operator!=(const Network& other) const { return !(*this == other); }

    quint8 octets[4] = {0, 0, 0, 0};
    quint8 extra = 0;
};

} // namespace kelmremote
