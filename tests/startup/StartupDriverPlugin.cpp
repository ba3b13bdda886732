/*
 * Chooses one driver object from the environment and the program's file name, starts it and hands
 * it to the application. The resources mode is tested first and without the name, because its
 * probe serves both programs; the tour splits into a script for Kelmworks and a witness for
 * Kelmremote.
 */
#include "StartupDriverPlugin.h"

#include "RemoteWitness.h"
#include "ResourceProbe.h"
#include "TourScript.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString setting(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

} // namespace

QObject* StartupDriverPlugin::create(const QString& key, const QString& parameters)
{
    Q_UNUSED(key);
    Q_UNUSED(parameters);
    // The application deletes the object it is given at its end.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString mode = setting("KELM_STARTUP_MODE");
    if (mode == QLatin1String("resources")) {
        auto* probe = new ResourceProbe(setting("KELM_STARTUP_PATHS"), setting("KELM_STARTUP_REPORT"));
        probe->start();
        return probe;
    }
    if (mode == QLatin1String("tour") && program == QLatin1String("Kelmworks")) {
        auto* tour = new TourScript(setting("KELM_STARTUP_REPORT"), setting("KELM_STARTUP_WITNESS"));
        tour->start();
        return tour;
    }
    if (mode == QLatin1String("tour") && program == QLatin1String("Kelmremote")) {
        auto* witness = new RemoteWitness(setting("KELM_STARTUP_WITNESS"));
        witness->start();
        return witness;
    }
    // An unset or unknown mode, or a tour in another program, gets a plain object that does
    // nothing.
    return new QObject;
}
