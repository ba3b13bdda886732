-- Upgrade from 4.1.8r to 4.1.9r: Tag and ItemTag added; MeterTestResult gains the display readings (0 for existing rows).
-- Changed tables are rebuilt under a temporary name, filled, and renamed.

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
    "kWhrForward" REAL,
    "kWhrReverse" REAL,
    "kW" REAL,
    "kVarForward" REAL,
    "kVarReverse" REAL,
    "cKVar" REAL,
    "percentError" REAL,
    "passed" INTEGER,
    "testError" TEXT,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "MeterTestResult_new" ("recordKey", "meterSequenceResultKey", "testIndex", "testIteration", "testType", "tag", "weight", "tolerance", "wfgTargetName", "wfgTargetKey", "measureType", "targetPulses", "targetSeconds", "targetEnergyDeliver", "targetIntervalSeconds", "targetSubIntervalSeconds", "syncToClock", "metrologyResultKey", "pulses", "seconds", "energyDelivered", "subIntervalSeconds", "intervalMeasured", "meterMeasured", "kWhrForward", "kWhrReverse", "kW", "kVarForward", "kVarReverse", "cKVar", "percentError", "passed", "testError", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "meterSequenceResultKey", "testIndex", "testIteration", "testType", "tag", "weight", "tolerance", "wfgTargetName", "wfgTargetKey", "measureType", "targetPulses", "targetSeconds", "targetEnergyDeliver", "targetIntervalSeconds", "targetSubIntervalSeconds", "syncToClock", "metrologyResultKey", "pulses", "seconds", "energyDelivered", "subIntervalSeconds", "intervalMeasured", "meterMeasured", 0, 0, 0, 0, 0, 0, "percentError", "passed", "testError", "insertedBy", "insertedDateTime", "dirty" FROM "MeterTestResult" ORDER BY rowid;
DROP TABLE "MeterTestResult";
ALTER TABLE "MeterTestResult_new" RENAME TO "MeterTestResult";

CREATE TABLE "Tag" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "tagName" TEXT NOT NULL,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);

CREATE TABLE "ItemTag" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "tagName" TEXT NOT NULL,
    "itemType" TEXT NOT NULL,
    "itemId" TEXT NOT NULL,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.9r', 'Vorel');
