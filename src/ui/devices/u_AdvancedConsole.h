#pragma once

#include "core/ErrorCodeString.h"
#include "instruments/types/Version.h"
#include "ui/shell/Iu_Popup.h"

#include <QString>

namespace Ui {
class u_AdvancedConsole;
}

class PageFileAccess;
class QEvent;
class QObject;

// The developer console: one text area in which the user types a command on
// the last line and presses Return; the answers are appended below. It uses
// the popup's own connection to the local database (the generator only),
// on a worker of its own: while another program holds the file the console
// says that it waits, and a generation lands once the file is free.
class u_AdvancedConsole : public Iu_Popup
{
    Q_OBJECT

public:
    u_AdvancedConsole(KelmPreferences_1_0_3 preferences, QWidget* parent);
    ~u_AdvancedConsole() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Runs the last line; true when the Return key is to be swallowed.
    bool runCommandLine();
    bool isCursorAboveLastLine();
    void runLogsCommand(QString line);
    void runDatabaseCommand(QString line);
    bool checkLocalFilePath(QString masterSerialNum, QString localFilePath, QString& message);
    void showVersions();
    void runGenerateCommand(QString line);

    // The program's own version decides whether generate may run (never in
    // a release, letter "r").
    void setAppVersion(const Version& version) { appVersion = version; }

    static Version trennicVersion() { return Version(1, 4, 10, 'r'); }
    static Version dallixVersion() { return Version(1, 4, 11, 'r'); }

signals:
    void executeLogsCommand(QString masterSerialNum, QString localFilePath);
    void executeDatabaseCommand(QString masterSerialNum, QString localFilePath);

public slots:
    void commandResult(QString command, ErrorCodeString err);

private:
    void print(const QString& line);
    // Above the command line, which keeps what is typed into it.
    void printAboveCommandLine(const QStringList& lines);

    Ui::u_AdvancedConsole* ui;
    PageFileAccess* files = nullptr;
    Version appVersion;
};
