#include "app/KelmPreferences_1_0_0.h"

#include "core/FieldTable.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const FieldTable<KelmPreferences_1_0_0>& fields()
{
    using P = KelmPreferences_1_0_0;
    static const FieldTable<P> table = FieldTable<P>()
                                           .add(QStringLiteral("ipList"), &P::ipList)
                                           .add(QStringLiteral("subnetList"), &P::subnetList)
                                           .add(QStringLiteral("savedUnitIps"), &P::savedUnitIps)
                                           .add(QStringLiteral("dbPath"), &P::dbPath)
                                           .add(QStringLiteral("networkSharedDbPath"), &P::networkSharedDbPath)
                                           .add(QStringLiteral("backupDbPath"), &P::backupDbPath)
                                           .add(QStringLiteral("supportedDevices"), &P::supportedDevices)
                                           .add(QStringLiteral("userName"), &P::userName)
                                           .add(QStringLiteral("insertedBy"), &P::insertedBy)
                                           .add(QStringLiteral("insertedDateTime"), &P::insertedDateTime);
    return table;
}

} // namespace

KelmPreferences_1_0_0::KelmPreferences_1_0_0()
    : dbPath(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                 .filePath(QStringLiteral("kelm.db")))
{
}

KelmPreferences_1_0_0::KelmPreferences_1_0_0(const QJsonValue& value)
    : KelmPreferences_1_0_0()
{
    fields().read(value, *this);
}

QJsonObject KelmPreferences_1_0_0::toJson() const
{
    return fields().toJson(*this);
}

bool KelmPreferences_1_0_0::operator==(const KelmPreferences_1_0_0& other) const
{
    return fields().equal(*this, other);
}
