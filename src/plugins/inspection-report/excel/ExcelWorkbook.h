#pragma once

#include "ExcelObject.h"
#include "ExcelWorksheet.h"

namespace tarnwick {

// The open workbook. Its end saves a workbook that is not saved, as the
// Excel wrapper did; after close there is nothing left to save.
class ExcelWorkbook : public ExcelObject
{
public:
    explicit ExcelWorkbook(XlObject* object);
    ~ExcelWorkbook();
    ExcelWorkbook(const ExcelWorkbook&) = default;
    ExcelWorkbook& operator=(const ExcelWorkbook&) = default;

    ExcelWorksheet getActiveWorksheet();
    ExcelWorksheet getWorksheet(const QString& name);
    ExcelWorksheet newWorksheet(const QString& name);
    ExcelWorksheet setActiveWorksheet(const QString& name);
    ExcelWorksheet setActiveWorksheet(const ExcelWorksheet& worksheet);
    // Always the .xlsx form (Excel's format 51), whatever the extension.
    void saveAs(const QString& path);
    void save();
    // Closes without saving.
    void close();
    // Excel's Saved: written since the last change. False after a failed save.
    bool isSaved() const;

private:
    ExcelWorksheet select(const QString& name, const char* signature);
};

} // namespace tarnwick
