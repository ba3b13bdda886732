#include "ui/shell/Iu_Popup.h"

#include "ui/shell/WindowFit.h"
#include "ui/shell/WindowFrame.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStandardPaths>

#include <algorithm>

namespace {
QString localDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("kelm.db"));
}
} // namespace

Iu_Popup::Iu_Popup(const KelmPreferences& prefs, QWidget* parent)
    : QDialog(parent)
    , prefs(prefs)
    , db(localDatabasePath())
{
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowContextHelpButtonHint);
}

Iu_Popup::~Iu_Popup() = default;

int Iu_Popup::timeEditToSeconds(const QDateTimeEdit* edit)
{
    if (!edit)
        return 0;
    const QTime t = edit->time();
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

void Iu_Popup::showEvent(QShowEvent* event)
{
    // QDialog's own handling (placing over the parent) is left out on purpose.
    QWidget::showEvent(event);
    fitScrolledText();
    resize(sizeHint());
    // Moved only where it sticks out of its screen.
    if (const QScreen* on = screen()) {
        const QMargins frame = WindowFrame::drawn(this);
        const QPoint place = WindowFit::placed(geometry(), frame, on->availableGeometry());
        if (place != geometry().topLeft())
            move(place - QPoint(frame.left(), frame.top()));
    }
}

void Iu_Popup::scrollTextWithin(QScrollArea* area, QLabel* text)
{
    textArea = area;
    scrolledText = text;
}

void Iu_Popup::fitScrolledText()
{
    const QScreen* on = screen();
    if (!textArea || !scrolledText || !on || !layout())
        return;
    // The width the text wraps to within the popup, then the width the
    // popup's layout gives it.
    const QMargins margins = layout()->contentsMargins();
    // Measured without a scroll bar: one shown at the first, one-line height
    // would stay, and narrow the lines, beside a text that fits.
    const Qt::ScrollBarPolicy policy = textArea->verticalScrollBarPolicy();
    textArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textArea->setMinimumWidth(std::min({scrolledText->sizeHint().width(), scrolledText->maximumWidth(),
                                        maximumWidth() - margins.left() - margins.right()}));
    textArea->setFixedHeight(scrolledText->fontMetrics().lineSpacing());
    // A nested layout keeps its old size until the whole tree is activated again.
    const auto relayout = [this] {
        layout()->invalidate();
        layout()->activate();
        resize(sizeHint());
    };
    relayout();
    const int width = textArea->width();
    const int wanted = scrolledText->wordWrap() ? scrolledText->heightForWidth(width) : scrolledText->sizeHint().height();
    textArea->setFixedHeight(wanted);
    relayout();
    const int others = sizeHint().height() - wanted;
    const int room = WindowFit::room(on->availableGeometry(), WindowFrame::expected(this)).height();
    const int fitted = WindowFit::scrolledLength(wanted, others, room, 3 * scrolledText->fontMetrics().lineSpacing());
    if (fitted == wanted) {
        textArea->setVerticalScrollBarPolicy(policy);
        return;
    }
    // Its lines keep their width beside the scroll bar.
    textArea->setFixedHeight(fitted);
    textArea->setMinimumWidth(std::min(width + textArea->verticalScrollBar()->sizeHint().width(),
                                       maximumWidth() - margins.left() - margins.right()));
    textArea->setVerticalScrollBarPolicy(policy);
    relayout();
}
