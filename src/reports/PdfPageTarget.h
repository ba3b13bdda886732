#pragma once

#include "reports/ReportPageTarget.h"

#include <QPrinter>
#include <QString>

// An A4 PDF file at 300 dpi with half-inch margins on every side. The
// folder of the file, with its missing parents, is made first.
class PdfPageTarget : public ReportPageTarget
{
public:
    explicit PdfPageTarget(const QString& outputPath);

    QPaintDevice* paintDevice() override { return &printer; }
    bool newPage() override { return printer.newPage(); }
    QString outputFileName() const override { return printer.outputFileName(); }

    // The folder part of a path that ends in a file name: everything up to
    // the last "/" or "\\"; empty when the path has neither.
    static QString folderOf(const QString& outputPath);

private:
    QPrinter printer;
};
