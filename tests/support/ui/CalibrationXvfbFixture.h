#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "app/KelmStatus.h"
#include "support/ui/ScriptedPromptService.h"

#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

class KelmCore;
class QWidget;
class u_MainWindow;

// A calibration dialog's run on a real X server: the outer run under
// xvfb-run, the main window with a core wired to it, the prompts answered,
// the preferences, and the screenshot kept with the build.
class CalibrationXvfbFixture
{
public:
    // The screenshot is named after the dialog.
    explicit CalibrationXvfbFixture(const QString& dialogName);
    CalibrationXvfbFixture(const CalibrationXvfbFixture&) = delete;
    CalibrationXvfbFixture& operator=(const CalibrationXvfbFixture&) = delete;

    QString screenshotPath() const;

    // Outside xvfb-run: runs `testFunction` again under it and checks that it
    // passed and left its screenshot; skips without xvfb-run. The caller
    // returns after it.
    void runUnderXvfb(const char* testFunction);

    // The main window and a started core wired to it; `addDevices` runs in
    // the core's thread. True once the window's status is `ready`; a
    // failure is reported.
    bool startCore(const std::function<void(KelmCore&)>& addDevices,
                   const std::function<bool(const KelmStatus&)>& ready);

    // "Ann Lee", exporting into the temporary folder.
    KelmPreferences prefs() const;

    // Every question (and timed notice) is answered yes as it shows.
    void answerYes();

    bool saveScreenshot(QWidget* dialog);

    // Shuts the core down and, once it ended in time, deletes the window.
    bool finish();

    ScriptedPromptService prompts;
    QTemporaryDir out;
    u_MainWindow* window = nullptr;
    KelmCore* core = nullptr;

private:
    QString name;
    QTimer answering;
};
