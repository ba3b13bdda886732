#include "support/instrument/FakeInstrumentIdentity.h"

#include "support/instrument/FakeInstrument.h"

#include <QJsonObject>

void FakeInstrumentIdentity::install(FakeInstrument& fake, const QString& softwareName, const QString& serial)
{
    fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareName"), [softwareName](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("softwareName"), softwareName}};
    });
    fake.setHandler(QStringLiteral("get"), QStringLiteral("fixedConfig"), [serial](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("fixedConfig"), QJsonObject{{QStringLiteral("deviceSerial"), serial}}}};
    });
}
