#pragma once

#include <QString>

// Fills a new kelm.db at `path` straight through SQL: meters and their
// results, sites, meter sites and their results (ten results an item); every
// tenth result also has an earlier revision. Local indexes, no search tables.
bool fillResults(const QString& path, int meterResults, int siteResults);

// Makes a new kelm.db at `path` with its local indexes and no search tables,
// then runs `sql` on it straight through SQLite.
bool fillBySql(const QString& path, const QByteArray& sql);

// A new kelm.db at `path` with its local indexes and `meters` meters
// "M-nnnnnnn", one revision each, straight through SQL; no search tables.
bool fillMeters(const QString& path, int meters);
