#include "support/ui/CalibrationXvfbFixture.h"

#include <QWidget>

CalibrationXvfbFixture::CalibrationXvfbFixture(const QString& dialogName)
    : MainWindowFixture(dialogName)
{
}

KelmPreferences CalibrationXvfbFixture::prefs() const
{
    KelmPreferences p;
    p.userName = QStringLiteral("Ann Lee");
    p.exportPath = out.path();
    return p;
}

void CalibrationXvfbFixture::answerYes()
{
    QObject::connect(&answering, &QTimer::timeout, &answering, [this]() {
        while (prompts.answerPending(PromptAnswer::yes())) { }
    });
    answering.start(20);
}
