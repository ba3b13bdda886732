/*
 * Shows one CustomExport in a u_CustomExportItem row and checks its columns, tool tips and
 * buttons. The row fills itself after the event loop has run, so most tests first show it in a
 * ShownRow and wait with the QTRY macros. Each text column may show a shortened text; the full one
 * stays in the edit's ValueBuffer property, and the first action of the edit is an icon that
 * appears when text is cut and opens a tool tip with all of it.
 */
#include "exports/CustomExport.h"
#include "exports/dialogs/u_CustomExportItem.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

namespace {

// Fixes the positions in a RegExDef: 0 is the pattern, 1 the output format, 2 the description.
CustomExport::RegExDef rule(const QString& pattern, const QString& format, const QString& description)
{
    CustomExport::RegExDef d;
    d[0] = pattern;
    d[1] = format;
    d[2] = description;
    return d;
}

// A complete definition with one rule. Tests change the fields they are about and leave the rest,
// so a change here affects nearly all of them.
CustomExport definition(const QString& name = QStringLiteral("Meter dump"))
{
    CustomExport e;
    e.name = name;
    e.target = CustomExport::TargetMeter;
    e.query = QStringLiteral("SELECT * FROM Meter WHERE meterSerial IN (${serials})");
    e.regExDef = {rule(QStringLiteral("^(.*)$"), QStringLiteral("$1"), QStringLiteral("all"))};
    e.fileNameFormat = QStringLiteral("<DateTimeStamp>_meters");
    e.fileExt = QStringLiteral("txt");
    e.outputDir = QStringLiteral("/tmp/exports/");
    return e;
}

// Gives null for an unknown name; callers pass names of edits that the row is known to have.
QLineEdit* edit(QWidget* row, const char* name)
{
    return row->findChild<QLineEdit*>(QLatin1String(name));
}

// The elide icon's button inside the edit.
QToolButton* elideButton(QLineEdit* edit)
{
    // QLineEdit makes a tool button for each action added to it, and the button has that action as
    // its default action. The elide action is the first in the list; value(0) gives null instead
    // of failing when there is none.
    for (QToolButton* button : edit->findChildren<QToolButton*>()) {
        if (button->defaultAction() == edit->actions().value(0))
            return button;
    }
    return nullptr;
}

// The row inside a window, so that it may be wider than the screen.
struct ShownRow {
    explicit ShownRow(const CustomExport& e, int width = 890)
        : row(e, &window)
    {
        window.resize(800, 40);
        // The window has no layout, so the row keeps this width whatever the size of the window.
        row.resize(width, 30);
        window.show();
    }
    // False when the window does not appear in time; tests call it before they look at widths or
    // click.
    bool ready() { return QTest::qWaitForWindowExposed(&window); }
    // Must be declared before row. Members are destroyed in reverse order, so the row goes first
    // and leaves its parent; the other way round the window would delete a row that is not on the
    // heap.
    QWidget window;
    u_CustomExportItem row;
};

}  // namespace

class TestExportListRow : public QObject
{
    Q_OBJECT
private slots:
    // The tool tip is shared by the whole application. One left open would let the next test's
    // wait for a visible tip succeed at once, with the wrong text.
    void cleanup() { QToolTip::hideText(); }

    void fillsColumnsAfterOneLoopPass()
    {
        CustomExport e = definition();
        // An empty folder leads to the placeholder text checked below.
        e.outputDir.clear();
        e.processHeader = true;
        // Wide enough for the whole query, so its icon must be hidden.
        ShownRow shown(e, 2000);
        u_CustomExportItem& row = shown.row;
        // A default definition until the event loop has run.
        QVERIFY(row.getCustomExport().name.isEmpty());
        QVERIFY(shown.ready());
        QTRY_COMPARE(edit(&row, "txtName")->text(), e.name);
        QCOMPARE(row.getCustomExport(), e);
        // The buffer is compared and not the visible text, since this column has a fixed width and
        // may be cut.
        QCOMPARE(edit(&row, "txtTarget")->property("ValueBuffer").toString(),
                 CustomExport::targetToString(CustomExport::TargetMeter));
        QCOMPARE(edit(&row, "txtQuery")->text(), e.query);
        // Name format and extension are joined by a dot.
        QCOMPARE(edit(&row, "txtFileFormat")->text(), QStringLiteral("<DateTimeStamp>_meters.txt"));
        QCOMPARE(edit(&row, "txtOutputDir")->text(), QString());
        QCOMPARE(edit(&row, "txtOutputDir")->placeholderText(), QStringLiteral("Preferences export path"));
        QVERIFY(!edit(&row, "txtQuery")->actions().first()->isVisible());

        // Holds a width for each named column and one further entry for the spacing between them.
        const QMap<QString, int> dims = row.getWidgetElemDimensions();
        QStringList keys = u_CustomExportItem::getWidgetElemNames();
        keys << QStringLiteral("spacing");
        // QMap::keys() comes in ascending order, so the expected list has to be sorted as well.
        keys.sort();
        QCOMPARE(dims.keys(), keys);
        QCOMPARE(dims.value(QStringLiteral("Target")), 120);
        QCOMPARE(dims.value(QStringLiteral("RegExs")), 70);
    }

    void ruleCount_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << false << "0 Entry";
        QTest::newRow("one with header") << 1 << true << "1 Entry\nW/ HEADERS";
        QTest::newRow("two") << 2 << false << "2 Entries";
    }

    void ruleCount()
    {
        QFETCH(int, rules);
        QFETCH(bool, header);
        QFETCH(QString, text);
        CustomExport e = definition();
        // Resizes to the wanted number of copies; with 0 the list becomes empty.
        e.regExDef.fill(e.regExDef.first(), rules);
        e.processHeader = header;
        u_CustomExportItem row(definition(), nullptr);
        // Takes effect at once, unlike the fill after construction: the label is read below
        // without any event loop pass, in a row that was never shown.
        row.setCustomExport(e);
        QTextDocument doc;
        doc.setHtml(row.findChild<QLabel*>(QStringLiteral("lblRegEx"))->text());
        // The label holds HTML. Its line break may come back as a line separator character, which
        // is turned into '\n' to match the expected text.
        QCOMPARE(doc.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')).trimmed(), text);
    }

    void cutsAndRestoresOnResize()
    {
        CustomExport e = definition();
        // The 80 extra characters make the query too long for a row 890 wide, while the name still
        // fits.
        e.query = QStringLiteral("SELECT meterSerial, meterType, meterForm FROM Meter WHERE meterSerial IN (${serials}) ")
            + QString(80, QLatin1Char('x'));
        ShownRow shown(e);
        QVERIFY(shown.ready());
        QLineEdit* query = edit(&shown.row, "txtQuery");
        QTRY_COMPARE(query->property("ValueBuffer").toString(), e.query);
        QAction* icon = query->actions().first();
        QVERIFY(!icon->icon().pixmap(16, 16).isNull());

        QVERIFY(query->text().size() < e.query.size());
        // The shown text is a plain beginning of the query, with no dots added at its end.
        QVERIFY2(e.query.startsWith(query->text()), qPrintable(query->text()));
        QVERIFY(icon->isVisible());
        QVERIFY(!edit(&shown.row, "txtName")->actions().first()->isVisible());
        // With the cursor at 0 the edit shows the start of the text and not its end.
        QCOMPARE(query->cursorPosition(), 0);

        // Narrower: cut shorter, always from the full text.
        const int before = query->text().size();
        shown.row.resize(760, 30);
        QTRY_VERIFY(query->text().size() < before);
        QVERIFY(e.query.startsWith(query->text()));
        // The buffer must not shrink with the visible text, or widening the row could not bring
        // the query back.
        QCOMPARE(query->property("ValueBuffer").toString(), e.query);

        // Wide enough again: the full text comes back and the icon goes.
        shown.row.resize(10000, 30);
        QTRY_COMPARE(query->text(), e.query);
        QVERIFY(!icon->isVisible());
    }

    void setBeforeFirstFillWins()
    {
        ShownRow shown(definition(QStringLiteral("old")));
        // The fill with "old" is still pending here, because no event has been processed since the
        // row was made.
        shown.row.setCustomExport(definition(QStringLiteral("new")));
        QVERIFY(shown.ready());
        // A fixed wait, since QTRY would be content with "new" at once and miss a late fill that
        // puts "old" back.
        QTest::qWait(20);
        QCOMPARE(shown.row.getCustomExport().name, QStringLiteral("new"));
        QCOMPARE(edit(&shown.row, "txtName")->text(), QStringLiteral("new"));
    }

    void toolTipsShowTextAsWritten_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<QString>("unmarked");
        // Makes each value too long for its column; without a cut there is no icon to click.
        const QString pad(120, QLatin1Char('-'));
        QTest::newRow("name") << "txtName" << "<b>bold</b> & <i>co</i>" + pad << "" << "";
        QTest::newRow("folder") << "txtOutputDir" << "/tmp/<img src=x>/&amp;/" + pad << "" << "";
        // The parameter is to be highlighted; the column name meterSerial in the same text is not.
        QTest::newRow("query") << "txtQuery"
                               << "SELECT '<b>' || meterSerial FROM Meter WHERE meterSerial IN (${serials}) AND 1<2 "
                                      + pad
                               << "${serials}" << "meterSerial";
        // Split at the dot by the test: the part before it is the name format, "c<s>v" the
        // extension.
        QTest::newRow("file format") << "txtFileFormat" << "<GUID>_&amp;_" + pad + ".c<s>v" << "<GUID>" << "_&amp;_";
    }

    void toolTipsShowTextAsWritten()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, highlighted);
        QFETCH(QString, unmarked);
        CustomExport e = definition();
        if (field == QLatin1String("txtName"))
            e.name = value;
        else if (field == QLatin1String("txtOutputDir"))
            e.outputDir = value;
        else if (field == QLatin1String("txtQuery"))
            e.query = value;
        else {
            e.fileNameFormat = value.section(QLatin1Char('.'), 0, 0);
            e.fileExt = value.section(QLatin1Char('.'), 1);
        }
        ShownRow shown(e, 700);
        QVERIFY(shown.ready());
        QLineEdit* target = shown.row.findChild<QLineEdit*>(field);
        // The icon appears after the first fill has cut the text, so this waits for both.
        QTRY_VERIFY(target->actions().first()->isVisible());
        QToolButton* button = elideButton(target);
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(QToolTip::isVisible());

        QTextDocument doc;
        // Reading the tip back as HTML shows whether the value was escaped. Without escaping,
        // "<b>bold</b>" would come back as "bold" and "&amp;" as "&".
        doc.setHtml(QToolTip::text());
        const QString plain = doc.toPlainText();
        // This tip is searched for the two parts and not compared as a whole, so it may arrange
        // them in its own way.
        if (field == QLatin1String("txtFileFormat")) {
            const QString ext = value.section(QLatin1Char('.'), 1);
            QVERIFY2(plain.contains(value.section(QLatin1Char('.'), 0, 0)), qPrintable(plain));
            QVERIFY2(plain.contains(ext), qPrintable(plain));
        } else {
            QCOMPARE(plain.trimmed(), value);
        }
        if (!highlighted.isEmpty()) {
            // The cursor ends behind the match, and charFormat() describes the character before
            // it, so the last character found is what is tested.
            const QTextCursor mark = doc.find(highlighted);
            QVERIFY(!mark.isNull());
            QCOMPARE(mark.charFormat().foreground().color(), QColor(Qt::blue));
            QCOMPARE(mark.charFormat().fontWeight(), int(QFont::Bold));
            // Text outside the parameter must keep another colour, which shows that the highlight
            // ends where it should.
            const QTextCursor other = doc.find(unmarked);
            QVERIFY(!other.isNull());
            QVERIFY(other.charFormat().foreground().color() != QColor(Qt::blue));
        }
    }

    void rulesTableOnLabelClick()
    {
        CustomExport e = definition();
        // The pattern and the description contain markup characters, so the table has to escape
        // its cells too.
        e.regExDef = {rule(QStringLiteral("^<(\\d+)>&amp;$"), QStringLiteral("$1\n"), QStringLiteral("first <rule>")),
                      rule(QStringLiteral("^(.*)$"), QStringLiteral("[$1]"), QStringLiteral("second"))};
        ShownRow shown(e);
        QVERIFY(shown.ready());
        auto* label = shown.row.findChild<QLabel*>(QStringLiteral("lblRegEx"));
        // Waits for the first fill; a click before it would find a label without these two rules.
        QTRY_VERIFY(label->text().startsWith(QLatin1String("2 Entries")));
        QTest::mouseClick(label, Qt::LeftButton);
        QTRY_VERIFY(QToolTip::isVisible());

        QTextDocument doc;
        doc.setHtml(QToolTip::text());
        const QString plain = doc.toPlainText();
        for (const QString& part : {QStringLiteral("RegEx:"), QStringLiteral("Format:"), QStringLiteral("Description:"),
                                    QStringLiteral("^<(\\d+)>&amp;$"), QStringLiteral("first <rule>"),
                                    QStringLiteral("[$1]"), QStringLiteral("second")})
            QVERIFY2(plain.contains(part), qPrintable(part));
        // The table lists the rules in the order of the definition.
        QVERIFY(plain.indexOf(QLatin1String("first <rule>")) < plain.indexOf(QLatin1String("second")));
    }

    void buttonsReportByIdentity_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("accepted edit is shown") << true << "renamed";
        QTest::newRow("refused edit is not shown") << false << "Meter dump";
    }

    void buttonsReportByIdentity()
    {
        QFETCH(bool, accept);
        QFETCH(QString, shownName);
        ShownRow shown(definition());
        QVERIFY(shown.ready());
        QTRY_COMPARE(edit(&shown.row, "txtName")->text(), QStringLiteral("Meter dump"));

        int edits = 0;
        // Starts as true, so the check below proves that the row itself hands over false. A
        // handler that leaves the flag alone therefore counts as a refusal.
        bool flagOnEntry = true;
        // Called directly during the click, so both references are valid and the outcome can be
        // checked as soon as mouseClick returns.
        connect(&shown.row, &u_CustomExportItem::editClicked, this, [&](CustomExport& cexport, bool& success) {
            ++edits;
            flagOnEntry = success;
            // Compares addresses: the handler must get the row's own object, since a copy would
            // lose its changes.
            QVERIFY(&cexport == &shown.row.getCustomExport());
            // Written in both cases, even when the edit is then refused. Success decides whether
            // the columns are filled again, so after a refusal "Meter dump" stays visible.
            cexport.name = QStringLiteral("renamed");
            success = accept;
        });
        QSignalSpy removed(&shown.row, &u_CustomExportItem::deleteClicked);

        QTest::mouseClick(shown.row.findChild<QPushButton*>(QStringLiteral("btnEdit")), Qt::LeftButton);
        QCOMPARE(edits, 1);
        QVERIFY(!flagOnEntry);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(edit(&shown.row, "txtName")->text(), shownName);

        QTest::mouseClick(shown.row.findChild<QPushButton*>(QStringLiteral("btnRemove")), Qt::LeftButton);
        QCOMPARE(removed.count(), 1);
        // Still 1: removing must not report an edit as well.
        QCOMPARE(edits, 1);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestExportListRow)
#include "tst_exportlistrow.moc"
