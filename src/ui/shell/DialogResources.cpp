/*
 * Registers the compiled-in dialog resources once, however often init() is called.
 */
#include "ui/shell/DialogResources.h"

#include <QtGlobal>

static void initDialogResourceFiles()
{
    Q_INIT_RESOURCE(dialogs);
}

void DialogResources::init()
{
    static const bool done = (initDialogResourceFiles(), true);
    Q_UNUSED(done);
}
