/*
 * Places the tooltip rule after the common text, where it wins over equally specific rules.
 */
#include "ui/sequences/SequenceEditorStyle.h"

#include "ui/shell/CommonStyleSheet.h"

QString SequenceEditorStyle::styleSheet()
{
    return CommonStyleSheet::text()
           + QStringLiteral("\n/* QToolTip */\nQToolTip {\n    min-width: 225px;\n    min-height: 25px;\n}\n");
}
