#include "ui/shell/PromptService.h"

#include "ui/shell/PopupPromptService.h"

namespace {
PromptService*& installed()
{
    static PromptService* service = nullptr;
    return service;
}
} // namespace

PromptService::~PromptService() = default;

void PromptService::showMessage(QWidget* parent, const QString& title, const QString& text)
{
    ask(PromptQuestion::message(title, text), parent);
}

void PromptService::showWarning(QWidget* parent, const QString& title, const QString& text)
{
    ask(PromptQuestion::warning(title, text), parent);
}

bool PromptService::askYesNo(QWidget* parent, const QString& title, const QString& text, const QString& yesText,
                             const QString& noText)
{
    return ask(PromptQuestion::yesNo(title, text, yesText, noText), parent).accepted;
}

std::optional<int> PromptService::askInt(QWidget* parent, const QString& title, const QString& text,
                                         const QString& okText, const QString& cancelText)
{
    const PromptAnswer answer =
        ask(PromptQuestion::value(PromptQuestion::Kind::IntValue, title, text, okText, cancelText), parent);
    if (!answer.accepted || !answer.value.canConvert<int>())
        return std::nullopt;
    return answer.value.toInt();
}

std::optional<double> PromptService::askDouble(QWidget* parent, const QString& title, const QString& text,
                                               const QString& okText, const QString& cancelText)
{
    const PromptAnswer answer =
        ask(PromptQuestion::value(PromptQuestion::Kind::DoubleValue, title, text, okText, cancelText), parent);
    if (!answer.accepted || !answer.value.canConvert<double>())
        return std::nullopt;
    return answer.value.toDouble();
}

std::optional<QString> PromptService::askText(QWidget* parent, const QString& title, const QString& text,
                                              const QString& okText, const QString& cancelText)
{
    const PromptAnswer answer =
        ask(PromptQuestion::value(PromptQuestion::Kind::TextValue, title, text, okText, cancelText), parent);
    if (!answer.accepted)
        return std::nullopt;
    return answer.value.toString();
}

QString PromptService::chooseOpenFile(QWidget* parent, const QString& caption, const QString& directory,
                                      const QString& filter)
{
    const PromptAnswer answer = ask(PromptQuestion::openFile(caption, directory, filter), parent);
    return answer.accepted ? answer.value.toString() : QString();
}

QString PromptService::chooseSaveFile(QWidget* parent, const QString& caption, const QString& directory,
                                      const QString& filter)
{
    const PromptAnswer answer = ask(PromptQuestion::saveFile(caption, directory, filter), parent);
    return answer.accepted ? answer.value.toString() : QString();
}

QString PromptService::chooseFolder(QWidget* parent, const QString& caption, const QString& directory)
{
    const PromptAnswer answer = ask(PromptQuestion::folder(caption, directory), parent);
    return answer.accepted ? answer.value.toString() : QString();
}

PromptService::ThreeWayChoice PromptService::askThreeWay(QWidget* parent, const QString& title, const QString& text,
                                                        const QString& yesText, const QString& altText,
                                                        const QString& noText)
{
    const PromptAnswer answer = ask(PromptQuestion::threeWay(title, text, yesText, altText, noText), parent);
    if (!answer.accepted)
        return ThreeWayChoice::Cancel;
    return answer.isAlternative ? ThreeWayChoice::Alternative : ThreeWayChoice::Yes;
}

PromptService& PromptService::instance()
{
    if (PromptService* service = installed())
        return *service;
    static PopupPromptService popups;
    return popups;
}

PromptService* PromptService::setInstance(PromptService* service)
{
    PromptService* previous = installed();
    installed() = service;
    return previous;
}

void PromptService::resetInstance()
{
    installed() = nullptr;
}
