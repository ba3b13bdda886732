// Starts one fake instrument of every family on loopback addresses and runs
// until it is stopped (Ctrl+C, SIGTERM), so that a person can scan them from
// Kelmworks and see real device cells, or connect Kelmremote to one.
//
//   kelm_fake_instruments [prefix]     prefix of three parts, default 127.99.0

#include "core/SigActionListener.h"
#include "support/instrument/FakeInstrument.h"
#include "support/instrument/FakeInstrumentFleet.h"
#include "support/sync/FleetDatabase.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The remote-control screens are drawn off screen: no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = app.arguments();
    const QString prefix = args.size() > 1 ? args.at(1) : QStringLiteral("127.99.0");
    if (args.size() > 2 || !FakeInstrumentFleet::isLoopbackPrefix(prefix)) {
        err << "usage: kelm_fake_instruments [prefix]\n"
            << "  prefix: three parts of a loopback address (127.x.y), default 127.99.0\n";
        return 2;
    }

    // The fakes prove the handshake with the installation's suffix when it is
    // set, else with the fakes' own test value.
    const bool suffixFromEnvironment = qEnvironmentVariableIsSet("KELM_HANDSHAKE_SUFFIX");
    auto* fleet = new FakeInstrumentFleet(prefix);
    if (suffixFromEnvironment) {
        const QByteArray suffix = qgetenv("KELM_HANDSHAKE_SUFFIX");
        for (const FakeInstrumentFleet::Member& m : fleet->members())
            m.fake->setSuffix(suffix);
    }
    QString failed;
    if (!FleetDatabase::serve(*fleet, &failed)) {
        err << "cannot build the instrument databases: " << failed << "\n";
        delete fleet;
        return 1;
    }
    if (!fleet->start(&failed)) {
        err << "cannot listen on " << failed << ":" << FakeInstrument::port << "\n";
        delete fleet;
        return 1;
    }
    SigActionListener::addObject(fleet);

    out << "Fake instruments listening on port " << FakeInstrument::port << ":\n";
    for (const FakeInstrumentFleet::Member& m : fleet->members())
        out << "  " << m.address << "  " << m.family << "  serial " << m.serial << "\n";
    out << "Scan the subnet " << prefix << " (or these addresses) in Kelmworks";
    if (suffixFromEnvironment)
        out << " started with the same KELM_HANDSHAKE_SUFFIX.\n";
    else
        // Quoted as a shell needs it: its "!" would be taken from the history.
        out << " started with KELM_HANDSHAKE_SUFFIX='" << QString::fromLatin1(FakeInstrument::testSuffix())
            << "' (a test value).\n";
    out << "Every family but the Fennick serves a small database for quick and full sync.\n";
    out << "Kelmremote connects to any of these addresses (same KELM_HANDSHAKE_SUFFIX): it shows the\n"
        << "fake's screen, which counts the keys pressed on it.\n";
    out << "Stop with Ctrl+C.\n";
    out.flush();
    return app.exec();
}
