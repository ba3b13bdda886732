/*
 * Asks for one value, a double, an integer or a line of text, and hands it back through a signal.
 * The type given at construction decides which editor inputWidget holds, and later calls use that
 * same type to choose the cast. Enter emits the matching reply and then accepts; Cancel rejects
 * without emitting a reply.
 */
#include "ui/shell/u_PromptBox.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_PromptBox.h"

#include <QDebug>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <limits>

u_PromptBox::u_PromptBox(const QString& title, const QString& text, const QString& okText,
                         const QString& cancelText, u_PromptBox::Type type, QWidget* parent)
    : Iu_Popup(KelmPreferences_1_0_3(), parent)
    , ui(new Ui::u_PromptBox)
    , type(type)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowTitle(title);
    // Done before the popup is shown, since changing window flags hides a visible widget.
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));

    switch (type) {
    case Double: {
        auto* box = new QDoubleSpinBox(this);
        box->setDecimals(8);
        // Replaces Qt's default range of 0 to 99.99, which would clamp larger or negative input.
        // Values are rounded to the 8 decimals set above: 0.123456789 becomes 0.12345679.
        box->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        inputWidget = box;
        break;
    }
    case Int: {
        auto* box = new QSpinBox(this);
        // The range is symmetric, from -2147483647 to 2147483647, so the lowest int cannot be
        // entered.
        box->setRange(-std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
        inputWidget = box;
        break;
    }
    case String:
        inputWidget = new QLineEdit(this);
        break;
    default:
        qWarning() << "u_PromptBox::u_PromptBox(const QString&, const QString&, const QString&, const QString&, "
                      "u_PromptBox::Type, QWidget*)"
                   << "Unsupported type: " << static_cast<int>(type);
        break;
    }

    // The layout belongs to grpField, and adding the editor to it moves the editor from the dialog
    // into that group box.
    auto* layout = new QHBoxLayout(ui->grpField);
    layout->setDirection(QBoxLayout::LeftToRight);
    if (inputWidget)
        layout->addWidget(inputWidget);

    ui->lblMsg->setText(text);
    ui->btnEnter->setText(okText.isEmpty() ? tr("OK") : okText);
    // An empty cancel text hides the button, so the CANCEL fallback below is set on a button that
    // isn't visible.
    ui->btnCancel->setVisible(!cancelText.isEmpty());
    ui->btnCancel->setText(cancelText.isEmpty() ? tr("CANCEL") : cancelText);
    if (inputWidget)
        inputWidget->setFocus();
}

// Passing both button texts empty gives a lone OK button.
u_PromptBox::u_PromptBox(const QString& text, u_PromptBox::Type type, QWidget* parent)
    : u_PromptBox(QStringLiteral("KELM"), text, QString(), QString(), type, parent)
{
}

u_PromptBox::~u_PromptBox()
{
    delete ui;
}

void u_PromptBox::setRichText(bool rich)
{
    ui->lblMsg->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
}

void u_PromptBox::setPlaceholderText(const QString& text)
{
    // The cast holds just for String, where inputWidget is a QLineEdit; for other types the call
    // does nothing.
    if (type == String)
        static_cast<QLineEdit*>(inputWidget)->setPlaceholderText(text);
}

void u_PromptBox::setValidator(const QRegularExpression& expression)
{
    if (type != String)
        return;
    auto* edit = static_cast<QLineEdit*>(inputWidget);
    // The line edit is the validator's parent and deletes it along with itself.
    edit->setValidator(new QRegularExpressionValidator(expression, edit));
}

void u_PromptBox::on_btnEnter_clicked()
{
    // The reply goes out before accept(), so directly connected slots have the value before the
    // popup closes.
    switch (type) {
    case Int:
        emit popupIntReply(static_cast<QSpinBox*>(inputWidget)->value());
        break;
    case Double:
        emit popupDoubleReply(static_cast<QDoubleSpinBox*>(inputWidget)->value());
        break;
    case String:
        emit popupStringReply(static_cast<QLineEdit*>(inputWidget)->text());
        break;
    default:
        qWarning() << "void u_PromptBox::on_btnEnter_clicked()"
                   << "Unsupported type: " << static_cast<int>(type);
        break;
    }
    accept();
}

void u_PromptBox::on_btnCancel_clicked()
{
    reject();
}
