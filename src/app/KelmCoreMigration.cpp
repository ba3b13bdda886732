#include "app/KelmCore.h"

void KelmCore::migrateFromOldPaths() {}
