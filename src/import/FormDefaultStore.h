#pragma once

#include "core/ErrorCodeString.h"
#include "records/MeterLibrary.h"

class DatabaseHandle;

// Writes a meter form's default. A stored default is replaced in one
// transaction: the old row is marked dirty and the new one written just
// after the mark, so that the new one is the form's current default (a mark
// written after the new row would hide it).
class FormDefaultStore
{
public:
    FormDefaultStore() = delete;

    // `stored` is the form's current default (record key 0 for none);
    // `record` gets a new record key. Nothing changes on a failure.
    static ErrorCodeString save(DatabaseHandle& db, const MeterLibrary& stored, MeterLibrary record);
};
