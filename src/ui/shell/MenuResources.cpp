#include "ui/shell/MenuResources.h"

#include <QtGlobal>

static void initMenuResourceFiles()
{
    Q_INIT_RESOURCE(menus);
}

void MenuResources::init()
{
    static const bool done = (initMenuResourceFiles(), true);
    Q_UNUSED(done);
}
