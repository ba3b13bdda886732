#pragma once

#include "ui/shell/PromptService.h"

#include <QVariant>

#include <memory>

class QDialog;

// The prompt service of the running program: the application's own popups
// (message, warning, yes/no, progress yes/no, prompt box) and the file
// dialogs.
class PopupPromptService : public PromptService
{
public:
    PromptAnswer ask(const PromptQuestion& question, QWidget* parent) override;
    PromptTicket* open(const PromptQuestion& question, QWidget* parent) override;

    // The popup for the question, not shown yet; a value the user gives goes
    // into *value.
    static QDialog* makePopup(const PromptQuestion& question, QWidget* parent,
                              const std::shared_ptr<QVariant>& value);
    // The answer of a popup made by makePopup that finished with result.
    static PromptAnswer answerOf(const PromptQuestion& question, const QDialog& popup, int result,
                                 const QVariant& value);
};
