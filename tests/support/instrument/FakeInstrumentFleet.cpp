#include "support/instrument/FakeInstrumentFleet.h"

#include "support/instrument/FakeDallix.h"
#include "support/instrument/FakeFennick.h"
#include "support/instrument/FakeOmbrel3.h"
#include "support/instrument/FakeQuibex.h"
#include "support/instrument/FakeRemoteScreen.h"
#include "support/instrument/FakeTrennic.h"
#include "support/instrument/FakeVorel.h"

#include <QJsonObject>
#include <QStringList>

namespace {

const char* const SchemaRev = "4.1.12r";

// One step of a played Ombrel3 run.
const int runStepMs = 1200;

// The name and revision requests, which the family fakes leave to their user.
void identify(FakeInstrument& fake, const QString& name, const QString& rev)
{
    fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareName"),
                    [name](const QJsonObject&) { return QJsonObject{{"softwareName", name}}; });
    fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareRev"),
                    [rev](const QJsonObject&) { return QJsonObject{{"softwareRev", rev}}; });
}

QJsonObject fixedConfig(QJsonObject base, const QString& model, const QString& serial)
{
    base.insert(QStringLiteral("deviceModel"), model);
    base.insert(QStringLiteral("deviceSerial"), serial);
    base.insert(QStringLiteral("dbSchemaRev"), QString::fromLatin1(SchemaRev));
    return base;
}

} // namespace

FakeInstrumentFleet::FakeInstrumentFleet(const QString& prefix, QObject* parent)
    : QObject(parent)
{
    auto address = [&prefix](int host) { return prefix + QLatin1Char('.') + QString::number(host); };
    {
        auto vorel = std::make_shared<FakeVorel>(address(1));
        vorel->setFixedConfig(fixedConfig(FakeVorel::defaultFixedConfig(), "RMP-6531", "FLEET-V1"));
        identify(vorel->instrument(), "Vorel", "3.2.1r");
        // A meter sits in its socket, so a test can be started on the manual
        // testing page; the board reports a location code, as a real board
        // does, which a sequence started there takes.
        vorel->setSocketMeterStatus({1});
        QJsonObject prefs = FakeVorel::defaultUserPreferences();
        prefs.insert(QStringLiteral("locationCode"), QStringLiteral("FLEET-LOC"));
        vorel->setUserPreferences(prefs);
        fleet.append(Member{"Vorel", address(1), "FLEET-V1", vorel, &vorel->instrument()});
    }
    {
        auto fennick = std::make_shared<FakeFennick>(address(2));
        fennick->setFixedConfig(fixedConfig(FakeFennick::defaultFixedConfig(), "OMBREL-C2X", "FLEET-F1"));
        identify(*fennick, "Fennick", "2.1.0r");
        fleet.append(Member{"Fennick", address(2), "FLEET-F1", fennick, fennick.get()});
    }
    {
        auto trennic = std::make_shared<FakeTrennic>(address(3));
        trennic->setDocument("fixedConfig", fixedConfig(QJsonObject(), "CAT7281", "FLEET-T1"));
        identify(*trennic, "Trennic", "1.4.10r");
        fleet.append(Member{"Trennic", address(3), "FLEET-T1", trennic, trennic.get()});
    }
    {
        auto dallix = std::make_shared<FakeDallix>(address(4));
        dallix->setFixedConfig(fixedConfig(FakeDallix::defaultFixedConfig(), "W7180", "FLEET-D1"));
        identify(dallix->instrument(), "Dallix", "1.4.11r");
        fleet.append(Member{"Dallix", address(4), "FLEET-D1", dallix, &dallix->instrument()});
    }
    {
        auto quibex = std::make_shared<FakeQuibex>(address(5));
        quibex->setDocument("fixedConfig", fixedConfig(QJsonObject(), "Q9", "FLEET-Q1"));
        identify(*quibex, "Quibex", "1.0.7r");
        fleet.append(Member{"Quibex", address(5), "FLEET-Q1", quibex, quibex.get()});
    }
    {
        auto ombrel3 = std::make_shared<FakeOmbrel3>(address(6));
        ombrel3->setFixedConfig(fixedConfig(FakeOmbrel3::defaultFixedConfig(), "OMBREL3", "FLEET-O1"));
        identify(ombrel3->instrument(), "OMBREL3", "1.2.0r");
        // Each test lasts longer than the core's status round, so every test is seen.
        ombrel3->setPlaysRuns(runStepMs);
        fleet.append(Member{"Ombrel3", address(6), "FLEET-O1", ombrel3, &ombrel3->instrument()});
    }
    // Kelmremote connects to each of them too: its handshake, screen and keys.
    for (const Member& m : qAsConst(fleet)) {
        m.fake->setHandshakeForm(FakeInstrument::HandshakeForm::Either);
        new FakeRemoteScreen(*m.fake, m.family + QStringLiteral("  ") + m.serial);
    }
}

FakeInstrumentFleet::~FakeInstrumentFleet() = default;

bool FakeInstrumentFleet::isLoopbackPrefix(const QString& prefix)
{
    const QStringList parts = prefix.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts.first() != QLatin1String("127"))
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || value < 0 || value > 255 || part.startsWith(QLatin1Char('+')))
            return false;
    }
    return true;
}

bool FakeInstrumentFleet::start(QString* error)
{
    for (Member& m : fleet) {
        if (!m.fake->start()) {
            if (error)
                *error = m.address;
            return false;
        }
        // Where it listens: the next free address when another suite holds its own.
        m.address = m.fake->address();
    }
    return true;
}
