#include "ui/shell/MeterDiffStyleSheet.h"

#include "ui/shell/CommonStyleSheet.h"

QString MeterDiffStyleSheet::text()
{
    // Selectors more specific than the common read-only and disabled rules.
    static const QString own = QStringLiteral(
        "QLabel[styleSheet=\"diff\"], QLabel[styleSheet=\"diff\"]:disabled,\n"
        "QCheckBox[styleSheet=\"diff\"], QCheckBox[styleSheet=\"diff\"]:disabled,\n"
        "QLineEdit[styleSheet=\"diff\"], QLineEdit[styleSheet=\"diff\"]:read-only,\n"
        "QLineEdit[styleSheet=\"diff\"]:disabled {\n"
        "    background-color: yellow;\n"
        "    color: red;\n"
        "}\n"
        "QLineEdit[styleSheet=\"required\"] {\n"
        "    font-weight: bold;\n"
        "}\n"
        "QLabel[styleSheet=\"title\"] {\n"
        "    font-weight: bold;\n"
        "}\n");
    return own + CommonStyleSheet::text();
}
