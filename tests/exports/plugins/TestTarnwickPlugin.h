#pragma once

#include "exports/plugin-api/I_Tarnwick.h"

#include <QStringList>
#include <QVariantList>

// A report creator that asks the host the queries set on it (the dynamic
// property "queries") and keeps each answer in "answers": the row count and
// the error text, with the charger it was given.
class TarnwickPlugin : public I_Tarnwick
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID I_Tarnwick_iid)
    Q_INTERFACES(I_Tarnwick)

public:
    void editSettings() override {}
    QString version() override { return QStringLiteral("1.0.0"); }
    QString settingsFilePath() override { return QString(); }
    bool run() override;
    QString dbSchemaVersion() override { return QStringLiteral("4.1.12r"); }
};
