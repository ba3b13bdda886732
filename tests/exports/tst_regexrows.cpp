/*
 * Tests the regular expression rows of the export fields page on two levels. The first tests call
 * the rule functions directly with tables of input and expected output: placeholder spans, capture
 * counts, menu entries and the order of page errors. The later ones drive the real page with mouse
 * and keys, then read back its labels, its highlighter colours and the definition it collects.
 * Most of these show the page and wait for its window first, because focus and visibility mean
 * little before that. The last test runs itself a second time under Xvfb to leave a picture.
 */
#include "exports/CustomExport.h"
#include "exports/CustomExportRun.h"
#include "exports/dialogs/RegExFormatSyntaxHighlighter.h"
#include "exports/dialogs/RegExRowRules.h"
#include "exports/dialogs/u_ExportFieldsPage.h"
#include "exports/dialogs/u_RegExRow.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/XvfbRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

namespace {

using Spans = QVector<RegExRowRules::Span>;

// "start:length:state" per span, ";"-joined.
QString spansText(const Spans& spans)
{
    QStringList parts;
    for (const RegExRowRules::Span& s : spans)
        parts.append(QStringLiteral("%1:%2:%3").arg(s.start).arg(s.length).arg(int(s.state)));
    return parts.join(QLatin1Char(';'));
}

// Placeholder colours the highlighter gave the format's first block:
// "m" magenta, "y" magenta on yellow, per highlighted span.
QString colours(QTextEdit* format)
{
    QStringList parts;
    // Reads one block, so formats checked with this helper have to be a single line.
    const QTextBlock block = format->document()->firstBlock();
    // A syntax highlighter puts its colours in the block's layout, not in the document's character
    // formats, so they have to be read from there.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.format.foreground().color() != QColor(Qt::magenta))
            continue;
        const QString text = block.text().mid(range.start, range.length);
        // The style is tested first because a range without a background still returns a colour
        // from its brush; NoBrush is what marks it as unset.
        const bool yellow = range.format.background().style() != Qt::NoBrush
                            && range.format.background().color() == QColor(Qt::yellow);
        parts.append(text + (yellow ? QStringLiteral("=y") : QStringLiteral("=m")));
    }
    return parts.join(QLatin1Char(' '));
}

QStringList expressions(const u_ExportFieldsPage& page)
{
    QStringList list;
    for (const u_RegExRow* row : page.rows())
        list.append(row->regExEdit()->text());
    return list;
}

// The name is the button's objectName and has to exist below the parent, since the result of the
// lookup goes straight to the click.
void click(QWidget& parent, const char* name)
{
    QTest::mouseClick(parent.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

// Selects a row the way a user does: a click on its box, off its fields.
void select(u_RegExRow* row)
{
    QCoreApplication::processEvents(); // lays new rows out
    // Four pixels from the right edge at half height lies beside the row's fields, so the box
    // itself takes the focus.
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(row->width() - 4, row->height() / 2));
    // A failure here is recorded for the running test but returns from this helper alone; the
    // caller carries on with its next line.
    QVERIFY(row->hasFocus());
}

} // namespace

class TestRegExRows : public QObject
{
    Q_OBJECT

private slots:
    void placeholderSpans_data()
    {
        QTest::addColumn<QString>("text");
        // -1 is Qt's value for a block with no state before it; 1 means that the block before
        // ended inside an open placeholder.
        QTest::addColumn<int>("previousState");
        QTest::addColumn<int>("captures"); // -1: no callback
        QTest::addColumn<QString>("spans");
        QTest::addColumn<int>("endState");

        // With two captures, ${1} starts at 1, is four characters long and gets state 1 for valid.
        // ${3} starts at 6 and gets state 2, because 3 is above 2.
        QTest::newRow("valid and missing capture") << "a${1}-${3}" << -1 << 2 << "1:4:1;6:4:2" << -1;
        QTest::newRow("zero is never a capture") << "${0}" << -1 << 3 << "0:4:2" << -1;
        QTest::newRow("not a number") << "x${ab}" << -1 << 3 << "1:5:2" << -1;
        QTest::newRow("no callback: all valid") << "${9}" << -1 << -1 << "0:4:1" << -1;
        // A dollar without a brace opens nothing. The "${" at position 3 does, but it is not
        // closed, so there is no span and the block ends in state 1.
        QTest::newRow("dollar without brace") << "$1 ${ 1" << -1 << 3 << "" << 1;
        QTest::newRow("left open") << "ab${2" << -1 << 3 << "" << 1;
        // Starting in state 1, the text up to the first closing brace belongs to the placeholder
        // opened earlier, which gives a span of two characters from 0. The next one starts
        // normally at 3.
        QTest::newRow("closed in the next block") << "2}c${1}" << 1 << 3 << "0:2:1;3:4:1" << -1;
        // The inner "${" does not start a span of its own: all seven characters up to the brace
        // form one, counted as valid with 20 captures.
        QTest::newRow("second opening belongs to the first") << "${1${2}" << -1 << 20 << "0:7:1" << -1;
        QTest::newRow("markup around a placeholder") << "<p>${1}</p>" << -1 << 1 << "3:4:1" << -1;
    }

    // The spans the highlighter colours, with the state carried across blocks.
    void placeholderSpans()
    {
        QFETCH(QString, text);
        QFETCH(int, previousState);
        QFETCH(int, captures);
        QFETCH(QString, spans);
        QFETCH(int, endState);
        std::function<bool(int)> valid;
        // For -1 the function object stays empty, which is how the "no callback" row reaches the
        // code under test.
        if (captures >= 0)
            valid = [captures](int index) { return index > 0 && index <= captures; };
        // Starts at 0, a value that no data row expects, so an end state that was never written
        // fails the compare.
        int end = 0;
        QCOMPARE(spansText(RegExRowRules::placeholderSpans(text, previousState, valid, &end)), spans);
        QCOMPARE(end, endState);
    }

    void captureRules_data()
    {
        QTest::addColumn<QString>("regEx");
        QTest::addColumn<int>("captures");
        QTest::addColumn<QStringList>("menu");

        QTest::newRow("three groups") << "(\\d+),(\\w+),(.*)" << 3
                                      << QStringList{"${1} - (Capture 1)", "${2} - (Capture 2)", "${3} - (Capture 3)"};
        // "(?:a)" groups without capturing, so "(b)" is number 1.
        QTest::newRow("non-capturing group") << "(?:a)(b)" << 1 << QStringList{"${1} - (Capture 1)"};
        QTest::newRow("no group") << "abc" << 0 << QStringList();
        // An expression that does not compile counts as having no captures and offers no menu
        // entries, the same as one without groups.
        QTest::newRow("invalid") << "(a" << 0 << QStringList();
    }

    void captureRules()
    {
        QFETCH(QString, regEx);
        QFETCH(int, captures);
        QFETCH(QStringList, menu);
        QCOMPARE(RegExRowRules::captureCount(regEx), captures);
        QCOMPARE(RegExRowRules::captureMenuEntries(regEx), menu);
        // Index 0 would be the whole match in a regular expression, but it is refused as a
        // placeholder whatever the expression.
        QVERIFY(!RegExRowRules::isCaptureValid(regEx, 0));
        // The highest index is valid if there is one. For an expression without captures this asks
        // about 0 again and expects false.
        QCOMPARE(RegExRowRules::isCaptureValid(regEx, captures), captures > 0);
        QVERIFY(!RegExRowRules::isCaptureValid(regEx, captures + 1));
        // Turns a menu line back into the text to insert: "${3} - (Capture 3)" has to give "${3}".
        if (!menu.isEmpty())
            QCOMPARE(RegExRowRules::placeholderOfEntry(menu.last()), QStringLiteral("${%1}").arg(captures));
    }

    void pageError_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("incomplete");
        QTest::addColumn<bool>("rowError");
        QTest::addColumn<bool>("headerVisible");
        QTest::addColumn<bool>("headerError");
        QTest::addColumn<QString>("message");

        // Every flag is set along with a row count of 0, so the message shows that the empty page
        // is tested before anything else. The following rows clear one condition at a time to
        // expose the next check.
        QTest::newRow("no row first") << 0 << true << true << true << true << "Please ADD at one least RegEx!";
        QTest::newRow("incomplete before errors")
            << 2 << true << true << true << true << "One or more RegEx has errors or incomplete. Please fix them first!";
        QTest::newRow("row error") << 1 << false << true << true << true
                                   << "One or more RegEx has errors. Please fix them first!";
        QTest::newRow("header error") << 1 << false << false << true << true
                                      << "Header RegEx has errors. Please fix them first!";
        // The header's error flag is still set here; hiding the row is enough to make it not
        // count, and an empty message lets the page go on.
        QTest::newRow("hidden header is not checked") << 1 << false << false << false << true << "";
    }

    // Next's checks in their order.
    void pageError()
    {
        QFETCH(int, rows);
        QFETCH(bool, incomplete);
        QFETCH(bool, rowError);
        QFETCH(bool, headerVisible);
        QFETCH(bool, headerError);
        QFETCH(QString, message);
        RegExRowRules::PageState state;
        state.rowCount = rows;
        state.incompleteExpression = incomplete;
        state.rowErrorShown = rowError;
        state.headerRowVisible = headerVisible;
        state.headerErrorShown = headerError;
        QCOMPARE(RegExRowRules::pageError(state), message);
    }

    // A new row is blank and its format locked until the expression holds a
    // capture; a wrong format shows its error and its placeholder on yellow,
    // and both go when the expression gains the capture.
    void typingChecksAndColours()
    {
        u_ExportFieldsPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        click(page, "btnAddRegEx");
        QCOMPARE(page.rows().size(), 1);
        u_RegExRow* row = page.rows().first();
        // Adding a row puts the cursor in its expression field, so a user can type at once.
        QVERIFY(row->regExEdit()->hasFocus());
        QVERIFY(row->regExErrorLabel()->text().isEmpty());
        QVERIFY(row->formatErrorLabel()->text().isEmpty());
        QVERIFY(!row->formatEdit()->isEnabled());
        // The blank row shows no error of its own, yet it still holds the page back as incomplete.
        QCOMPARE(page.nextError(), QStringLiteral("One or more RegEx has errors or incomplete. Please fix them first!"));

        // A valid expression without a capture is an error too, since a format would have nothing
        // to refer to.
        QTest::keyClicks(row->regExEdit(), QStringLiteral("abc"));
        QVERIFY(!row->regExErrorLabel()->text().isEmpty());
        QVERIFY(!row->formatEdit()->isEnabled());

        row->regExEdit()->clear();
        // Halfway through the typing the expression is invalid, for example at "(\d+". The checks
        // run on each change, so the final text has to clear what the earlier ones raised.
        QTest::keyClicks(row->regExEdit(), QStringLiteral("(\\d+),(\\w+)"));
        QVERIFY(row->regExErrorLabel()->text().isEmpty());
        QVERIFY(row->formatEdit()->isEnabled());

        QTest::keyClicks(row->formatEdit(), QStringLiteral("${1}-${3}"));
        // The expression has two captures, so ${3} is out of range while ${1} stays valid and
        // keeps its plain colour.
        QCOMPARE(row->formatErrorLabel()->text(),
                 QStringLiteral("Capture indices should be within the range of ${1} to ${2}."));
        QCOMPARE(colours(row->formatEdit()), QStringLiteral("${1}=m ${3}=y"));
        QCOMPARE(page.nextError(), QStringLiteral("One or more RegEx has errors. Please fix them first!"));

        // Appends a third group at the cursor and leaves the format untouched. The error and the
        // yellow can go only if a change of the expression also checks and colours the format
        // again.
        QTest::keyClicks(row->regExEdit(), QStringLiteral(",(.*)"));
        QVERIFY(row->formatErrorLabel()->text().isEmpty());
        QCOMPARE(colours(row->formatEdit()), QStringLiteral("${1}=m ${3}=m"));
        QCOMPARE(page.nextError(), QString());

        // A broken expression locks the format again and clears its error.
        QTest::keyClicks(row->regExEdit(), QStringLiteral("("));
        QVERIFY(!row->formatEdit()->isEnabled());
        QVERIFY(row->formatErrorLabel()->text().isEmpty());
        QVERIFY(!row->regExErrorLabel()->text().isEmpty());
    }

    // Releasing "$" in a format offers the expression's captures; the chosen
    // one replaces the "$".
    void captureMenu()
    {
        u_ExportFieldsPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The three texts are the expression, the format and the description.
        page.addRegExRow({QStringLiteral("(a)(b)(c)"), QString(), QString()});
        QTextEdit* format = page.rows().first()->formatEdit();
        QTest::keyClicks(format, QStringLiteral("x-$"));
        auto* menu = page.findChild<QMenu*>(QStringLiteral("capturesMenu"));
        QVERIFY(menu);
        // Polls for the menu instead of expecting it at once, as it may open after the key event
        // has returned.
        QTRY_VERIFY(menu->isVisible());
        QStringList entries;
        for (const QAction* action : menu->actions())
            entries.append(action->text());
        QCOMPARE(entries, RegExRowRules::captureMenuEntries(QStringLiteral("(a)(b)(c)")));
        // The first Down marks ${1} and the second marks ${2}, which Return then picks. The "$"
        // already typed must be replaced, since keeping it would give "x-$${2}".
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(format->toPlainText(), QStringLiteral("x-${2}"));
        QCOMPARE(colours(format), QStringLiteral("${2}=m"));

        // The menu is rebuilt for each row's expression.
        menu->hide();
        page.addRegExRow({QStringLiteral("(z)"), QString(), QString()});
        QTest::keyClicks(page.rows().last()->formatEdit(), QStringLiteral("$"));
        QTRY_VERIFY(menu->isVisible());
        // The same menu object serves both rows; one action shows that the three from the first
        // row were cleared and not added to.
        QCOMPARE(menu->actions().size(), 1);
    }

    // Rows are added after each other, moved with the arrows while their box
    // is selected, removed with their close label, and collected in order.
    void addMoveRemove()
    {
        u_ExportFieldsPage page;
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* empty = page.findChild<QLabel*>(QStringLiteral("lblEmptyText"));
        QVERIFY(empty->isVisible());
        QCOMPARE(page.nextError(), QStringLiteral("Please ADD at one least RegEx!"));

        page.addRegExRow({QStringLiteral("(a)"), QStringLiteral("A${1}"), QStringLiteral("first")});
        page.addRegExRow({QStringLiteral("(b)"), QStringLiteral("<p>${1}</p>"), QString()});
        page.addRegExRow({QStringLiteral("(c)"), QStringLiteral("C${1}"), QStringLiteral(" third ")});
        QVERIFY(!empty->isVisible());
        QCOMPARE(expressions(page), (QStringList{"(a)", "(b)", "(c)"}));

        // No row selected: the arrows do nothing (a field's focus is not the box's).
        QTest::mouseClick(page.rows().at(1)->regExEdit(), Qt::LeftButton);
        click(page, "btnUp");
        click(page, "btnDown");
        QCOMPARE(expressions(page), (QStringList{"(a)", "(b)", "(c)"}));

        u_RegExRow* second = page.rows().at(1);
        // The selection is the keyboard focus of the row's box, and the arrow buttons act on that
        // row.
        select(second);
        click(page, "btnUp");
        QCOMPARE(expressions(page), (QStringList{"(b)", "(a)", "(c)"}));
        // The moved row has to keep the focus, because the clicks that follow do not select it
        // again.
        QVERIFY(second->hasFocus());
        click(page, "btnUp"); // already first
        QCOMPARE(expressions(page), (QStringList{"(b)", "(a)", "(c)"}));
        click(page, "btnDown");
        click(page, "btnDown");
        click(page, "btnDown"); // already last
        // From the top, the first two clicks take (b) to index 1 and then 2; the third has nowhere
        // to go and changes nothing.
        QCOMPARE(expressions(page), (QStringList{"(a)", "(c)", "(b)"}));

        CustomExport def;
        page.collectInto(def);
        QCOMPARE(def.regExDef.size(), 3);
        QCOMPARE(def.regExDef.at(1)[2], QStringLiteral(" third ")); // untrimmed
        // Index 2 is the row that was added second, so the collected order follows the moves and
        // not the order of adding.
        QCOMPARE(def.regExDef.at(2)[1], QStringLiteral("<p>${1}</p>")); // markup kept as text
        QCOMPARE(page.rows().at(2)->formatEdit()->toPlainText(), QStringLiteral("<p>${1}</p>"));
        QVERIFY(page.rows().at(2)->formatErrorLabel()->text().isEmpty());
        // The collected rules run as the export applies them.
        QCOMPARE(CustomExportRun::regExFormat(QStringLiteral("xbx"), def.regExDef.at(2)[0], def.regExDef.at(2)[1], false),
                 QStringLiteral("<p>b</p>"));

        while (!page.rows().isEmpty()) {
            // Looked up again on every pass, as closing a row makes another one the first.
            auto* close = page.rows().first()->findChild<QLabel*>(QStringLiteral("lblXButton"));
            QVERIFY(close);
            // A label emits linkActivated only when the click hits its link, so this also proves
            // that the link lies under the label's centre.
            QSignalSpy activated(close, &QLabel::linkActivated);
            QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
            QCOMPARE(activated.size(), 1);
            QCOMPARE(activated.first().first().toString(), QStringLiteral("click"));
            // The hint for an empty page must stay hidden until the last row is gone.
            QCOMPARE(empty->isVisible(), page.rows().isEmpty());
        }
        QCOMPARE(page.nextError(), QStringLiteral("Please ADD at one least RegEx!"));
        // The definition still holds the three rules collected earlier, so an empty list proves
        // that collecting replaces them.
        page.collectInto(def);
        QVERIFY(def.regExDef.isEmpty());
    }

    // The header options show and hide the header row; a header format may
    // be a plain title line, and the rule is collected only while its option
    // is checked.
    void headerRow()
    {
        CustomExport stored;
        stored.processHeader = true;
        stored.headerRegExDef[0] = QStringLiteral("(\\w+),(\\w+)");
        stored.headerRegExDef[1] = QStringLiteral("Serial,Name");
        stored.headerRegExDef[2] = QStringLiteral("titles");
        // Appends a blank rule first and then fills it by index, with the same texts as the header
        // so that the two checks can be compared.
        stored.regExDef.append(CustomExport::RegExDef());
        stored.regExDef[0][0] = QStringLiteral("(\\w+),(\\w+)");
        stored.regExDef[0][1] = QStringLiteral("Serial,Name");

        u_ExportFieldsPage page;
        page.setDefinition(stored);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* include = page.findChild<QCheckBox*>(QStringLiteral("chkIncludeCSVHeaders"));
        auto* headerOption = page.findChild<QCheckBox*>(QStringLiteral("chkHeaderRegEx"));
        auto* headerGroup = page.findChild<QWidget*>(QStringLiteral("grpHeaderRegExDef"));
        QVERIFY(include->isChecked());
        QVERIFY(headerOption->isVisible() && headerOption->isChecked());
        QVERIFY(headerGroup->isVisible());
        // Without placeholders: fine for the header, an error in a result row.
        QVERIFY(page.headerRow()->formatErrorLabel()->text().isEmpty());
        // The same format passes in the header and fails here, because a result row has to use at
        // least one capture.
        QVERIFY(!page.rows().first()->formatErrorLabel()->text().isEmpty());
        // The expression has two captures, so ${2} is in range and clears the row's error.
        page.rows().first()->formatEdit()->setPlainText(QStringLiteral("${2}"));
        QCOMPARE(page.nextError(), QString());

        CustomExport collected;
        page.collectInto(collected);
        QVERIFY(collected.processHeader);
        QVERIFY(collected.headerRegExDef == stored.headerRegExDef);

        // A header error counts only while the header row is shown.
        page.headerRow()->formatEdit()->setPlainText(QStringLiteral("${5}"));
        QCOMPARE(page.nextError(), QStringLiteral("Header RegEx has errors. Please fix them first!"));

        // Clicks near the left edge, on the check indicator, because a box stretched wider than
        // its text may not react in its middle.
        QTest::mouseClick(include, Qt::LeftButton, Qt::NoModifier, QPoint(8, include->height() / 2));
        QVERIFY(!include->isChecked());
        // Leaving out the headers hides the option and also unchecks it, which in turn hides the
        // header row.
        QVERIFY(!headerOption->isVisible() && !headerOption->isChecked());
        QVERIFY(!headerGroup->isVisible());
        // The format with ${5} is still in the hidden row, but it no longer blocks the page.
        QCOMPARE(page.nextError(), QString());
        page.collectInto(collected);
        QVERIFY(!collected.processHeader);
        // The header texts collected before must be emptied as well, not just the flag, although
        // the row itself still holds them.
        QVERIFY(collected.headerRegExDef == CustomExport::RegExDef());

        // Checking it again shows the option unchecked; the row keeps its texts.
        QTest::mouseClick(include, Qt::LeftButton, Qt::NoModifier, QPoint(8, include->height() / 2));
        QVERIFY(headerOption->isVisible() && !headerOption->isChecked());
        QTest::mouseClick(headerOption, Qt::LeftButton, Qt::NoModifier,
                          QPoint(headerOption->width() / 2, headerOption->height() / 2));
        QVERIFY(headerGroup->isVisible());
        QCOMPARE(page.headerRow()->descrEdit()->text(), QStringLiteral("titles"));
    }

    // A stored definition without a header rule leaves the option hidden
    // unless headers are included.
    void headerOptionFollowsDefinition()
    {
        CustomExport stored;
        u_ExportFieldsPage page;
        page.setDefinition(stored);
        // The page has to be shown before the checks, since isVisible is false for any child of a
        // hidden window and the test would then prove nothing.
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.findChild<QCheckBox*>(QStringLiteral("chkHeaderRegEx"))->isVisible());
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("grpHeaderRegExDef"))->isVisible());
    }

    // The help links' tips; the worked example's picture is in the resources.
    void helpLinks()
    {
        const QString tip = u_ExportFieldsPage::helpToolTip(QStringLiteral("regExHelp"));
        const QRegularExpressionMatch src = QRegularExpression(QStringLiteral("src=\"([^\"]+)\"")).match(tip);
        QVERIFY(src.hasMatch());
        // Loading the address taken from the tip shows that it resolves. A missing picture gives a
        // null image of size 0 by 0, which fails this compare as well.
        QCOMPARE(QImage(src.captured(1)).size(), QSize(891, 405));
        QVERIFY(u_ExportFieldsPage::helpToolTip(QStringLiteral("regExLink")).contains(QLatin1String("Perl")));
        // An unknown link name gives an empty tip.
        QVERIFY(u_ExportFieldsPage::helpToolTip(QStringLiteral("other")).isEmpty());
    }

    // The page on a real X server (the program starts itself again on
    // Xvfb) with a header rule and rows, one of them wrong, left as a
    // screenshot with the build.
    void screenshotUnderXvfb()
    {
        const QString path = TestScreenshots::path(QStringLiteral("u_ExportFieldsPage.png"));
        // The outer process takes this branch: it starts the inner run, judges its outcome and the
        // saved picture, and returns. The inner process skips it and draws the page.
        if (!XvfbRun::isInner()) {
            // Removes the picture of an earlier run, so that the checks below can't pass on an old
            // file.
            QFile::remove(path);
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshotUnderXvfb");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(path);
            QVERIFY(!shot.isNull());
            QVERIFY(shot.width() >= 800 && shot.height() >= 600);
            return;
        }

        // Makes sure that the inner run draws through the X server and not on an offscreen
        // platform.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        CustomExport stored;
        stored.processHeader = true;
        stored.headerRegExDef[0] = QStringLiteral("([^,]*),([^,]*)");
        stored.headerRegExDef[1] = QStringLiteral("Meter,Site");
        // A flat list with three texts per rule, so its length has to stay a multiple of three for
        // the loop below. The second expression has two captures, which makes its ${3} the wrong
        // one.
        const QStringList rules{QStringLiteral("([^,]*),([^,]*)"), QStringLiteral("${2}: meter ${1}"),
                                QStringLiteral("site first"),      QStringLiteral("(\\w+)-(\\d+)"),
                                QStringLiteral("${1}${3}"),        QString()};
        for (int i = 0; i < rules.size(); i += 3) {
            CustomExport::RegExDef def;
            def[0] = rules.at(i);
            def[1] = rules.at(i + 1);
            def[2] = rules.at(i + 2);
            stored.regExDef.append(def);
        }
        u_ExportFieldsPage page;
        page.resize(900, 720);
        page.setDefinition(stored);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(colours(page.rows().last()->formatEdit()), QStringLiteral("${1}=m ${3}=y"));
        // Lets pending layout and paint events run before the page is grabbed.
        QTest::qWait(50);
        // Saving an image does not create folders, so the target folder has to exist first.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(page.grab().toImage().save(path));
    }
};

// The tests create widgets, which need a QApplication; a core or plain GUI application is not
// enough.
KELM_TEST_MAIN_IMPL(QApplication, TestRegExRows)
#include "tst_regexrows.moc"
