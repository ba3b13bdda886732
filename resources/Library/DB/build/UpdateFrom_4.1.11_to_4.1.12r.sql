-- Upgrade from 4.1.11r to 4.1.12r: CtTestResult gains testBurden (empty text) and testSecondary (0).
-- Changed tables are rebuilt under a temporary name, filled, and renamed.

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
    "testBurden" TEXT,
    "testSecondary" REAL,
    "passed" INTEGER,
    "testError" TEXT,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "CtTestResult_new" ("recordKey", "ctSequenceResultKey", "testIndex", "testIteration", "testType", "probeSerial", "probeModel", "probeSoftwareRev", "probeCalDate", "probeWindings", "accClassMultiplier", "millisiemens", "nameplateRatioPrimary", "nameplateRatioSecondary", "testBurden", "testSecondary", "passed", "testError", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "ctSequenceResultKey", "testIndex", "testIteration", "testType", "probeSerial", "probeModel", "probeSoftwareRev", "probeCalDate", "probeWindings", "accClassMultiplier", "millisiemens", "nameplateRatioPrimary", "nameplateRatioSecondary", '', 0, "passed", "testError", "insertedBy", "insertedDateTime", "dirty" FROM "CtTestResult" ORDER BY rowid;
DROP TABLE "CtTestResult";
ALTER TABLE "CtTestResult_new" RENAME TO "CtTestResult";

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.12r', 'Vorel');
