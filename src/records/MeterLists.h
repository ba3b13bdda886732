#pragma once

// The meter lists shared by the meter and meter-library checks and the meter
// editors, in the order the editors offer them.

#include <QString>
#include <QStringList>
#include <QVector>

// "S", "A", "B", "K", "R", "T", "Z", "SE", "F" (case-sensitive codes).
const QStringList& meterBaseList();
// 0.1, 0.2, 0.5, 1.0, 2.0 (percent).
const QVector<double>& meterAccuracyClassList();
// 69, 120, 240, 277, 480, 600 (volts); offered only, never checked.
const QVector<double>& meterVoltageList();

// The pulse-constant rule of meters and meter-library entries: Kh / Kt must
// be a whole number of at least 1 (the ratio is rounded to three decimals,
// cut to an integer and must match within 1e-12). Empty when it holds,
// otherwise the reason.
QString khKtRatioProblem(double kh, double kt);

// True for the form numbers of the built-in meter-form presets; numbers
// outside 0-255 are no form.
bool isKnownMeterForm(int form);

// The same lists under the names the meter record uses.
inline const QStringList& meterBases() { return meterBaseList(); }
inline const QVector<double>& meterAccuracyClasses() { return meterAccuracyClassList(); }
inline const QVector<double>& meterVoltages() { return meterVoltageList(); }
