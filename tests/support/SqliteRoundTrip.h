#pragma once

#include "records/KeyValues.h"

#include <QStringList>

// Stores one row in a fresh in-memory SQLite table whose columns are
// `columns` (untyped, so texts stay texts), binding every value as a
// parameter, and reads it back. A column missing from `row` is stored as
// NULL and, like every NULL, read back as an empty text. Any SQLite
// failure is logged as a warning and gives an empty row.
KeyValues sqliteRoundTrip(const KeyValues& row, const QStringList& columns);
