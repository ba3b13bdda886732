-- Upgrade from 4.1.3r to 4.1.4r: MeterTestResult gains syncToClock and TestSetup mtSyncToClock (0 for existing rows); MeterLibrary gains meterFunctionalityCode.
-- Changed tables are rebuilt under a temporary name, filled, and renamed.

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
INSERT INTO "MeterLibrary_new" ("recordKey", "meterForm", "meterBase", "meterVoltage", "meterKh", "meterKt", "meterClass", "meterTA", "meterAccuracyClass", "meterManufacturer", "meterModel", "meterCatalogNum", "meterUtilitySerial", "meterComSerial", "hasDemand", "hasKYZ", "isBidirectional", "vectorialArithmatic", "meterFunctionalityCode", "defaultSequence", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "meterForm", "meterBase", "meterVoltage", "meterKh", "meterKt", "meterClass", "meterTA", "meterAccuracyClass", "meterManufacturer", "meterModel", "meterCatalogNum", "meterUtilitySerial", "meterComSerial", "hasDemand", "hasKYZ", "isBidirectional", "vectorialArithmatic", NULL, "defaultSequence", "insertedBy", "insertedDateTime", "dirty" FROM "MeterLibrary" ORDER BY rowid;
DROP TABLE "MeterLibrary";
ALTER TABLE "MeterLibrary_new" RENAME TO "MeterLibrary";

CREATE TABLE "TestSetup_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "sequenceKey" INTEGER NOT NULL REFERENCES "Sequence"("recordKey"),
    "testIndex" INTEGER,
    "testIterations" INTEGER,
    "testType" TEXT NOT NULL,
    "mtTag" TEXT,
    "mtWeight" REAL,
    "mtTolerance" REAL,
    "mtMeasureType" TEXT,
    "mtTargetPulses" INTEGER,
    "mtTargetSeconds" REAL,
    "mtTargetEnergyDeliver" REAL,
    "mtTargetIntervalSeconds" REAL,
    "mtTargetSubIntervalSeconds" REAL,
    "mtSyncToClock" INTEGER,
    "wfgSetupName" TEXT,
    "wfgSetupKey" INTEGER REFERENCES "WfgSetup"("recordKey"),
    "evseTolType" TEXT,
    "evseSimTestName" TEXT,
    "evseSimTargetCurrent" REAL,
    "evseSimTargetVoltage" REAL,
    "evseSimTargetSeconds" REAL,
    "evseSimTargetEnergy" REAL,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "TestSetup_new" ("recordKey", "sequenceKey", "testIndex", "testIterations", "testType", "mtTag", "mtWeight", "mtTolerance", "mtMeasureType", "mtTargetPulses", "mtTargetSeconds", "mtTargetEnergyDeliver", "mtTargetIntervalSeconds", "mtTargetSubIntervalSeconds", "mtSyncToClock", "wfgSetupName", "wfgSetupKey", "evseTolType", "evseSimTestName", "evseSimTargetCurrent", "evseSimTargetVoltage", "evseSimTargetSeconds", "evseSimTargetEnergy", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "sequenceKey", "testIndex", "testIterations", "testType", "mtTag", "mtWeight", "mtTolerance", "mtMeasureType", "mtTargetPulses", "mtTargetSeconds", "mtTargetEnergyDeliver", "mtTargetIntervalSeconds", "mtTargetSubIntervalSeconds", 0, "wfgSetupName", "wfgSetupKey", "evseTolType", "evseSimTestName", "evseSimTargetCurrent", "evseSimTargetVoltage", "evseSimTargetSeconds", "evseSimTargetEnergy", "insertedBy", "insertedDateTime", "dirty" FROM "TestSetup" ORDER BY rowid;
DROP TABLE "TestSetup";
ALTER TABLE "TestSetup_new" RENAME TO "TestSetup";

CREATE TABLE "MeterTestResult_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "meterSequenceResultKey" INTEGER NOT NULL REFERENCES "MeterSequenceResult"("recordKey"),
    "testIndex" INTEGER,
    "testIteration" INTEGER,
    "testType" TEXT NOT NULL,
    "tag" TEXT NOT NULL,
    "weight" REAL,
    "tolerance" REAL NOT NULL,
    "wfgTargetName" TEXT NOT NULL,
    "wfgTargetKey" INTEGER NOT NULL REFERENCES "WfgTarget"("recordKey"),
    "measureType" TEXT,
    "targetPulses" INTEGER,
    "targetSeconds" REAL,
    "targetEnergyDeliver" REAL,
    "targetIntervalSeconds" REAL,
    "targetSubIntervalSeconds" REAL,
    "syncToClock" INTEGER,
    "metrologyResultKey" INTEGER NOT NULL REFERENCES "MetrologyResult"("recordKey"),
    "pulses" INTEGER,
    "seconds" REAL,
    "energyDelivered" REAL,
    "subIntervalSeconds" REAL,
    "intervalMeasured" REAL,
    "meterMeasured" REAL,
    "percentError" REAL,
    "passed" INTEGER,
    "testError" TEXT,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "MeterTestResult_new" ("recordKey", "meterSequenceResultKey", "testIndex", "testIteration", "testType", "tag", "weight", "tolerance", "wfgTargetName", "wfgTargetKey", "measureType", "targetPulses", "targetSeconds", "targetEnergyDeliver", "targetIntervalSeconds", "targetSubIntervalSeconds", "syncToClock", "metrologyResultKey", "pulses", "seconds", "energyDelivered", "subIntervalSeconds", "intervalMeasured", "meterMeasured", "percentError", "passed", "testError", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "meterSequenceResultKey", "testIndex", "testIteration", "testType", "tag", "weight", "tolerance", "wfgTargetName", "wfgTargetKey", "measureType", "targetPulses", "targetSeconds", "targetEnergyDeliver", "targetIntervalSeconds", "targetSubIntervalSeconds", 0, "metrologyResultKey", "pulses", "seconds", "energyDelivered", "subIntervalSeconds", "intervalMeasured", "meterMeasured", "percentError", "passed", "testError", "insertedBy", "insertedDateTime", "dirty" FROM "MeterTestResult" ORDER BY rowid;
DROP TABLE "MeterTestResult";
ALTER TABLE "MeterTestResult_new" RENAME TO "MeterTestResult";

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.4r', 'Vorel');
