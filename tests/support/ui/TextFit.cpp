#include "support/ui/TextFit.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

namespace {

// The text as drawn: "&&" is an ampersand, a single "&" marks a mnemonic.
QString shownText(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

// Width by advances; the height of one line by the ink of its letters and
// digits, so that neither a tall line spacing nor the tips of brackets count
// as a cut.
QSize textSize(const QFontMetrics& fm, QString text, const QRect& box = QRect(), int flags = 0)
{
    // Blanks at the end of a line take no room on the screen.
    text.replace(QRegularExpression(QStringLiteral(" +(?=\n|$)")), QString());
    const QSize lines = box.isNull() ? fm.size(flags, text) : fm.boundingRect(box, flags, text).size();
    if (lines.height() >= 2 * fm.lineSpacing())
        return lines;
    QString letters;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            letters += c;
    return QSize(lines.width(), fm.tightBoundingRect(letters).height());
}

// The rectangle `needed` takes when aligned in `box`.
QRect placed(const QSize& needed, const QRect& box, Qt::Alignment alignment)
{
    return QStyle::alignedRect(Qt::LeftToRight, alignment, needed, box);
}

// The parent that `rect` (in the widget's coordinates) sticks out of, or null.
const QWidget* clippingParent(const QWidget* widget, QRect rect)
{
    const QWidget* w = widget;
    while (!w->isWindow()) {
        const QWidget* parent = w->parentWidget();
        // What a scroll area holds is scrolled into view, not cut.
        if (qobject_cast<const QScrollArea*>(parent->parentWidget())
            && parent == static_cast<const QScrollArea*>(parent->parentWidget())->viewport())
            return nullptr;
        rect.translate(w->pos());
        if (!parent->rect().contains(rect))
            return parent;
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())
            && parent == static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport())
            return nullptr;
        w = parent;
    }
    return nullptr;
}

QString describe(const QWidget* widget, const QString& text, const QSize& needed, const QRect& given)
{
    return QStringLiteral("%1 (%2) \"%3\": needs %4x%5, has %6x%7 in %8x%9")
        .arg(widget->objectName(), QLatin1String(widget->metaObject()->className()),
             QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n")))
        .arg(needed.width())
        .arg(needed.height())
        .arg(given.width())
        .arg(given.height())
        .arg(widget->width())
        .arg(widget->height());
}

QString fitOrDescribe(const QWidget* widget, const QString& text, const QSize& needed, const QRect& box,
                      Qt::Alignment alignment)
{
    // A cut-off text shown with an ellipsis only counts where the widget says it elides;
    // an ellipsis between spaces is the text's own ("Preparing fast search … 5 %").
    bool elided = false;
    for (int i = text.indexOf(QChar(0x2026)); i >= 0 && !elided; i = text.indexOf(QChar(0x2026), i + 1))
        elided = i == 0 || i == text.size() - 1 || !text.at(i - 1).isSpace() || !text.at(i + 1).isSpace();
    elided = elided && !widget->property("elidesText").toBool();
    if (needed.width() > box.width() || needed.height() > box.height() || elided)
        return describe(widget, text, needed, box);
    if (const QWidget* parent = clippingParent(widget, placed(needed, box, alignment)))
        return describe(widget, text, needed, box) + QStringLiteral(", outside ") + parent->objectName();
    return QString();
}

QString checkLabel(const QLabel* label)
{
    if (label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull() || label->movie())
        return QString();
    const int m = label->margin();
    QRect box = label->contentsRect().adjusted(m, m, -m, -m);
    if (label->indent() > 0)
        box.adjust(label->alignment() & Qt::AlignLeft ? label->indent() : 0, 0,
                   label->alignment() & Qt::AlignRight ? -label->indent() : 0, 0);
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    QSize needed;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(label->text());
        if (label->wordWrap())
            doc.setTextWidth(box.width());
        needed = QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
        return fitOrDescribe(label, doc.toPlainText(), needed, box, label->alignment());
    }
    // A label shows its "&" unless it marks a buddy's mnemonic.
    const QString text = label->buddy() ? shownText(label->text()) : label->text();
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    needed = textSize(label->fontMetrics(), text, box, flags);
    return fitOrDescribe(label, text, needed, box, label->alignment());
}

QSize withIcon(QSize textNeeded, const QAbstractButton* button)
{
    if (!button->icon().isNull())
        textNeeded.rwidth() += button->iconSize().width() + 4;
    return textNeeded;
}

QString checkButton(QAbstractButton* button)
{
    const QString text = shownText(button->text());
    if (text.isEmpty())
        return QString();
    const QSize needed = withIcon(textSize(button->fontMetrics(), text), button);
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    QRect box;
    if (qobject_cast<QCheckBox*>(button)) {
        box = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, button);
    } else if (qobject_cast<QRadioButton*>(button)) {
        box = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, button);
    } else if (auto* push = qobject_cast<QPushButton*>(button)) {
        if (push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        box = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return QString();
        const int fw = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        box = button->rect().adjusted(fw, fw, -fw, -fw);
    } else {
        return QString();
    }
    return fitOrDescribe(button, text, needed, box, Qt::AlignCenter);
}

QString checkGroupBox(QGroupBox* group)
{
    if (group->title().isEmpty())
        return QString();
    QStyleOptionGroupBox opt;
    opt.initFrom(group);
    opt.text = group->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = group->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (group->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    // The style sizes the title's rectangle to the text; it must lie in the box.
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
    const QWidget* parent = clippingParent(group, label);
    if (group->rect().contains(label) && !parent)
        return QString();
    return describe(group, shownText(group->title()), label.size(), group->rect())
           + (parent ? QStringLiteral(", outside ") + parent->objectName() : QString());
}

// A read-only field shows a text the user cannot scroll through by typing.
QString checkReadOnlyField(QLineEdit* edit)
{
    if (!edit->isReadOnly() || edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
        return QString();
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    const QMargins margins = edit->textMargins();
    // QLineEdit keeps two pixels on each side of its text.
    const QRect box = edit->style()
                          ->subElementRect(QStyle::SE_LineEditContents, &opt, edit)
                          .marginsRemoved(margins)
                          .adjusted(2, 0, -2, 0);
    const QSize needed(edit->fontMetrics().horizontalAdvance(edit->text()), 1);
    if (needed.width() > box.width())
        return describe(edit, edit->text(), needed, box);
    return QString();
}

} // namespace

QString TextFit::check(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return checkLabel(label);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return checkButton(button);
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return checkGroupBox(group);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return checkReadOnlyField(edit);
    return QString();
}

void TextFit::collect(QWidget* root, QStringList& found)
{
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
            continue;
        const QString cut = check(widget);
        if (!cut.isEmpty() && !found.contains(cut))
            found << cut;
    }
}

QStringList TextFit::cutTexts(QWidget* root)
{
    QStringList found;
    collect(root, found);
    const QList<QTabWidget*> tabs = root->findChildren<QTabWidget*>();
    for (QTabWidget* tab : tabs) {
        if (!tab->isVisible())
            continue;
        const int shown = tab->currentIndex();
        for (int i = 0; i < tab->count(); ++i) {
            if (i == shown || !tab->isTabEnabled(i))
                continue;
            tab->setCurrentIndex(i);
            QCoreApplication::processEvents();
            collect(tab->widget(i), found);
        }
        tab->setCurrentIndex(shown);
    }
    return found;
}

void TextFit::settle(QWidget* window)
{
    QRect frame;
    QSize least;
    int still = 0;
    for (int turn = 0; turn < 100 && still < 2; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QRect nowFrame = window->frameGeometry();
        const QSize nowLeast = window->minimumSizeHint();
        still = turn > 0 && nowFrame == frame && nowLeast == least ? still + 1 : 0;
        frame = nowFrame;
        least = nowLeast;
    }
    // A text still cut after the wait is for the caller's check to report.
    (void)QTest::qWaitFor([window]() { return cutTexts(window).isEmpty(); }, 10000);
}

QStringList TextFit::misfits(QWidget* window, const QSize& size)
{
    // Posted layout changes land in later turns of the event loop: a text
    // counts as cut only when it still is once they have settled.
    settle(window);
    QStringList found;
    const bool fits = QTest::qWaitFor(
        [&]() {
            found = cutTexts(window);
            // The frame counts: a title bar takes part of the screen too.
            const QSize frame = window->frameGeometry().size();
            if (frame != size)
                found.prepend(QStringLiteral("the window's frame is %1x%2, not %3x%4")
                                  .arg(frame.width())
                                  .arg(frame.height())
                                  .arg(size.width())
                                  .arg(size.height()));
            return found.isEmpty();
        },
        10000);
    return fits ? QStringList() : found;
}
