#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The fixed value tables of the application preferences and of their
// dialog, built on first use and constant afterwards.

// Phase colour name -> index (0 "Red" to 7 "Purple").
const QMap<QString, int>& phaseColorNames();
// Phase colour index -> dark colour (the one drawn).
const QMap<int, QColor>& phaseColors();
// Phase colour index -> light colour.
const QMap<int, QColor>& phaseLightColors();

// The dark colour of a phase colour index; black (index 4) outside the table.
QColor colorFromName(int index);
// The same through the colour's name; black for an unknown name.
QColor colorFromName(const QString& name);
// The index of a colour name (exact match); 8 for any other text.
int colorNameToIndex(const QString& name);
// The name of a colour index; empty outside the table.
QString colorIndexToName(int index);

// The installation's DAT export folders, in their order. Empty until the
// program sets them at start; the first is the default DAT export folder.
QStringList datExportFolders();
void setDatExportFolders(const QStringList& folders);

// Meter information view types: 0 "minimalView", 1 "completeView".
const QMap<int, QString>& meterViewTypeNames();
// Meter search bases: 0 "searchViaMeterSN" to 3 "searchViaTopSN".
const QMap<int, QString>& meterSearchBasisNames();
// The name of a value; the name of value 0 for a value outside the table.
QString meterViewTypeName(int value);
QString meterSearchBasisName(int value);
// The value of a name (exact match); 0 for any other text.
int meterViewTypeFromName(const QString& name);
int meterSearchBasisFromName(const QString& name);

// The families the first preferences revision knew: Vorel, Fennick,
// Trennic, Dallix.
const QVector<int>& firstRevisionDeviceFamilies();

// The preferences dialog's labels of the search bases 0 to 2 (untranslated).
const QMap<int, QString>& searchBasisLabels();
// The value whose label equals the text; 0 for none.
int searchBasisLabelToValue(const QString& label);
