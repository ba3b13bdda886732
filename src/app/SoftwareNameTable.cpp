/*
 * Translates between software names and instrument families by searching one table in both
 * directions, so a row added there serves both. The codes of older software are matched
 * separately.
 */
#include "app/SoftwareNameTable.h"

#include <utility>

namespace {

using Row = std::pair<const char*, OrvaneDevice::ORVANE_DEVICE_TYPE>;

// In table order.
constexpr Row rows[] = {
    {"Vorel", OrvaneDevice::VOREL},     {"Fennick", OrvaneDevice::FENNICK}, {"Trennic", OrvaneDevice::TRENNIC},
    {"Dallix", OrvaneDevice::DALLIX},   {"Quibex", OrvaneDevice::QUIBEX},   {"OMBREL3", OrvaneDevice::OMBREL3},
};

} // namespace

OrvaneDevice::ORVANE_DEVICE_TYPE SoftwareNameTable::familyOf(const QString& softwareName)
{
    for (const Row& row : rows)
        if (softwareName == QLatin1String(row.first))
            return row.second;
    return OrvaneDevice::UNKNOWN_DEVICE;
}

QString SoftwareNameTable::softwareNameOf(int deviceType)
{
    // The row's type is converted to int, not the argument to the enum, so any number may be
    // passed; one without a row falls through to the empty text.
    for (const Row& row : rows)
        if (int(row.second) == deviceType)
            return QString::fromLatin1(row.first);
    return QString();
}

OrvaneDevice::ORVANE_DEVICE_TYPE SoftwareNameTable::familyOfOlderSoftwareCode(int errorCode)
{
    switch (errorCode) {
    case 18: return OrvaneDevice::VOREL;
    case 402: return OrvaneDevice::FENNICK;
    default: return OrvaneDevice::UNKNOWN_DEVICE;
    }
}
