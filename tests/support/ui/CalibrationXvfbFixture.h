#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/ScriptedPromptService.h"

#include <QString>
#include <QTemporaryDir>
#include <QTimer>

// A calibration dialog's run on a real X server: the main window's run,
// plus the prompts answered and the preferences of the dialog's user.
class CalibrationXvfbFixture : public MainWindowFixture
{
public:
    // The screenshot is named after the dialog.
    explicit CalibrationXvfbFixture(const QString& dialogName);

    // "Ann Lee", exporting into the temporary folder.
    KelmPreferences prefs() const;

    // Every question (and timed notice) is answered yes as it shows.
    void answerYes();

    ScriptedPromptService prompts;
    QTemporaryDir out;

private:
    QTimer answering;
};
