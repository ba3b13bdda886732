#pragma once

#include "CellRect.h"
#include "XlsxPackage.h"
#include "XlsxSharedStrings.h"
#include "XlsxSheet.h"
#include "XlsxStyles.h"

#include <QSharedPointer>
#include <QVariantMap>

namespace tarnwick {

// An open workbook: its package, worksheets, shared strings and styles, and
// what Excel keeps for the application beside it (clipboard and selection).
// Parts that nothing changed are written back as they were read.
class XlsxDocument
{
public:
    bool open(const QString& path, QString* error = nullptr);
    bool save(QString* error = nullptr);
    bool saveAs(const QString& path, QString* error = nullptr);
    // Drops the workbook without saving it.
    void close();
    bool isOpen() const { return opened; }
    QString filePath() const { return path; }
    // Excel's Saved: nothing changed since the workbook was opened or saved.
    bool isSaved() const { return saved; }
    void touch() { saved = false; }

    int sheetCount() const { return sheets.size(); }
    QSharedPointer<XlsxSheet> sheet(int index) const { return sheets.value(index); }
    QSharedPointer<XlsxSheet> sheet(const QString& name) const;
    int indexOf(const XlsxSheet* sheet) const;
    QSharedPointer<XlsxSheet> activeSheet() const { return sheets.value(active); }
    void activate(const XlsxSheet* sheet);
    // A new empty worksheet with Excel's next default name, after the last.
    QSharedPointer<XlsxSheet> addSheet();
    void renameSheet(XlsxSheet* sheet, const QString& name);
    // Moves the sheet directly in front of the boundary.
    void moveSheetBefore(const XlsxSheet* sheet, const XlsxSheet* boundary);

    // Drawing part of a sheet, made when the sheet has none.
    bool ensureDrawing(XlsxSheet* sheet);
    // A new chart part, related from the sheet's drawing; gives the relationship id.
    QString addChartPart(XlsxSheet* sheet, QString& partName);
    void markFormulas() { formulasWritten = true; }

    XlsxStyles styles;
    XlsxSharedStrings strings;
    // Application settings that only act in memory (DisplayAlerts, Visible, ScreenUpdating).
    QVariantMap applicationProperties;

    // Excel's clipboard (copy or cut of a block) and selection.
    struct Clip
    {
        QSharedPointer<XlsxSheet> sheet;
        CellRect rect;
        bool cut = false;
        QMap<int, XlsxSheet::Row> cells;   // by offset from the block's corner
        QVector<CellRect> merges;          // the same
    };
    void copy(const QSharedPointer<XlsxSheet>& sheet, const CellRect& rect, bool cut);
    void clearClipboard() { clip = Clip(); }
    bool hasClipboard() const { return !clip.sheet.isNull(); }
    // Pastes the clipboard at the top-left cell of the selection.
    bool paste(const QSharedPointer<XlsxSheet>& sheet);
    void select(const QSharedPointer<XlsxSheet>& sheet, const CellRect& rect);
    CellRect selection(const XlsxSheet* sheet) const;

private:
    static QString resolve(const QString& sourcePart, const QString& target);
    static QString relsPathOf(const QString& part);
    static QString relative(const QString& sourcePart, const QString& targetPart);
    static QString addRelationship(XmlNode& rels, const QString& type, const QString& target);
    void addOverride(const QString& part, const QString& contentType);
    bool writeParts(QString* error);

    XlsxPackage package;
    XmlNode contentTypes;
    XmlNode workbook;
    XmlNode workbookRels;
    QString workbookPart;
    QString stylesPart;
    QString stringsPart;
    QVector<QSharedPointer<XlsxSheet>> sheets;
    int active = 0;
    QString path;
    bool opened = false;
    bool saved = true;
    bool workbookModified = false;
    bool formulasWritten = false;
    Clip clip;
    QSharedPointer<XlsxSheet> selectedSheet;
    CellRect selected;
};

} // namespace tarnwick
