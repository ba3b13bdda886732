/*
 * Commits only after open, a full-length write and flush have all succeeded; the chain stops at
 * the first failure, and a failed commit is reported the same way.
 */
#include "core/AtomicFileWrite.h"

#include <QSaveFile>

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush();
    if (!written) {
        if (error)
            *error = file.errorString();
        file.cancelWriting(); // the temporary file goes, the old file stays
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
