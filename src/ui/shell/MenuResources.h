#pragma once

// Registers the pictures and documents of the menus' dialogs (needed where
// the libraries are static). Safe to call more than once.
class MenuResources
{
public:
    static void init();
};
