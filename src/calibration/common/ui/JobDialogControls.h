#pragma once

#include <QCoreApplication>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;

// Controls the calibration dialogs share: lists refilled without losing the
// entry chosen, the serial port list, the output folder chooser and the
// question before closing while a job runs.
class JobDialogControls
{
    Q_DECLARE_TR_FUNCTIONS(JobDialogControls)

public:
    enum class CloseAnswer { Close, StopAndClose, Stay };

    JobDialogControls() = delete;

    // Refills the list (text and data alike); the entry chosen before stays
    // chosen when it is still there.
    static void refill(QComboBox* combo, const QStringList& items);
    // The system's serial ports by name.
    static void fillSerialPorts(QComboBox* combo);
    // Asks for a folder (starting in Documents) and puts it into `outputDir`.
    static void chooseOutputDir(QWidget* dialog, QLineEdit* outputDir);
    // Closing a dialog whose job is at `percent`: Close while none runs,
    // else the user's answer to "Calibration in progress...".
    static CloseAnswer askClose(QWidget* dialog, double percent);
};
