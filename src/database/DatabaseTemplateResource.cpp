/*
 * Pulls in the compiled database_template resource, which static linking could drop.
 */
#include "database/DatabaseTemplateResource.h"

#include <QtGlobal>

void initDatabaseTemplateResource()
{
    Q_INIT_RESOURCE(database_template);
}
