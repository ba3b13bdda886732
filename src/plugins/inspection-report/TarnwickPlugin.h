#pragma once

#include "Settings.h"
#include "exports/plugin-api/I_Tarnwick.h"

// Outside the plug-in's namespace so its class name is the bare
// "TarnwickPlugin" in the metadata and in meta-casts.
// The plug-in object: shows the inspection report picker for the charger the
// host put in, and offers the plug-in's settings.
class TarnwickPlugin : public I_Tarnwick
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID I_Tarnwick_iid)
    Q_INTERFACES(I_Tarnwick)

public:
    explicit TarnwickPlugin(QObject* parent = nullptr);

    void editSettings() override;
    QString version() override;
    QString settingsFilePath() override;
    bool run() override;
    QString dbSchemaVersion() override;

    tarnwick::Settings currentSettings() const { return settings; }

private:
    tarnwick::Settings readSettings();

    tarnwick::Settings settings;
};
