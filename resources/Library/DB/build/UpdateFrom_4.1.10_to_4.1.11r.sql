-- Upgrade from 4.1.10r to 4.1.11r: CtRatio gains minBurdenClass and maxBurdenClass (the row's burdenClass); TestSetup gains xfrmTargetSec and xfrmTargetBurden.
-- Changed tables are rebuilt under a temporary name, filled, and renamed.

CREATE TABLE "CtRatio_new" (
    "ctKey" INTEGER NOT NULL REFERENCES "Ct"("recordKey"),
    "ctRatioIndex" INTEGER NOT NULL,
    "priNoml" REAL NOT NULL,
    "secNoml" REAL NOT NULL,
    "accClass" TEXT NOT NULL,
    "burdenClass" TEXT NOT NULL,
    "minBurdenClass" TEXT NOT NULL,
    "maxBurdenClass" TEXT NOT NULL,
    "ratingFactor" REAL NOT NULL,
    "maxTestBurden" REAL NOT NULL
);
INSERT INTO "CtRatio_new" ("ctKey", "ctRatioIndex", "priNoml", "secNoml", "accClass", "burdenClass", "minBurdenClass", "maxBurdenClass", "ratingFactor", "maxTestBurden")
SELECT "ctKey", "ctRatioIndex", "priNoml", "secNoml", "accClass", "burdenClass", "burdenClass", "burdenClass", "ratingFactor", "maxTestBurden" FROM "CtRatio" ORDER BY rowid;
DROP TABLE "CtRatio";
ALTER TABLE "CtRatio_new" RENAME TO "CtRatio";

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
    "xfrmTargetSec" REAL,
    "xfrmTargetBurden" TEXT,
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
INSERT INTO "TestSetup_new" ("recordKey", "sequenceKey", "testIndex", "testIterations", "testType", "mtTag", "mtWeight", "mtTolerance", "mtMeasureType", "mtTargetPulses", "mtTargetSeconds", "mtTargetEnergyDeliver", "mtTargetIntervalSeconds", "mtTargetSubIntervalSeconds", "mtSyncToClock", "wfgSetupName", "wfgSetupKey", "xfrmTargetSec", "xfrmTargetBurden", "evseTolerance", "evseSimTestName", "evseSimTargetCurrent", "evseSimTargetVoltage", "evseSimTargetSeconds", "evseSimTargetEnergy", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "sequenceKey", "testIndex", "testIterations", "testType", "mtTag", "mtWeight", "mtTolerance", "mtMeasureType", "mtTargetPulses", "mtTargetSeconds", "mtTargetEnergyDeliver", "mtTargetIntervalSeconds", "mtTargetSubIntervalSeconds", "mtSyncToClock", "wfgSetupName", "wfgSetupKey", NULL, NULL, "evseTolerance", "evseSimTestName", "evseSimTargetCurrent", "evseSimTargetVoltage", "evseSimTargetSeconds", "evseSimTargetEnergy", "insertedBy", "insertedDateTime", "dirty" FROM "TestSetup" ORDER BY rowid;
DROP TABLE "TestSetup";
ALTER TABLE "TestSetup_new" RENAME TO "TestSetup";

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.11r', 'Vorel');
