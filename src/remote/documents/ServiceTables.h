#pragma once

#include "remote/documents/MeterFormPreset.h"
#include "remote/documents/Service.h"

#include <QMap>
#include <QStringList>
#include <QVector>

// The built-in service and meter-form tables, built on first use and
// read-only afterwards.
namespace kelmremote {

// The nine service names in id order.
const QStringList& serviceNameList();
// Index n holds the service with id n; index 0 the blank service.
const QVector<Service>& serviceTable();
const QMap<QString, Service>& serviceByName();
const QVector<MeterFormPreset>& meterFormPresetTable();
// The preset of a form number, or the default preset.
MeterFormPreset getMeterFormPreset(quint8 formNumber);

} // namespace kelmremote
