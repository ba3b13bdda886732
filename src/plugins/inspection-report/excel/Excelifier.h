#pragma once

#include "ExcelWorkbook.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>

namespace tarnwick {

class XlsxDocument;

// Stands for the Excel application with one workbook opened from a file.
// Visible and ScreenUpdating are only kept; the clipboard (CutCopyMode) is
// the engine's own; Quit closes the workbook in memory without saving.
class Excelifier : public QObject
{
public:
    Excelifier(const QString& fileName, QObject* parent);
    // Opens the file and saves it at once under the second name (.xlsx).
    Excelifier(const QString& fileName, const QString& secondName, QObject* parent);
    ~Excelifier() override;

    ExcelWorkbook getWorkbook();
    XlObject* getWorkbooks();
    void setVisible(bool visible);
    void setScreenUpdating(bool updating);
    void clearCutCopyMode();
    void quit();

private:
    void open(const QString& fileName, const char* signature);
    void setApplication(const char* name, const QVariant& value);

    QSharedPointer<XlsxDocument> document;
    QPointer<XlObject> workbook;
};

} // namespace tarnwick
