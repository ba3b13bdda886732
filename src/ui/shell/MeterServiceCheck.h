#pragma once

#include "instruments/tables/Service.h"
#include "records/Meter.h"

#include <QString>

// Whether a meter's form can be tested with the service of a sequence.
class MeterServiceCheck
{
public:
    // Universal and series-parallel services need the form's own service;
    // the others one of the form's field services. The Universal service
    // suits every meter.
    static bool suits(const Meter& meter, const Service& service);
    // The warning for a chosen meter that does not suit the named service;
    // a leading "SP" and the character after it are left out of the name.
    static QString incompatibleText(const QString& serviceName);
};
