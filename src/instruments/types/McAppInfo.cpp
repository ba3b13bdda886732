#include "instruments/types/McAppInfo.h"

#include "core/FieldTable.h"
#include "instruments/types/LittleEndianBytes.h"

namespace {

const FieldTable<McAppInfo>& table()
{
    static const FieldTable<McAppInfo> t = FieldTable<McAppInfo>()
                                               .add("appRevName", &McAppInfo::appRevName)
                                               .add("appSize", &McAppInfo::appSize)
                                               .add("appCrc16", &McAppInfo::appCrc16)
                                               .add("padding", &McAppInfo::padding);
    return t;
}

} // namespace

McAppInfo::McAppInfo(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject McAppInfo::toJson() const
{
    return table().toJson(*this);
}

McAppInfo McAppInfo::fromBytes(const char* bytes)
{
    McAppInfo result;
    result.appRevName = McAppRevName::fromBytes(bytes);
    result.appSize = kelm_le::getU32(bytes + 68);
    result.appCrc16 = kelm_le::getU16(bytes + 72);
    result.padding = kelm_le::getU16(bytes + 74);
    return result;
}

void McAppInfo::copyTo(char* dest) const
{
    appRevName.copyTo(dest);
    kelm_le::putU32(dest + 68, appSize);
    kelm_le::putU16(dest + 72, appCrc16);
    kelm_le::putU16(dest + 74, padding);
}

bool McAppInfo::operator==(const McAppInfo& other) const
{
    return table().equal(*this, other);
}
