#pragma once

#include <QGenericPlugin>

// A Qt generic plug-in that drives the real program from inside: loaded
// through QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=kelmstartupdriver, it
// starts the script that KELM_STARTUP_MODE names ("tour" or "resources")
// and writes its verdict to KELM_STARTUP_REPORT. In the Kelmremote that a
// tour starts, it only reports the window to KELM_STARTUP_WITNESS.
class StartupDriverPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "StartupDriverPlugin.json")

public:
    QObject* create(const QString& key, const QString& parameters) override;
};
