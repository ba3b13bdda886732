/*
 * Builds a rule row and checks it on each text change, with the expression leading: validateRegEx
 * locks the format field while the expression is wrong, and otherwise checks and recolours the
 * format against it. The outcome is kept in the widgets themselves, as the texts of the two error
 * labels and the enabled state of the format field, and showsError and isIncomplete read it from
 * there. The kind chosen at construction decides on the close link, the focus and the rule for the
 * format.
 */
#include "exports/dialogs/u_RegExRow.h"
#include "ui_u_RegExRow.h"

#include "exports/dialogs/RegExFormatSyntaxHighlighter.h"
#include "exports/dialogs/RegExRowRules.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

// A black X on a transparent ground, as an image embedded in rich text.
QString closeLinkText()
{
    // Drawn and encoded on the first call only; later rows reuse the same text.
    static const QString text = [] {
        QImage image(28, 28, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(7, 7), QPointF(21, 21));
        painter.drawLine(QPointF(21, 7), QPointF(7, 21));
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The link target is not used: the link is there so that the label emits linkActivated
        // when the X is clicked.
        return QStringLiteral("<a href=\"click\"><img src=\"data:image/png;base64,%1\" width=\"28\" height=\"28\"/></a>")
            .arg(QString::fromLatin1(png.toBase64()));
    }();
    return text;
}

} // namespace

u_RegExRow::u_RegExRow(Kind kind, QWidget* parent)
    : QGroupBox(parent)
    , ui(new Ui::u_RegExRow)
    , rowKind(kind)
{
    ui->setupUi(this);
    // The expression and the format share a name and differ by class.
    ui->txtFormat->setObjectName(QStringLiteral("txtRegEx"));
    // Both error labels now have the same name, so a lookup by name cannot tell them apart; the
    // accessors go through ui instead.
    ui->lblErrRegEx->setObjectName(QStringLiteral("lblErr"));
    ui->lblErrFormat->setObjectName(QStringLiteral("lblErr"));

    if (kind == ResultRow) {
        // Uses the object name given by setupUi, so it has to come after it. The focus colour is
        // what shows a row as selected.
        setStyleSheet(QStringLiteral("QGroupBox          { border : none; }"
                                     "QGroupBox#%1       { background : #e9e9e9; border : 2px solid #ccc; "
                                     "border-radius : 8px 8px; }"
                                     "QGroupBox#%1:focus { background : #e4f2ff; }")
                          .arg(objectName()));
        ui->lblXButton->setText(closeLinkText());
        connect(ui->lblXButton, &QLabel::linkActivated, this, [this](const QString&) { emit closeRequested(this); });
    } else {
        setObjectName(QStringLiteral("hdrRegExRow"));
        setStyleSheet(QStringLiteral("QGroupBox { border : none; }"));
        setFocusPolicy(Qt::NoFocus);
        unsetCursor();
        layout()->setContentsMargins(0, 0, 0, 0);
        // Header rows have no close link from here on, so lblXButton is null for them.
        delete ui->lblXButton;
        ui->lblXButton = nullptr;
    }

    formatHighlighter = new RegExFormatSyntaxHighlighter(ui->txtFormat->document());
    QLineEdit* regEx = ui->txtRegEx;
    // Reads the field at each call rather than a copy of its text, so the answer follows the
    // current expression.
    formatHighlighter->isCaptureValid = [regEx](int index) {
        return RegExRowRules::isCaptureValid(regEx->text(), index);
    };

    connect(ui->txtRegEx, &QLineEdit::textChanged, this, &u_RegExRow::validateRegEx);
    connect(ui->txtFormat, &QTextEdit::textChanged, this, &u_RegExRow::validateFormat);
}

u_RegExRow::~u_RegExRow()
{
    delete ui;
}

void u_RegExRow::setDefinition(const QStringList& def)
{
    // The expression goes first, so that the format is checked against the new one. A short list
    // leaves the remaining fields empty. QLineEdit emits nothing when its text stays the same, so
    // an empty expression set on a fresh row shows no error.
    ui->txtRegEx->setText(def.value(0));
    ui->txtFormat->setPlainText(def.value(1));
    ui->txtDescr->setText(def.value(2));
}

CustomExport::RegExDef u_RegExRow::definition() const
{
    CustomExport::RegExDef def;
    def[0] = ui->txtRegEx->text();
    def[1] = ui->txtFormat->toPlainText();
    def[2] = ui->txtDescr->text();
    return def;
}

QLineEdit* u_RegExRow::regExEdit() const
{
    return ui->txtRegEx;
}

QTextEdit* u_RegExRow::formatEdit() const
{
    return ui->txtFormat;
}

QLineEdit* u_RegExRow::descrEdit() const
{
    return ui->txtDescr;
}

QLabel* u_RegExRow::regExErrorLabel() const
{
    return ui->lblErrRegEx;
}

QLabel* u_RegExRow::formatErrorLabel() const
{
    return ui->lblErrFormat;
}

bool u_RegExRow::isIncomplete() const
{
    // The format is disabled while the expression has an error. Emptiness is tested separately, as
    // a fresh row may not have been checked yet.
    return ui->txtRegEx->text().isEmpty() || !ui->txtFormat->isEnabled();
}

bool u_RegExRow::showsError() const
{
    return !ui->lblErrRegEx->text().isEmpty() || !ui->lblErrFormat->text().isEmpty();
}

void u_RegExRow::validateRegEx()
{
    const QString err = RegExRowRules::expressionError(ui->txtRegEx->text());
    ui->lblErrRegEx->setText(err);
    ui->txtFormat->setEnabled(err.isEmpty());
    if (!err.isEmpty()) {
        ui->lblErrFormat->clear();
        return;
    }
    // The format text has not changed, but its captures may no longer fit the new expression.
    validateFormat();
    // The colours follow the new expression.
    formatHighlighter->rehighlight();
}

void u_RegExRow::validateFormat()
{
    // A wrong expression speaks for the row; its format is locked meanwhile.
    if (!RegExRowRules::expressionError(ui->txtRegEx->text()).isEmpty()) {
        ui->lblErrFormat->clear();
        return;
    }
    ui->lblErrFormat->setText(RegExRowRules::formatError(ui->txtRegEx->text(), ui->txtFormat->toPlainText(),
                                                          rowKind == HeaderRow));
}
