#pragma once

#include <QString>

// The report dialog's export request: the checks of what the user typed,
// the PDF path made from it and the builder for the dialog's report mode.
class ReportExportRequest
{
public:
    enum class Builder {
        None,
        VorelPdf,
        VorelZedraPdf,
        FennickCtPdf,
        FennickVtPdf,
        TrennicPdf,
        DallixPdf,
        QuibexPdf,
        Ombrel3CtPdf,
        Ombrel3VtPdf
    };

    // Report modes 0 to 5 (Vorel meter, Fennick transformer, Trennic site,
    // Dallix charger, Quibex site, Ombrel3 transformer); a transformer
    // dialog whose CT result has no key holds a VT result.
    static Builder builderFor(int reportMode, bool useZedraReport, qint64 ctResultKey);

    // False with warningTitle and warningText set when the folder or the
    // name is empty or no test is checked. Otherwise `folder` ends in "/"
    // with every backslash made "/", the name ends in ".pdf" (case-
    // sensitive) and is made safe with sanitizeFileName, and pdfPath joins
    // the two.
    bool prepare(const QString& folderText, const QString& fileNameText, bool anyTestChecked);

    QString folder;
    QString pdfPath;
    QString warningTitle;
    QString warningText;
};
