/*
 * Joins a question, translated under the picker's context, with the path written in the platform's
 * own separators.
 */
#include "ReportWrittenText.h"

#include <QCoreApplication>
#include <QDir>

namespace tarnwick {

QString ReportWrittenText::of(const QString& outputPath)
{
    return QCoreApplication::translate("u_MeasCanEvseInspectionReportPicker", "Export successful! Open the output file?")
           + QLatin1Char('\n') + QDir::toNativeSeparators(outputPath);
}

} // namespace tarnwick
