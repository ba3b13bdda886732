/*
 * Drives the shell's popup dialogs the way a user would: a popup is built, shown, clicked, typed
 * into or closed, and its size, texts, signals and result code are compared with expected values.
 * Widgets are reached by object name, so the tests depend on those names as well as on the public
 * calls. Signal spies and log captures collect from the moment they are created, so they stand
 * before the action they watch. Layout checks wait for the window to be exposed first, since sizes
 * are not final before that. Long texts are checked twice, as strings with break points and as
 * laid-out labels.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/TextFit.h"
#include "ui/shell/LongWords.h"
#include "ui/shell/u_MessagePopup.h"
#include "ui/shell/u_ProgressYesNoPopup.h"
#include "ui/shell/u_PromptBox.h"
#include "ui/shell/u_WarningPopup.h"
#include "ui/shell/u_YesNoPopup.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextLayout>

#include <limits>
#include <memory>

namespace {
// Searches the whole widget tree below w for a child of type T with this object name and gives
// null if none fits. Callers use the result directly, so name and type must both match the popup's
// widgets.
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

// The popup's own close button: a close event as the window manager sends it.
void closeWindow(QDialog* popup)
{
    // The popup has to be visible first: QDialog turns a close event into a rejection only while
    // it is shown. A failed QVERIFY leaves just this helper, and the caller then notices through
    // its own count of finished signals.
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    popup->close();
}
} // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". Every test builds its own popups as locals, so no state passes from one test to
// the next.
class TestPopups : public QObject
{
    Q_OBJECT

private slots:
    void baseFlagsAndSize_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("maximise");
        QTest::newRow("message") << "message" << true;
        QTest::newRow("warning") << "warning" << true;
        QTest::newRow("yes/no") << "yesno" << true;
        QTest::newRow("timed yes/no") << "timed" << true;
        QTest::newRow("prompt box") << "prompt" << false;
    }

    void baseFlagsAndSize()
    {
        QFETCH(QString, which);
        QFETCH(bool, maximise);
        // Held through the common base so that one set of checks serves all five kinds of popup.
        std::unique_ptr<Iu_Popup> popup;
        if (which == QLatin1String("message"))
            popup = std::make_unique<u_MessagePopup>(QStringLiteral("Hello"), nullptr);
        else if (which == QLatin1String("warning"))
            popup = std::make_unique<u_WarningPopup>(QStringLiteral("Careful"), nullptr);
        else if (which == QLatin1String("yesno"))
            popup = std::make_unique<u_YesNoPopup>(QStringLiteral("Go?"), QStringLiteral("YES"),
                                                   QStringLiteral("NO"), nullptr);
        else if (which == QLatin1String("timed"))
            popup = std::make_unique<u_ProgressYesNoPopup>(QStringLiteral("Go?"), QStringLiteral("YES"),
                                                           QStringLiteral("NO"), nullptr);
        else
            popup = std::make_unique<u_PromptBox>(QStringLiteral("Value?"), u_PromptBox::Int, nullptr);

        QCOMPARE(popup->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), maximise);
        QVERIFY(!popup->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(!popup->styleSheet().isEmpty());

        // A size the user dragged is lost when the popup shows again.
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
        // The added 300 by 200 makes the size clearly differ from the hint. Without it the
        // comparison below would also pass for a popup that never resets its size.
        popup->resize(popup->sizeHint() + QSize(300, 200));
        popup->hide();
        popup->show();
        // expandedTo takes the larger value in each direction, because a minimum size above the
        // hint wins.
        QCOMPARE(popup->size(), popup->sizeHint().expandedTo(popup->minimumSize()));
    }

    void timeEditToSeconds()
    {
        // 1 * 3600 + 2 * 60 + 3 = 3723. A null edit counts as 0 seconds.
        QDateTimeEdit edit(QTime(1, 2, 3));
        QCOMPARE(Iu_Popup::timeEditToSeconds(&edit), 3723);
        QCOMPARE(Iu_Popup::timeEditToSeconds(nullptr), 0);
    }

    void messageAndWarningTitlesTextsAndLog()
    {
        // Created before the popups because the logging checked here happens while they are
        // constructed. A message leaves no trace in the log, while a warning is logged once with
        // its type name and its unchanged text.
        LogCapture log;
        u_MessagePopup message(QStringLiteral("plain"), nullptr);
        QCOMPARE(message.windowTitle(), QString());
        QCOMPARE(log.count(QStringLiteral("plain")), 0);

        u_WarningPopup titled(QStringLiteral("Error"), QStringLiteral("Port <b>7</b> lost"), nullptr);
        QCOMPARE(titled.windowTitle(), QStringLiteral("Error"));
        // Outside text shows as it is, never as markup.
        QCOMPARE(child<QLabel>(&titled, "lblWarning")->text(), QStringLiteral("Port <b>7</b> lost"));
        QCOMPARE(child<QLabel>(&titled, "lblWarning")->textFormat(), Qt::PlainText);
        QCOMPARE(log.count(QStringLiteral("\"u_WarningPopup\" : \"Port <b>7</b> lost\"")), 1);
        QCOMPARE(u_WarningPopup(QStringLiteral("x"), nullptr).windowTitle(), QString());
    }

    void messageWrapsWithinItsWidth()
    {
        // 1000 characters, far too many for one line of 500 pixels. The width limit and the height
        // of more than three lines together show that the text wraps instead of widening the
        // popup.
        u_MessagePopup popup(QStringLiteral("word ").repeated(200), nullptr);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QVERIFY(popup.width() <= 500);
        QVERIFY(child<QLabel>(&popup, "lblMessage")->height() > 3 * popup.fontMetrics().height());
    }

    void breakPointsInLongWords_data()
    {
        // Each row pairs a text with the exact string expected back, invisible characters
        // included. Plain words are cut into runs of 24 characters, while paths follow rules of
        // their own.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString zw = QString(LongWords::breakPoint());
        QTest::newRow("short words") << "Meter M-1 saved" << "Meter M-1 saved";
        // Exactly 24 characters fit in one run, and no break is put at the end where nothing
        // follows.
        QTest::newRow("one run") << QString(24, 'A') << QString(24, 'A');
        // 50 characters split as 24 + 24 + 2, which needs two break points.
        QTest::newRow("long word") << QString(50, 'A') << QString(24, 'A') + zw + QString(24, 'A') + zw + "AA";
        // 40 letters in all, but the blank starts the count again and neither half reaches 24.
        QTest::newRow("space ends a run") << QString(20, 'A') + " " + QString(20, 'B')
                                          << QString(20, 'A') + " " + QString(20, 'B');
        // A break point already in the text restarts the count like a blank does, so 20 + 20
        // letters gain no second one.
        QTest::newRow("break kept") << QString(20, 'A') + zw + QString(20, 'B') << QString(20, 'A') + zw + QString(20, 'B');
        // A path breaks after its separators, never inside a name (nor at
        // a hyphen of one).
        const auto joined = [](QString text) { return text.replace("-", "-" + QString(LongWords::joint())); };
        // The leading slash gets no break after it; the first one comes after "/tmp/". Each hyphen
        // is followed by a joint, which keeps the line from being broken there.
        QTest::newRow("path") << "/tmp/a-rather-long-temporary-folder/unknownDb-20270103.db"
                              << "/tmp/" + zw + joined("a-rather-long-temporary-folder/") + zw
                                     + joined("unknownDb-20270103.db");
        // The words around the path stay untouched, and the path rules apply from its first
        // separator on, even to short names such as "ann".
        QTest::newRow("path in a sentence") << "Kept at /home/ann/.local/share/Kelmworks/sc-newer/data/kelm.db now."
                                            << "Kept at /home/" + zw + "ann/" + zw + ".local/" + zw + "share/" + zw
                                                   + "Kelmworks/" + zw + joined("sc-newer/") + zw + "data/" + zw
                                                   + "kelm.db now.";
        QTest::newRow("windows path") << "C:\\Users\\Ann\\Documents\\Kelmworks\\kelm.db"
                                      << "C:\\" + zw + "Users\\" + zw + "Ann\\" + zw + "Documents\\" + zw
                                             + "Kelmworks\\" + zw + "kelm.db";
        // Two separators in a row count as one place to break, after the second. The trailing one
        // gets no break because the text ends there.
        QTest::newRow("double separator, trailing one") << "/srv//shared-kelmworks-data/"
                                                        << "/srv//" + zw + joined("shared-kelmworks-data/");
        // Within a path a name may run to 64 characters before it is split, not 24 as in a plain
        // word: 70 letters become 64 + 6.
        QTest::newRow("a name longer than a line") << "/d/" + QString(70, 'N') + "/e"
                                                   << "/d/" + zw + QString(64, 'N') + zw + "NNNNNN/" + zw + "e";
    }

    void breakPointsInLongWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(LongWords::breakable(text), expected);
    }

    // A 300-character serial wraps inside the popup's width: nothing of it
    // is cut, and only break points are added to it.
    void longSerialWraps_data()
    {
        QTest::addColumn<bool>("warning");
        QTest::newRow("message") << false;
        QTest::newRow("warning") << true;
    }

    void longSerialWraps()
    {
        QFETCH(bool, warning);
        QString serial;
        // The letters run from A to Z over and over with no blank or separator, so the inserted
        // break points are the only places where the serial can wrap.
        for (int i = 0; i < 300; ++i)
            serial += QChar('A' + i % 26);
        const QString text = QStringLiteral("Meter ") + serial + QStringLiteral(" was not found.");
        std::unique_ptr<QDialog> popup;
        if (warning)
            popup = std::make_unique<u_WarningPopup>(QStringLiteral("KELM"), text, nullptr);
        else
            popup = std::make_unique<u_MessagePopup>(QStringLiteral("KELM"), text, nullptr);
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
        // Lets layout work still waiting in the event queue finish before the label is measured.
        QCoreApplication::processEvents();
        auto* label = child<QLabel>(popup.get(), warning ? "lblWarning" : "lblMessage");
        // Taking out the break points must give back the input exactly. The serial has no hyphens,
        // so there are no joints to remove as well.
        QCOMPARE(label->text().remove(LongWords::breakPoint()), text);
        QVERIFY(label->width() <= 500);
        QVERIFY(label->height() > 3 * label->fontMetrics().height());
        // An empty list means no widget in the popup shows its text cut off; otherwise the texts
        // found become the failure message.
        const QStringList cut = TextFit::cutTexts(popup.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // A long path in a popup wraps at its separators only: every line but
    // the last ends with a separator or a blank, and nothing is cut.
    void pathWrapsAtSeparators_data()
    {
        QTest::addColumn<bool>("warning");
        QTest::newRow("message") << false;
        QTest::newRow("warning") << true;
    }

    void pathWrapsAtSeparators()
    {
        QFETCH(bool, warning);
        const QString path = QStringLiteral("/tmp/a-rather-long-temporary-folder-name-Xy7Qw2/kelm-test-tst_program-"
                                            "AbC123/home/.local/share/Kelmworks/sc-newer/data/unknownDb-20270103-"
                                            "031500.db");
        const QString text = QStringLiteral("The database was set aside: ") + path;
        std::unique_ptr<QDialog> popup;
        if (warning)
            popup = std::make_unique<u_WarningPopup>(QStringLiteral("KELM"), text, nullptr);
        else
            popup = std::make_unique<u_MessagePopup>(QStringLiteral("KELM"), text, nullptr);
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
        QCoreApplication::processEvents();
        auto* label = child<QLabel>(popup.get(), warning ? "lblWarning" : "lblMessage");
        // plain() is used here rather than removing break points alone, since the hyphens in this
        // path bring joints into the label's text too.
        QCOMPARE(LongWords::plain(label->text()), text);
        // The lines as the label lays them out.
        QTextLayout layout(label->text(), label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line's length is read and before the next line is
            // created, because it decides how much text the line takes.
            line.setLineWidth(label->contentsRect().width());
            lines << label->text().mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        // With three lines or more, the loop below has at least two line ends to check and cannot
        // pass by having nothing to do.
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('|'))));
        // Stops one short of the last line, which ends with the file name. plain() strips the
        // invisible characters first; a break point after the slash would otherwise hide it from
        // endsWith.
        for (int i = 0; i + 1 < lines.size(); ++i) {
            const QString line = LongWords::plain(lines.at(i));
            QVERIFY2(line.endsWith(QLatin1Char('/')) || line.endsWith(QLatin1Char(' ')),
                     qPrintable(lines.join(QLatin1Char('|'))));
        }
        const QStringList cut = TextFit::cutTexts(popup.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // A text taller than the screen scrolls within the popup, which keeps to
    // the screen's available area with its OK button; a short one shows whole.
    void longTextScrollsWithinTheScreen_data()
    {
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("lines");
        QTest::newRow("message, 150 lines") << false << 150;
        QTest::newRow("warning, 150 lines") << true << 150;
        QTest::newRow("warning, 3 lines") << true << 3;
    }

    void longTextScrollsWithinTheScreen()
    {
        QFETCH(bool, warning);
        QFETCH(int, lines);
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("On tree page 54 cell %1: Offset 0 out of range 137..4092").arg(i);
        std::unique_ptr<QDialog> popup;
        if (warning)
            popup = std::make_unique<u_WarningPopup>(QStringLiteral("KELM"), text.join('\n'), nullptr);
        else
            popup = std::make_unique<u_MessagePopup>(QStringLiteral("KELM"), text.join('\n'), nullptr);
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
        QCoreApplication::processEvents();
        const QRect available = popup->screen()->availableGeometry();
        // frameGeometry takes in the title bar and borders, so the whole window must fit, not just
        // its contents.
        QVERIFY2(available.contains(popup->frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(popup->width()).arg(popup->height())));
        auto* ok = child<QPushButton>(popup.get(), warning ? "pushButton" : "btnOk");
        // The button's own position is relative to its parent, so it is mapped to screen
        // coordinates before being compared with the screen's area.
        QVERIFY(available.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        auto* area = child<QScrollArea>(popup.get(), warning ? "scrWarning" : "scrMessage");
        // Its layout has the room it needs: the button below the text, not over it.
        QVERIFY(popup->height() >= popup->minimumSizeHint().height());
        QVERIFY(ok->geometry().top() > area->geometry().bottom());
        auto* label = child<QLabel>(popup.get(), warning ? "lblWarning" : "lblMessage");
        QCOMPARE(label->text(), LongWords::breakable(text.join('\n')));
        // Splits the rows: 150 lines must bring up the scroll bar, 3 lines must not.
        const bool scrolls = lines > 10;
        QCOMPARE(area->verticalScrollBar()->isVisible(), scrolls);
        // Whole, its lines one below the other at the width it has.
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        if (!scrolls) {
            QVERIFY(area->viewport()->height() >= label->height());
            const QStringList cut = TextFit::cutTexts(popup.get());
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        }
    }

    void warningPictureIsDrawn()
    {
        u_WarningPopup popup(QStringLiteral("x"), nullptr);
        auto* icon = child<QLabel>(&popup, "lblWarningIcon");
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        // Renders the label into an image, so the test sees the pixels drawn and not merely that a
        // picture was set.
        const QImage image = icon->grab().toImage();
        int yellow = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts strong yellow: a pixel of 255, 200, 0 passes, while white fails on its
                // blue part. More than 400 such pixels are wanted, which is more than a 20 by 20
                // square.
                if (c.red() > 200 && c.green() > 150 && c.blue() < 80)
                    ++yellow;
            }
        QVERIFY2(yellow > 400, qPrintable(QString::number(yellow)));
    }

    void yesNoButtonsAndClose()
    {
        u_YesNoPopup popup(QStringLiteral("KELM"), QStringLiteral("Go?"), QString(), QStringLiteral("Stop"), nullptr);
        QCOMPARE(popup.windowTitle(), QStringLiteral("KELM"));
        // isHidden is asked because the popup is not shown yet: isVisible would be false for every
        // child, whether it was hidden on purpose or not.
        QVERIFY(child<QLabel>(&popup, "lblWarningIcon")->isHidden());
        popup.setWarningIconVisible(true);
        QVERIFY(!child<QLabel>(&popup, "lblWarningIcon")->isHidden());
        // An empty text leaves the yes button in place without a caption here, whereas the
        // countdown popup hides it.
        QVERIFY(!child<QPushButton>(&popup, "btnYes")->isHidden());
        QCOMPARE(child<QPushButton>(&popup, "btnYes")->text(), QString());
        QCOMPARE(child<QPushButton>(&popup, "btnNo")->text(), QStringLiteral("Stop"));
        QCOMPARE(child<QPushButton>(&popup, "btnNo")->styleSheet(), QStringLiteral("clearButton"));

        QSignalSpy finished(&popup, &QDialog::finished);
        closeWindow(&popup);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));

        // The same popup is used again after a rejection. The spy keeps counting, so the second
        // answer is entry 1.
        popup.setMessage(QStringLiteral("Again?"));
        popup.setButtonTexts(QStringLiteral("Y"), QStringLiteral("N"));
        popup.show();
        QTest::mouseClick(child<QPushButton>(&popup, "btnYes"), Qt::LeftButton);
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1).at(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(child<QLabel>(&popup, "lblQuestion")->text(), QStringLiteral("Again?"));
    }

    void promptBoxButtons_data()
    {
        QTest::addColumn<QString>("okText");
        QTest::addColumn<QString>("cancelText");
        QTest::addColumn<QString>("okShown");
        QTest::addColumn<bool>("cancelVisible");
        // Without a text the enter button falls back to "OK" and the cancel button disappears;
        // giving a cancel text is what brings it up.
        QTest::newRow("defaults") << QString() << QString() << "OK" << false;
        QTest::newRow("own texts") << "SAVE" << "BACK" << "SAVE" << true;
    }

    void promptBoxButtons()
    {
        QFETCH(QString, okText);
        QFETCH(QString, cancelText);
        QFETCH(QString, okShown);
        QFETCH(bool, cancelVisible);
        u_PromptBox box(QStringLiteral("Title"), QStringLiteral("Msg"), okText, cancelText, u_PromptBox::String,
                        nullptr);
        QCOMPARE(box.windowTitle(), QStringLiteral("Title"));
        QCOMPARE(child<QPushButton>(&box, "btnEnter")->text(), okShown);
        QCOMPARE(!child<QPushButton>(&box, "btnCancel")->isHidden(), cancelVisible);
        QCOMPARE(child<QLabel>(&box, "lblMsg")->text(), QStringLiteral("Msg"));
        // The short constructor titles the box "KELM", unlike the message and warning popups,
        // whose title stays empty.
        QCOMPARE(u_PromptBox(QStringLiteral("x"), u_PromptBox::Int, nullptr).windowTitle(), QStringLiteral("KELM"));
    }

    void promptBoxFieldsAndReplies()
    {
        u_PromptBox ints(QStringLiteral("n"), u_PromptBox::Int, nullptr);
        auto* spin = qobject_cast<QSpinBox*>(ints.inputField());
        QVERIFY(spin);
        // The lowest int is -2147483648, one below the field's minimum, so the spin box clamps it
        // to -2147483647.
        spin->setValue(std::numeric_limits<int>::min());
        QCOMPARE(spin->value(), -2147483647);
        QCOMPARE(spin->maximum(), 2147483647);
        QSignalSpy intReply(&ints, &Iu_Popup::popupIntReply);
        QSignalSpy intAccepted(&ints, &QDialog::accepted);
        QTest::mouseClick(child<QPushButton>(&ints, "btnEnter"), Qt::LeftButton);
        QCOMPARE(intReply.count(), 1);
        QCOMPARE(intReply.at(0).at(0).toInt(), -2147483647);
        QCOMPARE(intAccepted.count(), 1);

        u_PromptBox doubles(QStringLiteral("x"), u_PromptBox::Double, nullptr);
        auto* dspin = qobject_cast<QDoubleSpinBox*>(doubles.inputField());
        QVERIFY(dspin);
        QCOMPARE(dspin->decimals(), 8);
        // Checks that the range is wide enough for very large numbers. The next value uses all
        // eight decimals, so any coarser rounding would change the reply.
        dspin->setValue(1e300);
        QCOMPARE(dspin->value(), 1e300);
        dspin->setValue(-0.12345678);
        QSignalSpy doubleReply(&doubles, &Iu_Popup::popupDoubleReply);
        QTest::mouseClick(child<QPushButton>(&doubles, "btnEnter"), Qt::LeftButton);
        QCOMPARE(doubleReply.at(0).at(0).toDouble(), -0.12345678);

        // Validator and placeholder only touch a text prompt.
        auto* inner = dspin->findChild<QLineEdit*>();
        const QValidator* own = inner->validator();
        doubles.setValidator(QRegularExpression(QStringLiteral("^[a-zA-Z0-9]*$")));
        doubles.setPlaceholderText(QStringLiteral("ignored"));
        QCOMPARE(inner->validator(), own);
        QCOMPARE(inner->placeholderText(), QString());
    }

    void promptBoxTextValidatorAndCancel()
    {
        u_PromptBox box(QStringLiteral("T"), QStringLiteral("Tag?"), QString(), QStringLiteral("CANCEL"),
                        u_PromptBox::String, nullptr);
        box.setValidator(QRegularExpression(QStringLiteral("^[a-zA-Z0-9]*$")));
        box.setPlaceholderText(QStringLiteral("tag name"));
        auto* edit = qobject_cast<QLineEdit*>(box.inputField());
        QVERIFY(edit);
        QCOMPARE(edit->placeholderText(), QStringLiteral("tag name"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(QApplication::focusWidget(), edit);
        // Keys are checked one by one: the blank, the "!" and the "." can never match the pattern
        // and are dropped, which leaves "abcd".
        QTest::keyClicks(edit, QStringLiteral("ab c!d."));
        QCOMPARE(edit->text(), QStringLiteral("abcd"));

        QSignalSpy reply(&box, &Iu_Popup::popupStringReply);
        QSignalSpy finished(&box, &QDialog::finished);
        QTest::mouseClick(child<QPushButton>(&box, "btnCancel"), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
        box.show();
        closeWindow(&box);
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1).at(0).toInt(), int(QDialog::Rejected));
        // Neither the cancel button nor closing the window sends a reply; both show up just as a
        // rejected result.
        QCOMPARE(reply.count(), 0);
    }

    void promptBoxUnsupportedType()
    {
        LogCapture log;
        // The cast forces a type the box has no field for. The box is still built, with a null
        // input field and a log entry.
        u_PromptBox box(QStringLiteral("?"), static_cast<u_PromptBox::Type>(9), nullptr);
        QCOMPARE(box.inputField(), nullptr);
        QCOMPARE(log.count(QStringLiteral("Unsupported type:")), 1);
        // The logged signature is the six-argument constructor although the short one was called,
        // so the short form hands over to the long one.
        QCOMPARE(log.count(QStringLiteral("u_PromptBox::u_PromptBox(const QString&, const QString&, const "
                                          "QString&, const QString&, u_PromptBox::Type, QWidget*)")),
                 1);
        QSignalSpy ints(&box, &Iu_Popup::popupIntReply);
        QSignalSpy doubles(&box, &Iu_Popup::popupDoubleReply);
        QSignalSpy strings(&box, &Iu_Popup::popupStringReply);
        QSignalSpy accepted(&box, &QDialog::accepted);
        QTest::mouseClick(child<QPushButton>(&box, "btnEnter"), Qt::LeftButton);
        // The log has been collecting since construction, so the click raises the count from 1 to
        // 2. No reply of any type goes out, yet the dialog is still accepted.
        QCOMPARE(log.count(QStringLiteral("Unsupported type:")), 2);
        QCOMPARE(log.count(QStringLiteral("void u_PromptBox::on_btnEnter_clicked()")), 1);
        QCOMPARE(ints.count() + doubles.count() + strings.count(), 0);
        QCOMPARE(accepted.count(), 1);
    }

    void countdownAcceptsAtTheDeadline_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("yesText");
        QTest::addColumn<int>("ticks");
        // The timed rows come to 10 ms a tick: 1000 / 100 and 200 / 20. For zero and below, the
        // tick count is not compared, as the bar is checked for positive timeouts only.
        QTest::newRow("1000 ms") << 1000 << "YES" << 100;
        QTest::newRow("zero") << 0 << "YES" << 1;
        QTest::newRow("below zero") << -50 << "YES" << 1;
        QTest::newRow("no yes button") << 200 << "" << 20;
    }

    void countdownAcceptsAtTheDeadline()
    {
        QFETCH(int, timeoutMs);
        QFETCH(QString, yesText);
        QFETCH(int, ticks);
        u_ProgressYesNoPopup popup(QStringLiteral("T"), QStringLiteral("Continue?"), yesText, QStringLiteral("NO"),
                                   timeoutMs, nullptr);
        QCOMPARE(child<QPushButton>(&popup, "btnYes")->isHidden(), yesText.isEmpty());
        auto* bar = child<QProgressBar>(&popup, "prgBar");
        QCOMPARE(bar->maximum(), timeoutMs);
        QSignalSpy finished(&popup, &QDialog::finished);
        popup.show();
        // Runs the event loop until the popup finishes by itself. The generous limit allows for
        // timers that fire late on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        if (timeoutMs > 0)
            QCOMPARE(bar->value(), ticks * u_ProgressYesNoPopup::tickMs);
        // A countdown still running after the deadline would finish the popup a second time within
        // this wait.
        QTest::qWait(50);
        QCOMPARE(finished.count(), 1);
    }

    void countdownStopsOnAnAnswer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        // Holds the object name of the button to click, except for "Escape" and "close", which the
        // test handles as special words.
        QTest::newRow("yes") << "btnYes" << int(QDialog::Accepted);
        QTest::newRow("no") << "btnNo" << int(QDialog::Rejected);
        QTest::newRow("Escape") << "Escape" << int(QDialog::Rejected);
        QTest::newRow("close button") << "close" << int(QDialog::Rejected);
    }

    void countdownStopsOnAnAnswer()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        u_ProgressYesNoPopup popup(QStringLiteral("T"), QStringLiteral("Continue?"), QStringLiteral("YES"),
                                   QStringLiteral("NO"), 100, nullptr);
        QSignalSpy finished(&popup, &QDialog::finished);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        if (how == QLatin1String("Escape"))
            QTest::keyClick(&popup, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            popup.close();
        else
            QTest::mouseClick(child<QPushButton>(&popup, how.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        // Remembered to show that the countdown itself stops. A finished count of 1 alone would
        // not reveal a bar that goes on moving after the answer.
        const int barAtAnswer = child<QProgressBar>(&popup, "prgBar")->value();
        QTest::qWait(250); // past the deadline
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), result);
        QCOMPARE(child<QProgressBar>(&popup, "prgBar")->value(), barAtAnswer);
    }

    void countdownlessFormKeepsTheBar()
    {
        // This constructor takes no timeout. After 60 ms, several ticks' worth, the popup must
        // still be open with its bar unmoved, and then it answers to a click like a plain
        // question.
        u_ProgressYesNoPopup popup(QStringLiteral("Q"), QStringLiteral("Y"), QStringLiteral("N"), nullptr);
        QSignalSpy finished(&popup, &QDialog::finished);
        popup.show();
        QTest::qWait(60);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(child<QProgressBar>(&popup, "prgBar")->value(), 24);
        QTest::mouseClick(child<QPushButton>(&popup, "btnNo"), Qt::LeftButton);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output is included below, after
// the class. The tests create widgets and therefore need a QApplication.
KELM_TEST_MAIN_IMPL(QApplication, TestPopups)
#include "tst_popups.moc"
