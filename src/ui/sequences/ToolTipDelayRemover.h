#pragma once

#include <QProxyStyle>

// A style that shows tooltips at once; for any other hint it answers as its
// base does. The base is a fresh style of the application's kind, owned by
// this proxy, so the application's own style is never taken over.
class ToolTipDelayRemover : public QProxyStyle
{
    Q_OBJECT

public:
    explicit ToolTipDelayRemover(QObject* parent);
    ~ToolTipDelayRemover() override;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
