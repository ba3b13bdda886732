/*
 * Turns the choices of the report dialog into an export: builderFor picks the PDF builder from the
 * report mode, and prepare checks the typed folder and name and forms the path. The checks of
 * prepare run in a fixed order and the first failure sets the only warning.
 */
#include "reports/viewer/ReportExportRequest.h"

#include "core/SanitizeFileName.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Looks the text up in the context "u_ReportViewer"; without a translation there the English
// source text is returned.
QString tr(const char* text)
{
    return QCoreApplication::translate("u_ReportViewer", text);
}

} // namespace

// The Zedra choice counts in mode 0 only and the CT key in modes 1 and 5 only. Mode 5 with key 0
// gives Ombrel3VtPdf, and an unknown mode gives None.
ReportExportRequest::Builder ReportExportRequest::builderFor(int reportMode, bool useZedraReport, qint64 ctResultKey)
{
    switch (reportMode) {
    case 0: return useZedraReport ? Builder::VorelZedraPdf : Builder::VorelPdf;
    case 1: return ctResultKey != 0 ? Builder::FennickCtPdf : Builder::FennickVtPdf;
    case 2: return Builder::TrennicPdf;
    case 3: return Builder::DallixPdf;
    case 4: return Builder::QuibexPdf;
    case 5: return ctResultKey != 0 ? Builder::Ombrel3CtPdf : Builder::Ombrel3VtPdf;
    default: return Builder::None;
    }
}

bool ReportExportRequest::prepare(const QString& folderText, const QString& fileNameText, bool anyTestChecked)
{
    // Cleared first, so a failed call leaves no path or warning from an earlier one.
    folder.clear();
    pdfPath.clear();
    warningTitle.clear();
    warningText.clear();
    if (folderText.isEmpty()) {
        warningTitle = tr("File Path");
        warningText = tr("No file path specified.");
        return false;
    }
    if (fileNameText.isEmpty()) {
        warningTitle = tr("File Path");
        warningText = tr("No file name specified.");
        return false;
    }
    // Folder "C:\out" becomes "C:\out/" and then "C:/out/". The name "a.PDF" becomes "a.PDF.pdf",
    // as the ending is compared by case.
    QString f = folderText;
    if (!f.endsWith(QLatin1Char('/')) && !f.endsWith(QLatin1Char('\\')))
        f += QLatin1Char('/');
    QString name = fileNameText;
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseSensitive))
        name += QStringLiteral(".pdf");
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!anyTestChecked) {
        warningTitle = tr("Export Report Error");
        warningText = tr("No test Selected! Please select test results to export");
        return false;
    }
    folder = f;
    pdfPath = QDir(f).filePath(sanitizeFileName(name));
    return true;
}
