/*
 * Shows real widgets under the application's common style sheet and compares pixels of their
 * grabbed pictures with the expected colours. Each look test builds its own Form, which puts the
 * sheet on a top-level widget so that it cascades to the fields added below it. A look is then
 * picked by storing a bare keyword in a field's own styleSheet property. The first test renders no
 * widget and checks only the sheet's text and the pictures it names.
 */
#include "support/TestMain.h"
#include "ui/shell/CommonStyleSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// Grabbing paints the widget afresh, so a look changed just before is already in the picture. The
// point counts image pixels, which match widget coordinates at a device pixel ratio of 1.
QColor pixelAt(QWidget* w, QPoint p)
{
    return w->grab().toImage().pixelColor(p);
}

// A form carrying the sheet on its top-level widget, as every form does.
struct Form
{
    Form()
    {
        top.setStyleSheet(CommonStyleSheet::text());
        layout = new QVBoxLayout(&top);
    }
    template <typename T>
    T* add(T* w)
    {
        // The layout already belongs to top, so this makes top the parent of the widget: it comes
        // under the sheet and is deleted with the form.
        layout->addWidget(w);
        return w;
    }
    void show()
    {
        top.resize(400, 400);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
    }
    QWidget top;
    QVBoxLayout* layout;
};
} // namespace

class TestStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    void sheetAndItsPicturesLoad()
    {
        const QString sheet = CommonStyleSheet::text();
        QVERIFY(sheet.startsWith(QLatin1String("/* Universal Style Sheet */")));
        const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
        int pictures = 0;
        // The capture goes to QImage as it stands, so the sheet has to write its paths without
        // quotes. Each occurrence counts, repeats included, so a picture added to or dropped from
        // the sheet changes the expected 21.
        for (auto it = url.globalMatch(sheet); it.hasNext(); ++pictures) {
            const QString path = it.next().captured(1);
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        }
        QCOMPARE(pictures, 21);
    }

    void keywordsSelectTheirLook()
    {
        Form form;
        auto* plain = form.add(new QPushButton(QStringLiteral("A")));
        auto* clear = form.add(new QPushButton(QStringLiteral("B")));
        // The word is no rule of its own; it gives the sheet's selectors a property value to
        // match, and setting it makes Qt style the widget again.
        clear->setStyleSheet(QStringLiteral("clearButton"));
        auto* edit = form.add(new QLineEdit);
        form.show();

        // Left edge, inside the border: the gradient, not the text.
        const QPoint inside(5, plain->height() / 2);
        const QColor blue = pixelAt(plain, inside);
        // A lead of blue over red is asked instead of an exact shade of the gradient: a difference
        // of 80 fails, 81 passes.
        QVERIFY2(blue.blue() - blue.red() > 80, qPrintable(blue.name()));
        const QColor white = pixelAt(clear, inside);
        QVERIFY2(qAbs(white.red() - white.blue()) < 10 && white.red() > 180, qPrintable(white.name()));

        const QPoint field(edit->width() / 2, edit->height() / 2);
        QCOMPARE(pixelAt(edit, field), QColor(Qt::white));
        edit->setStyleSheet(QStringLiteral("error"));
        QCOMPARE(pixelAt(edit, field), QColor(255, 255, 224)); // lightYellow
        QCOMPARE(pixelAt(edit, QPoint(edit->width() / 2, 0)), QColor(Qt::red));
        // Clearing the keyword has to bring back both the background and the border.
        edit->setStyleSheet(QString());
        QCOMPARE(pixelAt(edit, field), QColor(Qt::white));
        QCOMPARE(pixelAt(edit, QPoint(edit->width() / 2, 0)), QColor(128, 128, 128));
    }

    // Each row becomes one run of fieldStates. An empty state is the plain look; states are
    // matched there by exact text, so a misspelt one would run as the plain case.
    void fieldStates_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("border");
        const QColor white(255, 255, 255), lightGray(211, 211, 211), lightYellow(255, 255, 224);
        const QColor gray(128, 128, 128), red(255, 0, 0);
        QTest::newRow("line edit") << "line" << "" << white << gray;
        QTest::newRow("line edit read-only") << "line" << "readonly" << lightGray << gray;
        QTest::newRow("line edit disabled") << "line" << "disabled" << lightGray << gray;
        QTest::newRow("line edit focused") << "line" << "focus" << white << QColor(0x3B, 0x82, 0xF6);
        QTest::newRow("combo box") << "combo" << "" << white << gray;
        QTest::newRow("combo box error") << "combo" << "error" << lightYellow << red;
        QTest::newRow("spin box disabled") << "spin" << "disabled" << lightGray << gray;
    }

    void fieldStates()
    {
        QFETCH(QString, field);
        QFETCH(QString, state);
        QFETCH(QColor, background);
        QFETCH(QColor, border);
        Form form;
        QWidget* w = nullptr;
        if (field == QLatin1String("line")) {
            auto* edit = form.add(new QLineEdit);
            edit->setReadOnly(state == QLatin1String("readonly"));
            w = edit;
        } else if (field == QLatin1String("combo")) {
            w = form.add(new QComboBox);
        } else {
            w = form.add(new QSpinBox);
        }
        // Without another focus holder, the field could receive the focus when the window opens
        // and show the focus border instead of the grey one.
        form.add(new QPushButton(QStringLiteral("other")))->setFocus();
        if (state == QLatin1String("disabled"))
            w->setEnabled(false);
        if (state == QLatin1String("error"))
            w->setStyleSheet(state);
        form.show();
        if (state == QLatin1String("focus")) {
            w->setFocus();
            // Focus arrives only once the window is active, which can take some event loop turns,
            // so it is polled.
            QTRY_VERIFY(w->hasFocus());
        }
        QCOMPARE(pixelAt(w, QPoint(w->width() / 2, w->height() / 2)), background);
        QCOMPARE(pixelAt(w, QPoint(w->width() / 3, 0)), border);
    }

    void containerBarFollowsTheKeyword()
    {
        Form form;
        auto* box = form.add(new QGroupBox(QStringLiteral("Socket 1")));
        box->setStyleSheet(QStringLiteral("redContainer"));
        form.show();
        const QPoint bar(4, 8);
        QCOMPARE(pixelAt(box, bar), QColor(178, 34, 34)); // firebrick
        box->setStyleSheet(QStringLiteral("yellowContainer"));
        QCOMPARE(pixelAt(box, bar), QColor(Qt::yellow));
        box->setStyleSheet(QStringLiteral("grayContainer"));
        QCOMPARE(pixelAt(box, bar), QColor(128, 128, 128));
    }

    void unknownKeywordChangesNothing()
    {
        Form form;
        auto* plain = form.add(new QLabel(QStringLiteral("Site")));
        auto* marked = form.add(new QLabel(QStringLiteral("Site")));
        marked->setStyleSheet(QStringLiteral("title"));
        form.show();
        QCOMPARE(marked->grab().toImage(), plain->grab().toImage());
        // A keyword the sheet does know must make the same comparison fail, which proves that it
        // can see a difference at all.
        marked->setStyleSheet(QStringLiteral("redLabel"));
        QVERIFY(marked->grab().toImage() != plain->grab().toImage());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestStyleSheet)
#include "tst_stylesheet.moc"
