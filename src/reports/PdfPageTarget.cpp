/*
 * Sets up the PDF printer completely in the constructor, before a painter can be opened on it.
 */
#include "reports/PdfPageTarget.h"

#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

PdfPageTarget::PdfPageTarget(const QString& outputPath)
    : printer(QPrinter::HighResolution)
{
    const QString folder = folderOf(outputPath);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    printer.setResolution(300);
    printer.setOutputFileName(outputPath);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
}

QString PdfPageTarget::folderOf(const QString& outputPath)
{
    const int slash = std::max(outputPath.lastIndexOf(QLatin1Char('/')),
                               outputPath.lastIndexOf(QLatin1Char('\\')));
    // A slash at index 0 is the root itself: "/r.pdf" gives "/", "out/r.pdf" gives "out/", and
    // "r.pdf" gives an empty string, for which no folder is made.
    if (slash <= 0)
        return slash == 0 ? outputPath.left(1) : QString();
    return outputPath.left(slash + 1);
}
