#pragma once

#include "ExcelEnums.h"
#include "ExcelObject.h"

namespace tarnwick {

// Office's tri-state: -1 for true, 0 for false.
int toMsoTriState(bool value);

// The title of a chart. Setters return the title for chaining.
class ExcelChartTitle : public ExcelObject
{
public:
    explicit ExcelChartTitle(XlObject* object);

    ExcelChartTitle& setText(const QString& text);
    QString getText();
    ExcelChartTitle& setOrientation(int orientation);
    ExcelChartTitle& setRotation(int degrees);
    ExcelChartTitle& orientHorizontal();
    ExcelChartTitle& orientDownward();
    ExcelChartTitle& orientUpward();
    ExcelChartTitle& orientVertical();
    ExcelChartTitle& setHorizontalAlignment(int alignment);
    ExcelChartTitle& alignLeft();
    ExcelChartTitle& alignCenter();
    ExcelChartTitle& alignRight();
    ExcelChartTitle& setVerticalAlignment(int alignment);
    ExcelChartTitle& alignTop();
    ExcelChartTitle& alignMiddle();
    ExcelChartTitle& alignBottom();
    ExcelChartTitle& setFont(const QString& name);
    QString getFont();
    ExcelChartTitle& setFontSize(int size);
    int getFontSize();
    ExcelChartTitle& setBold(bool bold);
    bool isBold();
    ExcelChartTitle& setItalic(bool italic);
    bool isItalic();
    ExcelChartTitle& setUnderline(MsoTextUnderlineType underline);
    ExcelChartTitle& setUnderline(bool underline);
    bool isUnderlined();

private:
    ExcelChartTitle& set(const char* property, const QVariant& value);
    // The title's font; logs with the signature when it cannot be reached.
    XlObject* font(const char* signature);
};

} // namespace tarnwick
