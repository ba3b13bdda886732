#include "ui/shell/PromptQuestion.h"

#include <QCoreApplication>

PromptQuestion PromptQuestion::message(const QString& title, const QString& text)
{
    PromptQuestion q;
    q.kind = Kind::Message;
    q.title = title;
    q.text = text;
    return q;
}

PromptQuestion PromptQuestion::warning(const QString& title, const QString& text)
{
    PromptQuestion q = message(title, text);
    q.kind = Kind::Warning;
    return q;
}

PromptQuestion PromptQuestion::yesNo(const QString& title, const QString& text, const QString& yesText,
                                     const QString& noText)
{
    PromptQuestion q = message(title, text);
    q.kind = Kind::YesNo;
    q.yesText = yesText;
    q.noText = noText;
    return q;
}

PromptQuestion PromptQuestion::timedYesNo(const QString& title, const QString& text, const QString& yesText,
                                          const QString& noText, int timeoutMs)
{
    PromptQuestion q = yesNo(title, text, yesText, noText);
    q.kind = Kind::TimedYesNo;
    q.timeoutMs = timeoutMs;
    return q;
}

PromptQuestion PromptQuestion::value(Kind kind, const QString& title, const QString& text,
                                     const QString& okText, const QString& cancelText)
{
    PromptQuestion q = yesNo(title, text, okText, cancelText);
    q.kind = kind;
    return q;
}

PromptQuestion PromptQuestion::revisionReason(const QString& itemKind)
{
    const char* context = "PromptQuestion";
    PromptQuestion q = value(
        Kind::TextValue, QCoreApplication::translate(context, "Major changes detected"),
        QCoreApplication::translate(
            context, "The changes made may result in existing test results\nwith incompatible %1 information. Proceed?")
            .arg(itemKind),
        QCoreApplication::translate(context, "Yes"), QCoreApplication::translate(context, "No"));
    q.placeholder = QCoreApplication::translate(context, "Enter a reason for this revision");
    return q;
}

PromptQuestion PromptQuestion::openFile(const QString& caption, const QString& directory, const QString& filter)
{
    PromptQuestion q;
    q.kind = Kind::OpenFile;
    q.title = caption;
    q.directory = directory;
    q.filter = filter;
    return q;
}

PromptQuestion PromptQuestion::saveFile(const QString& caption, const QString& directory, const QString& filter)
{
    PromptQuestion q = openFile(caption, directory, filter);
    q.kind = Kind::SaveFile;
    return q;
}

PromptQuestion PromptQuestion::folder(const QString& caption, const QString& directory)
{
    PromptQuestion q = openFile(caption, directory, QString());
    q.kind = Kind::Folder;
    return q;
}

PromptQuestion PromptQuestion::threeWay(const QString& title, const QString& text, const QString& yesText,
                                        const QString& altText, const QString& noText)
{
    PromptQuestion q = yesNo(title, text, yesText, noText);
    q.kind = Kind::ThreeWay;
    q.altText = altText;
    return q;
}

PromptQuestion PromptQuestion::asRichText() const
{
    PromptQuestion q = *this;
    q.richText = true;
    return q;
}
