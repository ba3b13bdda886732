/*
 * Hands out the worksheets of one open document and writes that document to disk. A lookup makes a
 * new child of the workbook object and then sets its sheet, so the returned wrapper points at a
 * sheet that the document holds. A null workbook object or an unknown name gives a worksheet
 * around nullptr. Both save methods go through reportSave, which logs a failure and does not
 * return it; isSaved is the way to learn the outcome.
 */
#include "ExcelWorkbook.h"

#include "ExcelLog.h"
#include "XlsxDocument.h"

namespace tarnwick {

namespace {

void reportSave(XlsxDocument& document, const QString& path)
{
    if (!document.isOpen()) {
        qDebug() << "Save(): the workbook is closed";
        return;
    }
    QString error;
    // An empty path selects a save to the document's own file. save() relies on this, and saveAs
    // with an empty path acts the same way.
    if (!(path.isEmpty() ? document.save(&error) : document.saveAs(path, &error)))
        qWarning() << "SaveAs(QString, int): cannot write" << (path.isEmpty() ? document.filePath() : path) << error;
}

} // namespace

ExcelWorkbook::ExcelWorkbook(XlObject* wrapped) : ExcelObject(wrapped)
{
}

ExcelWorkbook::~ExcelWorkbook()
{
    // Saved is read first, so an unchanged workbook is not written again here.
    if (object && !object->read(QStringLiteral("Saved")).toBool())
        save();
}

ExcelWorksheet ExcelWorkbook::getActiveWorksheet()
{
    if (!object || object->isNull())
        return ExcelWorksheet(nullptr);
    XlObject* sheet = object->sub(XlObject::Worksheet);
    sheet->sheet = object->document->activeSheet();
    return ExcelWorksheet(sheet);
}

ExcelWorksheet ExcelWorkbook::getWorksheet(const QString& name)
{
    if (!object || object->isNull())
        return ExcelWorksheet(nullptr);
    const auto found = object->document->sheet(name);
    if (!found)
        return ExcelWorksheet(nullptr);
    XlObject* sheet = object->sub(XlObject::Worksheet);
    sheet->sheet = found;
    return ExcelWorksheet(sheet);
}

ExcelWorksheet ExcelWorkbook::newWorksheet(const QString& name)
{
    if (!object || object->isNull()) {
        excelDebug("ExcelWorksheet ExcelWorkbook::newWorksheet(const QString&)", "Failed to add worksheet");
        return ExcelWorksheet(nullptr);
    }
    XlsxDocument& doc = *object->document;
    // Read before the add, so that the new sheet's place depends on the sheet that was active on
    // entry.
    const auto before = doc.activeSheet();
    XlObject* sheet = object->sub(XlObject::Worksheet);
    sheet->sheet = doc.addSheet();
    // Worksheets.Add puts the new sheet in front of the active one and activates it.
    if (before)
        doc.moveSheetBefore(sheet->sheet.data(), before.data());
    doc.activate(sheet->sheet.data());
    sheet->write(QStringLiteral("Name"), name);
    return ExcelWorksheet(sheet);
}

ExcelWorksheet ExcelWorkbook::select(const QString& name, const char* signature)
{
    const auto found = object && !object->isNull() ? object->document->sheet(name) : QSharedPointer<XlsxSheet>();
    if (!found) {
        excelDebug(signature, "Failed to reference worksheet with name ") << name;
        return ExcelWorksheet(nullptr);
    }
    // Reached only once the name is found, so an unknown name leaves the active sheet as it was.
    object->document->activate(found.data());
    XlObject* sheet = object->sub(XlObject::Worksheet);
    sheet->sheet = found;
    return ExcelWorksheet(sheet);
}

ExcelWorksheet ExcelWorkbook::setActiveWorksheet(const QString& name)
{
    return select(name, "ExcelWorksheet ExcelWorkbook::setActiveWorksheet(const QString&)");
}

ExcelWorksheet ExcelWorkbook::setActiveWorksheet(const ExcelWorksheet& worksheet)
{
    // Only the name is taken from the given worksheet: the sheet activated is the one with that
    // name in this workbook.
    return select(const_cast<ExcelWorksheet&>(worksheet).getName(),
                  "ExcelWorksheet ExcelWorkbook::setActiveWorksheet(const ExcelWorksheet&)");
}

void ExcelWorkbook::saveAs(const QString& path)
{
    if (object && object->document)
        reportSave(*object->document, path);
}

void ExcelWorkbook::save()
{
    if (object && object->document)
        reportSave(*object->document, QString());
}

void ExcelWorkbook::close()
{
    if (object && object->document)
        object->document->close();
}

bool ExcelWorkbook::isSaved() const
{
    return object && object->read(QStringLiteral("Saved")).toBool();
}

} // namespace tarnwick
