/*
 * Narrows JSON phases through 16 bits to the low byte, so -1 gives 255.
 */
#include "records/TransformerPhase.h"

#include "core/JsonConverters.h"

void transformerPhaseFromJson(const QJsonValue& value, quint8& target)
{
    if (!value.isDouble())
        return;
    qint16 wide = 0;
    fromJsonValue(value, wide);
    target = static_cast<quint8>(static_cast<quint16>(wide) & 0xFF);
}
