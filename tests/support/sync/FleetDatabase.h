#pragma once

#include <QByteArray>
#include <QString>

class FakeInstrumentFleet;

// The instrument databases of the fake-instruments fleet: per family that
// keeps one, a small valid database at the program's schema with a few
// records of the family's own kind and their results, so that quick sync,
// full sync and the full-sync picker can be tried on the fakes.
//
// Vorel: meters "FV-M001".."FV-M003", results of FV-M001 and FV-M002.
// Trennic, Quibex: meter sites "<T|Q>-S01".."-S03" (each with its site,
// meter and CTs), results of -S01 and -S02, the location code "FLEET-LC".
// Dallix: EVSE chargers "FD-E01".."FD-E03", results of FD-E01 and FD-E02,
// the location code "FLEET-LC". Ombrel3: CTs "FO-C01".."FO-C03" (400:5),
// results of FO-C01 and FO-C02, the sequence "Fleet Ratio".
// Keys and times are fixed, so every start serves the same records.
class FleetDatabase
{
public:
    // "Vorel", "Trennic", "Quibex", "Dallix", "Ombrel3"; the Fennick
    // comparators keep none.
    static bool hasDatabase(const QString& family);
    // The database file of a family, its results naming the instrument's
    // serial; empty (with the reason in *error) on failure.
    static QByteArray bytes(const QString& family, const QString& deviceSerial, QString* error = nullptr);
    // Every member that keeps a database serves its own and keeps what a
    // sync writes back; false (with the family in *error) on failure. Runs
    // in the fleet's thread.
    static bool serve(FakeInstrumentFleet& fleet, QString* error = nullptr);
};
