#pragma once

#include "PopupAnswerer.h"
#include "ProgramCloser.h"
#include "ScriptRunner.h"
#include "VerdictFile.h"

#include <QObject>
#include <QString>

// Checks, inside the running program, that resource paths resolve: once
// the program is up (Kelmworks: its login window, with both export
// plug-ins loaded as their hosts load them; Kelmremote: its main window),
// every path of the list file (one a line) is looked up. The verdict holds
// "checked" (the count) and "missing" (the paths that did not resolve);
// then the program is closed.
class ResourceProbe : public QObject
{
    Q_OBJECT

public:
    ResourceProbe(const QString& listPath, const QString& reportPath, QObject* parent = nullptr);
    void start();

private:
    void loadPlugins();
    void checkPaths();

    VerdictFile verdict;
    PopupAnswerer popups;
    ScriptRunner runner;
    ProgramCloser closer;
    QString listPath;
    bool mainProgram = false;
};
