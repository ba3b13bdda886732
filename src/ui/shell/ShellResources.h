#pragma once

// Registers the shell's embedded pictures and translations. Resources of a
// static library are not registered by linking alone.
class ShellResources
{
public:
    ShellResources() = delete;
    static void init();
};
