#pragma once

#include "Settings.h"
#include "exports/plugin-api/I_Tarnwick.h"

namespace tarnwick {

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

    Settings currentSettings() const { return settings; }

private:
    Settings readSettings();

    Settings settings;
};

} // namespace tarnwick
