/*
 * Answers the tooltip wake-up hint with zero and leaves the rest to a style created from the
 * application style's name.
 */
#include "ui/sequences/ToolTipDelayRemover.h"

#include <QApplication>
#include <QStyleFactory>

namespace {

QStyle* baseOfApplicationKind()
{
    QStyle* app = QApplication::style();
    // Without an application style the null pointer leaves the choice of base to QProxyStyle.
    return app ? QStyleFactory::create(app->objectName()) : nullptr;
}

} // namespace

ToolTipDelayRemover::ToolTipDelayRemover(QObject* parent)
    : QProxyStyle(baseOfApplicationKind())
{
    setParent(parent);
}

ToolTipDelayRemover::~ToolTipDelayRemover() = default;

int ToolTipDelayRemover::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                   QStyleHintReturn* returnData) const
{
    if (hint == QStyle::SH_ToolTip_WakeUpDelay)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
