#pragma once

#include <QString>

// Shows a written file to the user: the desktop's file manager opens its
// folder with the file selected (org.freedesktop.FileManager1 over D-Bus),
// else the folder is opened as a URL. No command line is run.
class FileManagerReveal
{
public:
    FileManagerReveal() = delete;

    // True when either way was taken.
    static bool reveal(const QString& filePath);
};
