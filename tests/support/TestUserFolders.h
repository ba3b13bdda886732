#pragma once

#include <QString>

// Gives the test program a private per-user folder (HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR) so that programs run
// in parallel by ctest never share application data. Call before the
// application object exists; the folder is removed at exit.
class TestUserFolders
{
public:
    static void isolate(const char* programName);
    static QString root();
};
