#pragma once

#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

class VerdictFile;

// Answers the program's message popups (warning, message, yes/no, prompt
// box, message box) as soon as they show. A popup whose "title: text"
// matches a pattern allowed at the moment gets its positive button; any
// other is a failure and gets its negative one (or its only one), so the
// run goes on.
class PopupAnswerer
{
public:
    explicit PopupAnswerer(VerdictFile& verdict);

    void allow(const QStringList& patterns);
    // Takes every popup on screen, once each.
    void answerShown();
    // True for the message popups this class answers.
    static bool isPopup(const QWidget* widget);

private:
    void answer(QWidget* popup, const QString& kind, const QString& text, QWidget* yes, QWidget* no);

    VerdictFile& verdict;
    QList<QRegularExpression> allowed;
    QList<QPointer<QWidget>> handled;
};
