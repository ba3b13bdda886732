/*
 * Loads the page's style sheet from the Qt resources and derives the popup form by walking it rule
 * by rule: the text up to an opening brace is the prelude, the text up to the next closing brace
 * the body. Top-bar rules are dropped, a few others gain size limits and the rest pass unchanged.
 * Both sheets are built on first use and kept, so if the resource cannot be opened, both stay
 * empty for the life of the process.
 */
#include "ui/testing/TestingPageStyle.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// Outside any namespace: resource initialisers are global functions.
static QString readPageSheet()
{
    Q_INIT_RESOURCE(testing_style);
    // The pictures the sheet names live in the shell's resources.
    Q_INIT_RESOURCE(shell);
    QFile file(QStringLiteral(":/resources/testing/testing_page.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

namespace {

QString selectorOf(const QString& prelude)
{
    // The match is non-greedy, so a selector that stands between two comments survives their
    // removal.
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString selector = prelude;
    selector.remove(comment);
    return selector.simplified();
}

bool isTopBarRule(const QString& selector)
{
    return selector.contains(QLatin1String("grpTopMenu"))
           || selector.contains(QLatin1String("\"topButton\""));
}

QStringList extraDeclarations(const QString& selector)
{
    // The whole selector must match, so a grouped one such as "QSpinBox, QDoubleSpinBox" gets no
    // extra declarations.
    if (selector == QLatin1String("QAbstractSpinBox"))
        return {QStringLiteral("max-height: 24px;")};
    if (selector == QLatin1String("QSpinBox") || selector == QLatin1String("QDoubleSpinBox"))
        return {QStringLiteral("max-height: 20px;")};
    if (selector == QLatin1String("QPushButton[styleSheet=\"onButton\"]"))
        return {QStringLiteral("max-width: 220px;"), QStringLiteral("max-height: 75px;")};
    return {};
}

// The popup variant: the page sheet without its top-bar rules, with capped
// spin boxes and a capped "onButton". The sheet keeps braces out of comments.
QString popupVariant(const QString& page)
{
    QString out;
    int pos = 0;
    while (pos < page.size()) {
        const int open = page.indexOf(QLatin1Char('{'), pos);
        const int close = open < 0 ? -1 : page.indexOf(QLatin1Char('}'), open);
        if (open < 0 || close < 0) {
            // No complete rule follows, so the remaining text, such as a closing comment, is
            // copied as it is.
            out += page.mid(pos);
            break;
        }
        const QString prelude = page.mid(pos, open - pos);
        const QString selector = selectorOf(prelude);
        if (isTopBarRule(selector)) {
            pos = close + 1;
            continue;
        }
        // The closing brace is left off, so that added declarations come last in the rule and win
        // over earlier ones for the same property.
        QString body = page.mid(open, close - open);
        for (const QString& declaration : extraDeclarations(selector))
            body += QLatin1String("    ") + declaration + QLatin1Char('\n');
        out += prelude + body + QLatin1Char('}');
        pos = close + 1;
    }
    return out;
}

} // namespace

QString TestingPageStyle::pageSheet()
{
    static const QString sheet = readPageSheet();
    return sheet;
}

QString TestingPageStyle::popupSheet()
{
    static const QString sheet = popupVariant(pageSheet());
    return sheet;
}
