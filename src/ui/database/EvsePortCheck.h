#pragma once

#include "core/ErrorCodeString.h"

#include <QCoreApplication>
#include <QStringList>

class EvsePort;

// The port editor's rules: the name it proposes for a new port and the
// check of a port against the charger's other ports.
class EvsePortCheck
{
    Q_DECLARE_TR_FUNCTIONS(EvsePortCheck)

public:
    static constexpr int maxPorts = 32;

    // The first of PORT1 to PORT32 not among the names; empty when all are.
    static QString proposedName(const QStringList& existingPortNames);
    // Code 2 for an empty name or one of the other ports' names (exact),
    // else the port's own validation without the key check.
    static ErrorCodeString validate(const EvsePort& port, const QStringList& existingPortNames);
};
