#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at `path` with `data` through a temporary file and a
// rename, so a failed write never leaves a short file behind. Every step is
// checked: QSaveFile::commit() alone lets a failed flush of its buffer pass
// and replaces the file with a truncated one. On failure `error` (when
// given) receives the reason and the old file is unchanged.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
