/*
 * Makes these types known to Qt by name, which must happen before a queued signal first carries
 * one.
 */
#include "core/Callbacks.h"

void registerCoreMetaTypes()
{
    qRegisterMetaType<ErrorCodeString>("ErrorCodeString");
    qRegisterMetaType<eLambda>("eLambda");
    qRegisterMetaType<ErrorStringListLambda>("ErrorStringListLambda");
    qRegisterMetaType<ErrorStringLambda>("ErrorStringLambda");
    qRegisterMetaType<DoubleLambda>("DoubleLambda");
}
