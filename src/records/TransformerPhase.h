#pragma once

#include <QJsonValue>

// The phase of a tested CT or VT (0 A, 1 B, 2 C) as its JSON form reads it:
// a JSON number truncated toward zero to 16 bits, of which the low 8 bits
// are kept (4.9 gives 4, 256 gives 0). Any other JSON type changes nothing.
void transformerPhaseFromJson(const QJsonValue& value, quint8& target);
