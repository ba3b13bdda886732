/*
 * Edits a chart's title by two routes. Text, orientation and alignment are written straight to the
 * title object through set(). Font access first fetches a separate font object through font(),
 * uses it once and queues its deletion. Setters skip their write when the object they need is
 * missing and still return the title, so a chain runs on; a missing font is logged, while a
 * missing title in set() or getText() is passed over silently.
 */
#include "ExcelChartTitle.h"

#include "ExcelLog.h"

namespace tarnwick {

int toMsoTriState(bool value)
{
    return value ? -1 : 0;
}

ExcelChartTitle::ExcelChartTitle(XlObject* wrapped) : ExcelObject(wrapped)
{
}

ExcelChartTitle& ExcelChartTitle::set(const char* property, const QVariant& value)
{
    if (object)
        object->write(QLatin1String(property), value);
    return *this;
}

ExcelChartTitle& ExcelChartTitle::setText(const QString& text) { return set("Text", text); }

// Without a title object the text is a null QString, which also counts as empty.
QString ExcelChartTitle::getText()
{
    return object ? object->read(QStringLiteral("Text")).toString() : QString();
}

ExcelChartTitle& ExcelChartTitle::setOrientation(int orientation) { return set("Orientation", orientation); }
// The sign is turned: setRotation(30) writes -30, the same as setOrientation(-30).
ExcelChartTitle& ExcelChartTitle::setRotation(int degrees) { return set("Orientation", -degrees); }
// The named directions share the Orientation property with the degrees, so the last call wins.
ExcelChartTitle& ExcelChartTitle::orientHorizontal() { return set("Orientation", -4128); }
ExcelChartTitle& ExcelChartTitle::orientDownward() { return set("Orientation", -4170); }
ExcelChartTitle& ExcelChartTitle::orientUpward() { return set("Orientation", -4171); }
ExcelChartTitle& ExcelChartTitle::orientVertical() { return set("Orientation", -4166); }
ExcelChartTitle& ExcelChartTitle::setHorizontalAlignment(int alignment) { return set("HorizontalAlignment", alignment); }
ExcelChartTitle& ExcelChartTitle::alignLeft() { return set("HorizontalAlignment", -4131); }
ExcelChartTitle& ExcelChartTitle::alignCenter() { return set("HorizontalAlignment", -4108); }
ExcelChartTitle& ExcelChartTitle::alignRight() { return set("HorizontalAlignment", -4152); }
ExcelChartTitle& ExcelChartTitle::setVerticalAlignment(int alignment) { return set("VerticalAlignment", alignment); }
ExcelChartTitle& ExcelChartTitle::alignTop() { return set("VerticalAlignment", -4160); }
// Same number as alignCenter(); the property name decides the direction.
ExcelChartTitle& ExcelChartTitle::alignMiddle() { return set("VerticalAlignment", -4108); }
ExcelChartTitle& ExcelChartTitle::alignBottom() { return set("VerticalAlignment", -4107); }

// A non-null result is the caller's to release: each caller makes one read or write, then calls
// deleteLater(). The signature is plain log text and has to be changed by hand when a method is
// renamed.
XlObject* ExcelChartTitle::font(const char* signature)
{
    XlObject* f = object ? object->sub(XlObject::ChartTitleFont) : nullptr;
    if (!f || f->isNull()) {
        excelDebug(signature, "Failed to reference font object");
        // An object can exist and still report itself null; it is queued for deletion here because
        // the caller only sees nullptr.
        if (f)
            f->deleteLater();
        return nullptr;
    }
    return f;
}

ExcelChartTitle& ExcelChartTitle::setFont(const QString& name)
{
    if (XlObject* f = font("ExcelChartTitle& ExcelChartTitle::setFont(const QString&)")) {
        f->write(QStringLiteral("Name"), name);
        f->deleteLater();
    }
    return *this;
}

QString ExcelChartTitle::getFont()
{
    XlObject* f = font("QString ExcelChartTitle::getFont()");
    if (!f)
        return QString();
    const QString name = f->read(QStringLiteral("Name")).toString();
    f->deleteLater();
    return name;
}

ExcelChartTitle& ExcelChartTitle::setFontSize(int size)
{
    if (XlObject* f = font("ExcelChartTitle& ExcelChartTitle::setFontSize(int)")) {
        f->write(QStringLiteral("Size"), size);
        f->deleteLater();
    }
    return *this;
}

int ExcelChartTitle::getFontSize()
{
    XlObject* f = font("int ExcelChartTitle::getFontSize()");
    // -1 marks an unreachable font, since a size that does not convert to int gives 0.
    if (!f)
        return -1;
    const int size = f->read(QStringLiteral("Size")).toInt();
    f->deleteLater();
    return size;
}

ExcelChartTitle& ExcelChartTitle::setBold(bool bold)
{
    if (XlObject* f = font("ExcelChartTitle& ExcelChartTitle::setBold(bool)")) {
        f->write(QStringLiteral("Bold"), bold);
        f->deleteLater();
    }
    return *this;
}

bool ExcelChartTitle::isBold()
{
    XlObject* f = font("bool ExcelChartTitle::isBold()");
    // With no font to read the answer is true; the log line is what tells this case apart.
    if (!f)
        return true;
    const bool bold = f->read(QStringLiteral("Bold")).toBool();
    f->deleteLater();
    return bold;
}

ExcelChartTitle& ExcelChartTitle::setItalic(bool italic)
{
    if (XlObject* f = font("ExcelChartTitle& ExcelChartTitle::setItalic(bool)")) {
        f->write(QStringLiteral("Italic"), italic);
        f->deleteLater();
    }
    return *this;
}

bool ExcelChartTitle::isItalic()
{
    XlObject* f = font("bool ExcelChartTitle::isItalic()");
    if (!f)
        return true;
    const bool italic = f->read(QStringLiteral("Italic")).toBool();
    f->deleteLater();
    return italic;
}

ExcelChartTitle& ExcelChartTitle::setUnderline(MsoTextUnderlineType underline)
{
    if (XlObject* f = font("ExcelChartTitle& ExcelChartTitle::setUnderline(MsoTextUnderlineType)")) {
        f->write(QStringLiteral("UnderlineStyle"), int(underline));
        f->deleteLater();
    }
    return *this;
}

// Maps true to 2 and false to 0 and leaves the write to the enum overload.
ExcelChartTitle& ExcelChartTitle::setUnderline(bool underline)
{
    return setUnderline(underline ? msoUnderlineSingleLine : msoNoUnderline);
}

bool ExcelChartTitle::isUnderlined()
{
    XlObject* f = font("bool ExcelChartTitle::isUnderlined()");
    if (!f)
        return true;
    const bool underlined = f->read(QStringLiteral("Underline")).toBool();
    f->deleteLater();
    return underlined;
}

} // namespace tarnwick
