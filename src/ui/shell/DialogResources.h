#pragma once

// Registers the pictures and style sheet of the guide and pulse alignment
// dialogs. Resources of a static library are not registered by linking alone.
class DialogResources
{
public:
    DialogResources() = delete;
    static void init();
};
