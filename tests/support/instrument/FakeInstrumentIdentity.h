#pragma once

#include <QString>

class FakeInstrument;

// Makes a fake answer the identity questions of a database sync: its
// software name ("get"/"softwareName") and its serial in the fixed
// configuration ("get"/"fixedConfig").
class FakeInstrumentIdentity
{
public:
    static void install(FakeInstrument& fake, const QString& softwareName, const QString& serial);
};
