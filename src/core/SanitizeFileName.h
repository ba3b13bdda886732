#pragma once

#include <QString>

// Makes a file or folder name built from outside data (instrument models and
// serials, record serials, typed names) safe to join to a folder: each of
// < > : " / \ | ? *, NUL and every other control character becomes "_", a
// name beginning with a dot gets a leading "_" (so "." and ".." cannot
// name a folder), and an empty result is "_". The result never leaves the
// folder it is joined to.
QString sanitizeFileName(const QString& name);
