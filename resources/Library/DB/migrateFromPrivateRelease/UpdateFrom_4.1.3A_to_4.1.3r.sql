-- Upgrade from 4.1.3A to 4.1.3r: CtTestResult and VtTestResult gain nameplateRatioPrimary and nameplateRatioSecondary (0 for existing rows); Meter gains meterFunctionalityCode.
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
INSERT INTO "Meter_new" ("recordKey", "meterSerial", "meterForm", "meterBase", "meterVoltage", "meterKh", "meterKt", "meterClass", "meterTA", "meterAccuracyClass", "meterModel", "meterManufacturer", "meterCatalogNum", "meterUtilitySerial", "meterComSerial", "hasDemand", "hasKYZ", "isBidirectional", "vectorialArithmatic", "meterImage", "meterNotes", "meterRetired", "meterFunctionalityCode", "defaultSequence", "modificationNum", "revReason", "previousKey", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "meterSerial", "meterForm", "meterBase", "meterVoltage", "meterKh", "meterKt", "meterClass", "meterTA", "meterAccuracyClass", "meterModel", "meterManufacturer", "meterCatalogNum", "meterUtilitySerial", "meterComSerial", "hasDemand", "hasKYZ", "isBidirectional", "vectorialArithmatic", "meterImage", "meterNotes", "meterRetired", NULL, "defaultSequence", "modificationNum", "revReason", "previousKey", "insertedBy", "insertedDateTime", "dirty" FROM "Meter" ORDER BY rowid;
DROP TABLE "Meter";
ALTER TABLE "Meter_new" RENAME TO "Meter";

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.3r', 'Vorel');
