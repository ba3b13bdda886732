/*
 * Passes both base writers straight on to I_TestSetup, as this level holds no data.
 */
#include "remote/records/I_CtTestSetup.h"

namespace kelmremote {

I_CtTestSetup::~I_CtTestSetup() = default;

QJsonObject I_CtTestSetup::baseToJson() const
{
    return I_TestSetup::baseToJson();
}

KeyValues I_CtTestSetup::baseToKeyValue() const
{
    return I_TestSetup::baseToKeyValue();
}

} // namespace kelmremote
