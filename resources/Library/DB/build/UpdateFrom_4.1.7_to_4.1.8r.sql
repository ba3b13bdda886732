-- Upgrade from 4.1.7r to 4.1.8r: Meter and MeterLibrary gain multiplier (1 for existing rows).
-- Changed tables are rebuilt under a temporary name, filled, and renamed.

CREATE TABLE "Meter_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "meterSerial" TEXT NOT NULL,
    "meterForm" INTEGER NOT NULL,
    "meterBase" TEXT NOT NULL,
    "meterVoltage" REAL,
    "meterKh" REAL NOT NULL,
    "meterKt" REAL NOT NULL,
    "meterClass" INTEGER NOT NULL,
    "meterTA" REAL NOT NULL,
    "meterAccuracyClass" REAL NOT NULL,
    "multiplier" REAL,
    "meterModel" TEXT,
    "meterManufacturer" TEXT,
    "meterCatalogNum" TEXT,
    "meterUtilitySerial" TEXT,
    "meterComSerial" TEXT,
    "hasDemand" INTEGER,
    "hasKYZ" INTEGER,
    "isBidirectional" INTEGER,
    "vectorialArithmatic" INTEGER,
    "meterImage" BLOB,
    "meterNotes" TEXT,
    "meterRetired" INTEGER,
    "meterFunctionalityCode" TEXT,
    "defaultSequence" TEXT,
    "modificationNum" INTEGER,
    "revReason" TEXT,
    "previousKey" INTEGER,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "Meter_new" ("recordKey", "meterSerial", "meterForm", "meterBase", "meterVoltage", "meterKh", "meterKt", "meterClass", "meterTA", "meterAccuracyClass", "multiplier", "meterModel", "meterManufacturer", "meterCatalogNum", "meterUtilitySerial", "meterComSerial", "hasDemand", "hasKYZ", "isBidirectional", "vectorialArithmatic", "meterImage", "meterNotes", "meterRetired", "meterFunctionalityCode", "defaultSequence", "modificationNum", "revReason", "previousKey", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "meterSerial", "meterForm", "meterBase", "meterVoltage", "meterKh", "meterKt", "meterClass", "meterTA", "meterAccuracyClass", 1, "meterModel", "meterManufacturer", "meterCatalogNum", "meterUtilitySerial", "meterComSerial", "hasDemand", "hasKYZ", "isBidirectional", "vectorialArithmatic", "meterImage", "meterNotes", "meterRetired", "meterFunctionalityCode", "defaultSequence", "modificationNum", "revReason", "previousKey", "insertedBy", "insertedDateTime", "dirty" FROM "Meter" ORDER BY rowid;
DROP TABLE "Meter";
ALTER TABLE "Meter_new" RENAME TO "Meter";

CREATE TABLE "MeterLibrary_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "meterForm" INTEGER NOT NULL,
    "meterBase" TEXT NOT NULL,
    "meterVoltage" REAL,
    "meterKh" REAL NOT NULL,
    "meterKt" REAL NOT NULL,
    "meterClass" INTEGER NOT NULL,
    "meterTA" REAL NOT NULL,
    "meterAccuracyClass" REAL NOT NULL,
    "multiplier" REAL,
    "meterManufacturer" TEXT,
    "meterModel" TEXT,
    "meterCatalogNum" TEXT,
    "meterUtilitySerial" TEXT,
    "meterComSerial" TEXT,
    "hasDemand" INTEGER,
    "hasKYZ" INTEGER,
    "isBidirectional" INTEGER,
    "vectorialArithmatic" INTEGER,
    "meterFunctionalityCode" TEXT,
    "defaultSequence" TEXT,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "MeterLibrary_new" ("recordKey", "meterForm", "meterBase", "meterVoltage", "meterKh", "meterKt", "meterClass", "meterTA", "meterAccuracyClass", "multiplier", "meterManufacturer", "meterModel", "meterCatalogNum", "meterUtilitySerial", "meterComSerial", "hasDemand", "hasKYZ", "isBidirectional", "vectorialArithmatic", "meterFunctionalityCode", "defaultSequence", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "meterForm", "meterBase", "meterVoltage", "meterKh", "meterKt", "meterClass", "meterTA", "meterAccuracyClass", 1, "meterManufacturer", "meterModel", "meterCatalogNum", "meterUtilitySerial", "meterComSerial", "hasDemand", "hasKYZ", "isBidirectional", "vectorialArithmatic", "meterFunctionalityCode", "defaultSequence", "insertedBy", "insertedDateTime", "dirty" FROM "MeterLibrary" ORDER BY rowid;
DROP TABLE "MeterLibrary";
ALTER TABLE "MeterLibrary_new" RENAME TO "MeterLibrary";

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.8r', 'Vorel');
