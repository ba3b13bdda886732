#pragma once

#include <QString>
#include <QStringList>

class DatabaseHandle;

// The list a serial field's completer proposes: the serials of one basis
// over the current meters, restricted to a form and a voltage when both are
// given. The restriction is bound to the query, never written into it;
// blank values are left out.
class MeterSerialCompletion
{
public:
    enum Outcome {
        Replace, // the completer takes `list`
        Keep,    // the completer keeps its list
        Refused  // an unsupported basis: `message`, nothing changes
    };
    struct Result
    {
        Outcome outcome = Keep;
        QStringList list;
        // A refusal or the half-given restriction.
        QString message;
    };

    // Form and voltage both below 1: no restriction; both at least 1: only
    // meters of that form and voltage; exactly one of them 0: the warning
    // and the list is kept; otherwise (a negative one) kept as well.
    static Result serials(DatabaseHandle& db, int basis, int form, int voltage);

    static QString halfRestrictionMessage();
};
