#pragma once

#include <QObject>
#include <QString>

namespace kelmremote {

// Reports presses, releases, double-clicks and moves of the labels it watches;
// never consumes an event.
class LabelMouseFilter : public QObject
{
    Q_OBJECT

public:
    LabelMouseFilter(QObject* parent, QObject* watched);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void mouseEvent(int x, int y, int button, int event, QString objectName);
};

} // namespace kelmremote
