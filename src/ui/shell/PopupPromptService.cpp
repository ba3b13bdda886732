#include "ui/shell/PopupPromptService.h"

#include "ui/shell/PromptTicket.h"
#include "ui/shell/u_MessagePopup.h"
#include "ui/shell/u_ProgressYesNoPopup.h"
#include "ui/shell/u_PromptBox.h"
#include "ui/shell/u_WarningPopup.h"
#include "ui/shell/u_YesNoPopup.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>

namespace {
using Kind = PromptQuestion::Kind;

QDialog* makePromptBox(const PromptQuestion& q, QWidget* parent, const std::shared_ptr<QVariant>& value)
{
    const u_PromptBox::Type type = q.kind == Kind::IntValue      ? u_PromptBox::Int
                                   : q.kind == Kind::DoubleValue ? u_PromptBox::Double
                                                                 : u_PromptBox::String;
    const QString title = q.title.isEmpty() ? QStringLiteral("KELM") : q.title;
    auto* box = new u_PromptBox(title, q.text, q.yesText, q.noText, type, parent);
    box->setRichText(q.richText);
    if (!q.placeholder.isEmpty())
        box->setPlaceholderText(q.placeholder);
    if (!q.validator.pattern().isEmpty())
        box->setValidator(q.validator);
    QObject::connect(box, &Iu_Popup::popupIntReply, box, [value](int v) { *value = v; });
    QObject::connect(box, &Iu_Popup::popupDoubleReply, box, [value](double v) { *value = v; });
    QObject::connect(box, &Iu_Popup::popupStringReply, box, [value](const QString& v) { *value = v; });
    return box;
}

// Buttons named btnYes, btnAlt and btnNo; the no (cancel) button is the
// default and the escape button.
QDialog* makeThreeWayBox(const PromptQuestion& q, QWidget* parent)
{
    auto* box = new QMessageBox(QMessageBox::Information, q.title, q.text, QMessageBox::NoButton, parent);
    if (!q.yesText.isEmpty())
        box->addButton(q.yesText, QMessageBox::AcceptRole)->setObjectName(QStringLiteral("btnYes"));
    if (!q.altText.isEmpty())
        box->addButton(q.altText, QMessageBox::DestructiveRole)->setObjectName(QStringLiteral("btnAlt"));
    QPushButton* no = box->addButton(q.noText.isEmpty() ? QMessageBox::tr("Cancel") : q.noText,
                                     QMessageBox::RejectRole);
    no->setObjectName(QStringLiteral("btnNo"));
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    if (!q.checkText.isEmpty()) {
        auto* check = new QCheckBox(q.checkText, box);
        check->setObjectName(QStringLiteral("chkOption"));
        box->setCheckBox(check);
        const QString text = q.text;
        const QString checkedText = q.checkedText.isEmpty() ? q.text : q.checkedText;
        QObject::connect(check, &QCheckBox::toggled, box,
                         [box, text, checkedText](bool on) { box->setText(on ? checkedText : text); });
    }
    return box;
}

QDialog* makeFileDialog(const PromptQuestion& q, QWidget* parent)
{
    auto* dialog = new QFileDialog(parent, q.title, q.directory, q.filter);
    switch (q.kind) {
    case Kind::SaveFile:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        break;
    case Kind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        dialog->setOption(QFileDialog::DontResolveSymlinks, true);
        break;
    default:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    }
    return dialog;
}
} // namespace

QDialog* PopupPromptService::makePopup(const PromptQuestion& q, QWidget* parent,
                                       const std::shared_ptr<QVariant>& value)
{
    switch (q.kind) {
    case Kind::Message: {
        auto* popup = new u_MessagePopup(q.title, q.text, parent);
        popup->setRichText(q.richText);
        return popup;
    }
    case Kind::Warning: {
        auto* popup = new u_WarningPopup(q.title, q.text, parent);
        popup->setRichText(q.richText);
        return popup;
    }
    case Kind::YesNo: {
        auto* popup = new u_YesNoPopup(q.title, q.text, q.yesText, q.noText, parent);
        popup->setWarningIconVisible(q.warningIcon);
        popup->setRichText(q.richText);
        return popup;
    }
    case Kind::TimedYesNo: {
        auto* popup = new u_ProgressYesNoPopup(q.title, q.text, q.yesText, q.noText, q.timeoutMs, parent);
        popup->setWarningIconVisible(q.warningIcon);
        popup->setRichText(q.richText);
        return popup;
    }
    case Kind::IntValue:
    case Kind::DoubleValue:
    case Kind::TextValue:
        return makePromptBox(q, parent, value);
    case Kind::OpenFile:
    case Kind::SaveFile:
    case Kind::Folder:
        return makeFileDialog(q, parent);
    case Kind::ThreeWay:
        return makeThreeWayBox(q, parent);
    }
    return new u_MessagePopup(q.title, q.text, parent);
}

PromptAnswer PopupPromptService::answerOf(const PromptQuestion& q, const QDialog& popup, int result,
                                          const QVariant& value)
{
    if (q.kind == Kind::ThreeWay) {
        const auto* box = qobject_cast<const QMessageBox*>(&popup);
        const QAbstractButton* clicked = box ? box->clickedButton() : nullptr;
        const QString name = clicked ? clicked->objectName() : QString();
        PromptAnswer answer = name == QLatin1String("btnYes")   ? PromptAnswer::yes()
                              : name == QLatin1String("btnAlt") ? PromptAnswer::alternative()
                                                                : PromptAnswer::no();
        if (box && box->checkBox())
            answer.value = box->checkBox()->isChecked();
        return answer;
    }
    if (result != QDialog::Accepted)
        return PromptAnswer::no();
    switch (q.kind) {
    case Kind::IntValue:
    case Kind::DoubleValue:
    case Kind::TextValue:
        return PromptAnswer::withValue(value);
    case Kind::OpenFile:
    case Kind::SaveFile:
    case Kind::Folder: {
        const auto* files = qobject_cast<const QFileDialog*>(&popup);
        const QString path = files ? files->selectedFiles().value(0) : QString();
        if (path.isEmpty())
            return PromptAnswer::no();
        return PromptAnswer::withValue(path);
    }
    default:
        return PromptAnswer::yes();
    }
}

PromptAnswer PopupPromptService::ask(const PromptQuestion& question, QWidget* parent)
{
    auto value = std::make_shared<QVariant>();
    // The parent may go away while the popup waits.
    QPointer<QDialog> popup = makePopup(question, parent, value);
    const int result = popup->exec();
    if (!popup)
        return PromptAnswer::no();
    const PromptAnswer answer = answerOf(question, *popup, result, *value);
    delete popup.data();
    return answer;
}

PromptTicket* PopupPromptService::open(const PromptQuestion& question, QWidget* parent)
{
    auto value = std::make_shared<QVariant>();
    QDialog* popup = makePopup(question, parent, value);
    auto* ticket = new PromptTicket(question, parent);
    ticket->attachPopup(popup);
    QObject::connect(popup, &QDialog::finished, ticket, [ticket, popup, question, value](int result) {
        const PromptAnswer answer = answerOf(question, *popup, result, *value);
        popup->deleteLater();
        ticket->deliver(answer);
    });
    popup->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    popup->show();
    return ticket;
}
