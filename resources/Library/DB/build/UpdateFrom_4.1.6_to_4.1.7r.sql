-- Upgrade from 4.1.6r to 4.1.7r: EvseTestResult: tolType replaced by tolerance; TestSetup: evseTolType replaced by evseTolerance.
-- Changed tables are rebuilt under a temporary name, filled, and renamed.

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
    "evseTolerance" REAL,
    "evseSimTestName" TEXT,
    "evseSimTargetCurrent" REAL,
    "evseSimTargetVoltage" REAL,
    "evseSimTargetSeconds" REAL,
    "evseSimTargetEnergy" REAL,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "TestSetup_new" ("recordKey", "sequenceKey", "testIndex", "testIterations", "testType", "mtTag", "mtWeight", "mtTolerance", "mtMeasureType", "mtTargetPulses", "mtTargetSeconds", "mtTargetEnergyDeliver", "mtTargetIntervalSeconds", "mtTargetSubIntervalSeconds", "mtSyncToClock", "wfgSetupName", "wfgSetupKey", "evseTolerance", "evseSimTestName", "evseSimTargetCurrent", "evseSimTargetVoltage", "evseSimTargetSeconds", "evseSimTargetEnergy", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "sequenceKey", "testIndex", "testIterations", "testType", "mtTag", "mtWeight", "mtTolerance", "mtMeasureType", "mtTargetPulses", "mtTargetSeconds", "mtTargetEnergyDeliver", "mtTargetIntervalSeconds", "mtTargetSubIntervalSeconds", "mtSyncToClock", "wfgSetupName", "wfgSetupKey", CASE "evseTolType" WHEN 'Acceptance' THEN 1.0 WHEN 'Maintenance' THEN 2.0 ELSE 0 END, "evseSimTestName", "evseSimTargetCurrent", "evseSimTargetVoltage", "evseSimTargetSeconds", "evseSimTargetEnergy", "insertedBy", "insertedDateTime", "dirty" FROM "TestSetup" ORDER BY rowid;
DROP TABLE "TestSetup";
ALTER TABLE "TestSetup_new" RENAME TO "TestSetup";

CREATE TABLE "EvseTestResult_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "evseSequenceResultKey" INTEGER NOT NULL REFERENCES "EvseSequenceResult"("recordKey"),
    "testIndex" INTEGER NOT NULL,
    "testIteration" INTEGER NOT NULL,
    "testType" TEXT NOT NULL,
    "simTestName" TEXT,
    "simTargetCurrent" REAL,
    "simTargetVoltage" REAL,
    "simTargetSeconds" REAL,
    "simTargetEnergy" REAL,
    "seconds" REAL,
    "measuredEnergy" REAL,
    "evseEnergyReading" REAL,
    "pricePerKWh" REAL,
    "computedSalesAmount" REAL,
    "evseSalesAmount" REAL,
    "avgVoltage" REAL,
    "avgCurrent" REAL,
    "avgPower" REAL,
    "maxRatedVoltage" REAL,
    "maxRatedCurrent" REAL,
    "voltageMeasurements" TEXT,
    "currentMeasurements" TEXT,
    "powerMeasurements" TEXT,
    "timeStamps" TEXT,
    "vehicleVin" TEXT,
    "vehicleYear" INTEGER,
    "vehicleMake" TEXT,
    "vehicleModel" TEXT,
    "vehicleModelTrim" TEXT,
    "tolerance" REAL,
    "energyErr" REAL,
    "salesAmountErr" REAL,
    "passed" INTEGER,
    "testError" TEXT,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "EvseTestResult_new" ("recordKey", "evseSequenceResultKey", "testIndex", "testIteration", "testType", "simTestName", "simTargetCurrent", "simTargetVoltage", "simTargetSeconds", "simTargetEnergy", "seconds", "measuredEnergy", "evseEnergyReading", "pricePerKWh", "computedSalesAmount", "evseSalesAmount", "avgVoltage", "avgCurrent", "avgPower", "maxRatedVoltage", "maxRatedCurrent", "voltageMeasurements", "currentMeasurements", "powerMeasurements", "timeStamps", "vehicleVin", "vehicleYear", "vehicleMake", "vehicleModel", "vehicleModelTrim", "tolerance", "energyErr", "salesAmountErr", "passed", "testError", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "evseSequenceResultKey", "testIndex", "testIteration", "testType", "simTestName", "simTargetCurrent", "simTargetVoltage", "simTargetSeconds", "simTargetEnergy", "seconds", "measuredEnergy", "evseEnergyReading", "pricePerKWh", "computedSalesAmount", "evseSalesAmount", "avgVoltage", "avgCurrent", "avgPower", "maxRatedVoltage", "maxRatedCurrent", "voltageMeasurements", "currentMeasurements", "powerMeasurements", "timeStamps", "vehicleVin", "vehicleYear", "vehicleMake", "vehicleModel", "vehicleModelTrim", CASE WHEN "tolType" LIKE 'Acceptance' THEN 1.0 ELSE 2.0 END, "energyErr", "salesAmountErr", "passed", "testError", "insertedBy", "insertedDateTime", "dirty" FROM "EvseTestResult" ORDER BY rowid;
DROP TABLE "EvseTestResult";
ALTER TABLE "EvseTestResult_new" RENAME TO "EvseTestResult";

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.7r', 'Vorel');
