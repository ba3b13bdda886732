#pragma once

#include "ui/shell/PromptAnswer.h"
#include "ui/shell/PromptQuestion.h"

#include <QString>

#include <optional>

class PromptTicket;
class QWidget;

// Every popup that a flow opens goes through the one process-wide service,
// so that tests answer them with a double. The default instance shows the
// application's own popups.
class PromptService
{
public:
    virtual ~PromptService();

    // Shows the popup modally and returns the user's answer.
    virtual PromptAnswer ask(const PromptQuestion& question, QWidget* parent) = 0;
    // Shows the popup window-modal and returns at once; the answer comes
    // through the ticket (a child of parent when one is given).
    virtual PromptTicket* open(const PromptQuestion& question, QWidget* parent) = 0;

    // Shortcuts over ask().
    void showMessage(QWidget* parent, const QString& title, const QString& text);
    void showWarning(QWidget* parent, const QString& title, const QString& text);
    bool askYesNo(QWidget* parent, const QString& title, const QString& text, const QString& yesText,
                  const QString& noText);
    std::optional<int> askInt(QWidget* parent, const QString& title, const QString& text,
                              const QString& okText = QString(), const QString& cancelText = QString());
    std::optional<double> askDouble(QWidget* parent, const QString& title, const QString& text,
                                    const QString& okText = QString(), const QString& cancelText = QString());
    std::optional<QString> askText(QWidget* parent, const QString& title, const QString& text,
                                   const QString& okText = QString(), const QString& cancelText = QString());
    // The chosen path, or an empty text when the choice was cancelled.
    QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& directory,
                           const QString& filter);
    QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& directory,
                           const QString& filter);
    QString chooseFolder(QWidget* parent, const QString& caption, const QString& directory);
    enum class ThreeWayChoice { Yes, Alternative, Cancel };
    // Save / Discard / Cancel and the like; closing the popup cancels.
    ThreeWayChoice askThreeWay(QWidget* parent, const QString& title, const QString& text, const QString& yesText,
                               const QString& altText, const QString& noText);

    // The service in use: the one set, else the popups of the application.
    static PromptService& instance();
    // Not owned; the caller keeps it alive until it is reset. Returns the
    // service set before (nullptr for the default).
    static PromptService* setInstance(PromptService* service);
    static void resetInstance();
};
