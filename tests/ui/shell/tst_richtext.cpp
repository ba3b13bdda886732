/*
 * Checks that RichText::escaped turns text into HTML that shows the same characters. Each row is
 * compared with the exact markup expected, then rendered by a QTextDocument and read back as plain
 * text.
 */
#include "support/TestMain.h"
#include "ui/shell/RichText.h"

#include <QGuiApplication>
#include <QTextDocument>

class TestRichText : public QObject
{
    Q_OBJECT

private slots:
    void escapedShowsLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plain") << "Vorel 12" << "Vorel 12";
        QTest::newRow("markup") << "<b>x</b>" << "&lt;b&gt;x&lt;/b&gt;";
        QTest::newRow("image") << "<img src=\"file:///etc/passwd\">"
                               << "&lt;img src=&quot;file:///etc/passwd&quot;&gt;";
        // An entity already in the text is escaped once more, so the reader sees it spelled out
        // and not a bare ampersand.
        QTest::newRow("entity") << "a &amp; b" << "a &amp;amp; b";
        // A \r\n pair gives one break, not two.
        QTest::newRow("lines") << "one\ntwo\r\nthree\rfour" << "one<br/>two<br/>three<br/>four";
    }

    void escapedShowsLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(RichText::escaped(text), html);

        QTextDocument doc;
        doc.setHtml(RichText::escaped(text));
        QString shown = doc.toPlainText();
        shown.replace(QChar::LineSeparator, QLatin1Char('\n'));
        // Both sides are brought to \n before they are compared.
        QString expected = text;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QCOMPARE(shown, expected);
    }
};

KELM_TEST_MAIN_IMPL(QGuiApplication, TestRichText)
#include "tst_richtext.moc"
