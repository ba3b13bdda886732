-- Upgrade from 4.1.9r to 4.1.10r: CtSequenceResult gains fnkRefXfrmModel; Vt.vtDefaultRatioIndex becomes INTEGER.
-- Changed tables are rebuilt under a temporary name, filled, and renamed.

CREATE TABLE "Vt_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "vtSerial" TEXT NOT NULL,
    "vtModel" TEXT,
    "vtManufacturer" TEXT,
    "vtDefaultRatioIndex" INTEGER NOT NULL,
    "isRef" INTEGER,
    "vtNotes" TEXT,
    "vtRetired" INTEGER,
    "modificationNum" INTEGER,
    "revReason" TEXT,
    "previousKey" INTEGER,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "Vt_new" ("recordKey", "vtSerial", "vtModel", "vtManufacturer", "vtDefaultRatioIndex", "isRef", "vtNotes", "vtRetired", "modificationNum", "revReason", "previousKey", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "vtSerial", "vtModel", "vtManufacturer", CAST("vtDefaultRatioIndex" AS INTEGER), "isRef", "vtNotes", "vtRetired", "modificationNum", "revReason", "previousKey", "insertedBy", "insertedDateTime", "dirty" FROM "Vt" ORDER BY rowid;
DROP TABLE "Vt";
ALTER TABLE "Vt_new" RENAME TO "Vt";

CREATE TABLE "CtSequenceResult_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "sequenceResultId" TEXT NOT NULL,
    "ctKey" INTEGER NOT NULL REFERENCES "Ct"("recordKey"),
    "ctSerial" TEXT NOT NULL,
    "ctModificationNum" INTEGER,
    "ctPriNoml" REAL,
    "ctSecNoml" REAL,
    "sequenceName" TEXT NOT NULL,
    "deviceSerial" TEXT NOT NULL,
    "deviceModel" TEXT NOT NULL,
    "deviceSoftwareRev" TEXT NOT NULL,
    "deviceCalDate" DATETIME NOT NULL,
    "userName" TEXT NOT NULL,
    "startTime" DATETIME NOT NULL,
    "endTime" DATETIME NOT NULL,
    "sequenceReason" TEXT,
    "testReason" TEXT,
    "preTestNotes" TEXT,
    "postTestNotes" TEXT,
    "testLocation" TEXT,
    "fnkTestSystemModel" TEXT,
    "fnkTestSystemSerial" TEXT,
    "fnkRefXfrmModel" TEXT,
    "fnkRefXfrmSerial" TEXT,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "CtSequenceResult_new" ("recordKey", "sequenceResultId", "ctKey", "ctSerial", "ctModificationNum", "ctPriNoml", "ctSecNoml", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", "sequenceReason", "testReason", "preTestNotes", "postTestNotes", "testLocation", "fnkTestSystemModel", "fnkTestSystemSerial", "fnkRefXfrmModel", "fnkRefXfrmSerial", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "sequenceResultId", "ctKey", "ctSerial", "ctModificationNum", "ctPriNoml", "ctSecNoml", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", "sequenceReason", "testReason", "preTestNotes", "postTestNotes", "testLocation", "fnkTestSystemModel", "fnkTestSystemSerial", NULL, "fnkRefXfrmSerial", "insertedBy", "insertedDateTime", "dirty" FROM "CtSequenceResult" ORDER BY rowid;
DROP TABLE "CtSequenceResult";
ALTER TABLE "CtSequenceResult_new" RENAME TO "CtSequenceResult";

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.10r', 'Vorel');
