/*
 * Runs the Qt resource initialisers once, on the first call of init().
 */
#include "ui/shell/ShellResources.h"

#include <QtGlobal>

// A free function outside any namespace, because Q_INIT_RESOURCE declares the functions it calls
// and they must be global.
static void initShellResourceFiles()
{
    Q_INIT_RESOURCE(shell_pictures);
    Q_INIT_RESOURCE(shell_translations);
}

void ShellResources::init()
{
    static const bool done = (initShellResourceFiles(), true);
    Q_UNUSED(done);
}
