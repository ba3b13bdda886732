/*
 * Hands quoted text to a real /bin/sh and compares what printf receives with the original operand,
 * so the quoting is judged by a shell's own reading. Further tests pin the exact quoted form, the
 * null result for text that cannot be quoted, and the names that pass as plain file names. The
 * _data slots fill the tables over which QtTest runs the slots of the same name, one row at a
 * time.
 */
#include "protocol/ShellQuote.h"
#include "support/TestMain.h"

#include <QProcess>

// Quoting for the instrument's POSIX shell, checked against a real shell.
class TestShellQuote : public QObject
{
    Q_OBJECT

private slots:
    void quotedOperandStaysOneWord_data();
    void quotedOperandStaysOneWord();
    void quoteForm();
    void nulCannotBeQuoted();
    void plainFileNames_data();
    void plainFileNames();
    void commandAndPath();

private:
    // Runs `sh -c "printf '%s\n' <text>"` and returns its output.
    static QStringList shellWords(const QString& text)
    {
        // printf repeats its format for each operand left over, so text that falls apart into two
        // words comes back as two bracketed lines. The brackets also make an empty operand
        // visible, as [].
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("printf '[%s]\\n' ") + text});
        if (!shell.waitForFinished(5000))
            return {QStringLiteral("(shell did not finish)")};
        QString out = QString::fromUtf8(shell.readAllStandardOutput());
        // Without this, the last newline would make split add an empty entry: "[a]\n" would give
        // two items. An operand holding a newline would be split here too, however well quoted.
        out.chop(1);
        return out.split(QLatin1Char('\n'));
    }
};

void TestShellQuote::quotedOperandStaysOneWord_data()
{
    QTest::addColumn<QString>("operand");
    QTest::newRow("plain") << "calibration.json";
    QTest::newRow("blanks") << "my file name";
    QTest::newRow("single quotes") << "it's 'quoted'";
    QTest::newRow("command substitution") << "$(echo injected)`echo injected`";
    QTest::newRow("separators") << "a; rm -rf / && b | c > d";
    QTest::newRow("glob") << "*.json ?";
    QTest::newRow("variables") << "$HOME ${PATH}";
    QTest::newRow("backslashes") << "a\\b\\'c";
    QTest::newRow("leading dash") << "-rf";
    QTest::newRow("empty") << "";
    QTest::newRow("unicode") << QString::fromUtf8("mètre ✓");
}

void TestShellQuote::quotedOperandStaysOneWord()
{
    QFETCH(QString, operand);
    const QString quoted = ShellQuote::quote(operand);
    QVERIFY(!quoted.isNull());
    QCOMPARE(shellWords(quoted), QStringList{QLatin1Char('[') + operand + QLatin1Char(']')});
}

void TestShellQuote::quoteForm()
{
    QCOMPARE(ShellQuote::quote(QStringLiteral("abc")), QStringLiteral("'abc'"));
    // A single quote cannot stand inside single quotes, so a'b closes them, adds an escaped quote
    // and opens them again: 'a' then \' then 'b'.
    QCOMPARE(ShellQuote::quote(QStringLiteral("a'b")), QStringLiteral("'a'\\''b'"));
    // An empty operand keeps its pair of quotes, or the shell would see no word at all.
    QCOMPARE(ShellQuote::quote(QString()), QStringLiteral("''"));
}

void TestShellQuote::nulCannotBeQuoted()
{
    QString withNul = QStringLiteral("a");
    withNul.append(QChar(0));
    withNul.append(QStringLiteral("b"));
    QVERIFY(ShellQuote::quote(withNul).isNull());
    // One operand that cannot be quoted makes the whole command null.
    QVERIFY(ShellQuote::command(QStringLiteral("rm"), {QStringLiteral("x"), withNul}).isNull());
}

void TestShellQuote::plainFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("simple") << "Vorel_cal-2.json" << true;
    QTest::newRow("dots") << "archive.tar.gz" << true;
    QTest::newRow("hidden") << ".profile" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading dash") << "-rf" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("quote") << "a'b" << false;
    QTest::newRow("dollar") << "$x" << false;
    QTest::newRow("newline") << "a\nb" << false;
    QTest::newRow("non-ascii") << QString::fromUtf8("mètre") << false;
}

void TestShellQuote::plainFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(ShellQuote::isPlainFileName(name), plain);
}

void TestShellQuote::commandAndPath()
{
    // The first argument goes in as it stands, with its own quotes and blank; only the listed
    // operands get quoted.
    const QString cmd =
        ShellQuote::command(QStringLiteral("printf '[%s]\\n'"), {QStringLiteral("a b"), QStringLiteral("c;d")});
    QCOMPARE(cmd, QStringLiteral("printf '[%s]\\n' 'a b' 'c;d'"));

    QCOMPARE(ShellQuote::quotedPath(QStringLiteral("/tmp"), QStringLiteral("x.json")),
             QStringLiteral("'/tmp/x.json'"));
    QCOMPARE(ShellQuote::quotedPath(QStringLiteral("/tmp/"), QStringLiteral("x.json")),
             QStringLiteral("'/tmp/x.json'"));
    // The name must be plain, while the directory may hold slashes. A refused name gives null, not
    // a quoted path.
    QVERIFY(ShellQuote::quotedPath(QStringLiteral("/tmp"), QStringLiteral("../etc/passwd")).isNull());
    QVERIFY(ShellQuote::quotedPath(QStringLiteral("/tmp"), QStringLiteral("-rf")).isNull());
}

KELM_TEST_GUILESS_MAIN(TestShellQuote)
#include "tst_shellquote.moc"
