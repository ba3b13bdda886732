-- Upgrade from 4.1.2r to 4.1.3r: CtTestResult and VtTestResult gain nameplateRatioPrimary and nameplateRatioSecondary (0 for existing rows); Meter gains meterFunctionalityCode.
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

CREATE TABLE "CtTestResult_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "ctSequenceResultKey" INTEGER NOT NULL REFERENCES "CtSequenceResult"("recordKey"),
    "testIndex" INTEGER,
    "testIteration" INTEGER,
    "testType" TEXT NOT NULL,
    "probeSerial" TEXT,
    "probeModel" TEXT,
    "probeSoftwareRev" TEXT,
    "probeCalDate" DATETIME,
    "probeWindings" INTEGER,
    "accClassMultiplier" REAL,
    "millisiemens" REAL,
    "nameplateRatioPrimary" INTEGER,
    "nameplateRatioSecondary" INTEGER,
    "passed" INTEGER,
    "testError" TEXT,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "CtTestResult_new" ("recordKey", "ctSequenceResultKey", "testIndex", "testIteration", "testType", "probeSerial", "probeModel", "probeSoftwareRev", "probeCalDate", "probeWindings", "accClassMultiplier", "millisiemens", "nameplateRatioPrimary", "nameplateRatioSecondary", "passed", "testError", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "ctSequenceResultKey", "testIndex", "testIteration", "testType", "probeSerial", "probeModel", "probeSoftwareRev", "probeCalDate", "probeWindings", "accClassMultiplier", "millisiemens", 0, 0, "passed", "testError", "insertedBy", "insertedDateTime", "dirty" FROM "CtTestResult" ORDER BY rowid;
DROP TABLE "CtTestResult";
ALTER TABLE "CtTestResult_new" RENAME TO "CtTestResult";

CREATE TABLE "VtTestResult_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "vtSequenceResultKey" INTEGER NOT NULL REFERENCES "VtSequenceResult"("recordKey"),
    "testIndex" INTEGER,
    "testIteration" INTEGER,
    "testType" TEXT NOT NULL,
    "probeSerial" TEXT,
    "probeModel" TEXT,
    "probeSoftwareRev" TEXT,
    "probeCalDate" DATETIME,
    "accClassMultiplier" REAL,
    "nameplateRatioPrimary" INTEGER,
    "nameplateRatioSecondary" INTEGER,
    "passed" INTEGER,
    "testError" TEXT,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "VtTestResult_new" ("recordKey", "vtSequenceResultKey", "testIndex", "testIteration", "testType", "probeSerial", "probeModel", "probeSoftwareRev", "probeCalDate", "accClassMultiplier", "nameplateRatioPrimary", "nameplateRatioSecondary", "passed", "testError", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "vtSequenceResultKey", "testIndex", "testIteration", "testType", "probeSerial", "probeModel", "probeSoftwareRev", "probeCalDate", "accClassMultiplier", 0, 0, "passed", "testError", "insertedBy", "insertedDateTime", "dirty" FROM "VtTestResult" ORDER BY rowid;
DROP TABLE "VtTestResult";
ALTER TABLE "VtTestResult_new" RENAME TO "VtTestResult";

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.3r', 'Vorel');
