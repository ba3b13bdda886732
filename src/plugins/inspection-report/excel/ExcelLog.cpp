/*
 * Builds a debug line that is printed when the last copy of the stream ends.
 */
#include "ExcelLog.h"

namespace tarnwick {

QDebug excelDebug(const char* signature, const char* message)
{
    QDebug line = qDebug();
    line.noquote() << QString::fromLatin1(signature) + QStringLiteral(": ") + QString::fromLatin1(message);
    line.quote();
    return line;
}

} // namespace tarnwick
