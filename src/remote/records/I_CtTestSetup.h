#pragma once

#include "remote/records/I_TestSetup.h"

namespace kelmremote {

// Base of the CT test setups; it adds no member.
class I_CtTestSetup : public I_TestSetup
{
public:
    ~I_CtTestSetup() override;

    QJsonObject baseToJson() const override;
    KeyValues baseToKeyValue() const override;

protected:
    using I_TestSetup::I_TestSetup;
    I_CtTestSetup(const I_CtTestSetup&) = default;
    I_CtTestSetup& operator=(const I_CtTestSetup&) = default;
};

} // namespace kelmremote
