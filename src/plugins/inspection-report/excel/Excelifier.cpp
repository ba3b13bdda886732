/*
 * Opens one file into an in-memory document and keeps a workbook object for it. The constructors
 * share open, which sets that object only on success, so a null workbook pointer is the sign of a
 * failed open. Application settings and the clipboard reset are written through short-lived
 * objects on the same document.
 */
#include "Excelifier.h"

#include "ExcelLog.h"
#include "XlsxDocument.h"

namespace tarnwick {

Excelifier::Excelifier(const QString& fileName, QObject* parent)
    : QObject(parent), document(QSharedPointer<XlsxDocument>::create())
{
    open(fileName, "Excelifier::Excelifier(const QString&, QObject*)");
}

Excelifier::Excelifier(const QString& fileName, const QString& secondName, QObject* parent)
    : QObject(parent), document(QSharedPointer<XlsxDocument>::create())
{
    open(fileName, "Excelifier::Excelifier(const QString&, const QString&, QObject*)");
    // Skipped after a failed open, so that no second file is written from a document without
    // contents.
    if (workbook) {
        QString error;
        if (!document->saveAs(secondName, &error))
            qWarning() << "SaveAs(QString, int): cannot write" << secondName << error;
    }
}

Excelifier::~Excelifier()
{
    // The clipboard is cleared while the document is still open, and the document is closed before
    // its workbook object is released.
    clearCutCopyMode();
    quit();
    if (workbook)
        workbook->deleteLater();
}

void Excelifier::open(const QString& fileName, const char* signature)
{
    XlObject* books = getWorkbooks();
    if (!books) {
        excelDebug(signature, "Failed to reference workbooks");
        return;
    }
    QString error;
    if (!document->open(fileName, &error)) {
        excelDebug(signature, "Failed to open workbook with filename ") << fileName;
        qWarning() << "Open(QString):" << error;
        return;
    }
    workbook = new XlObject(XlObject::Workbook, document, books);
}

ExcelWorkbook Excelifier::getWorkbook()
{
    return ExcelWorkbook(workbook.data());
}

XlObject* Excelifier::getWorkbooks()
{
    // Each call makes a new object with this as its parent, so it lives as long as the Excelifier
    // unless deleted earlier.
    return new XlObject(XlObject::Workbooks, document, this);
}

void Excelifier::setApplication(const char* name, const QVariant& value)
{
    // The object ends with this call; a setting can last only because it is written through to the
    // shared document.
    XlObject application(XlObject::Application, document, nullptr);
    application.write(QLatin1String(name), value);
}

void Excelifier::setVisible(bool visible)
{
    setApplication("Visible", visible);
}

void Excelifier::setScreenUpdating(bool updating)
{
    setApplication("ScreenUpdating", updating);
}

void Excelifier::clearCutCopyMode()
{
    setApplication("CutCopyMode", false);
}

void Excelifier::quit()
{
    document->close();
}

} // namespace tarnwick
