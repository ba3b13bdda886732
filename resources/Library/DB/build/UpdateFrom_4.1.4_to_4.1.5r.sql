-- Upgrade from 4.1.4r to 4.1.5r: Sequence and every sequence result gain sequenceReason.
-- Changed tables are rebuilt under a temporary name, filled, and renamed.

CREATE TABLE "Sequence_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "sequenceName" TEXT NOT NULL,
    "deviceType" TEXT NOT NULL,
    "service" TEXT NOT NULL,
    "tolerance" REAL,
    "iterations" INTEGER,
    "sequenceReason" TEXT,
    "testReason" TEXT,
    "preTestNotes" TEXT,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "Sequence_new" ("recordKey", "sequenceName", "deviceType", "service", "tolerance", "iterations", "sequenceReason", "testReason", "preTestNotes", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "sequenceName", "deviceType", "service", "tolerance", "iterations", NULL, "testReason", "preTestNotes", "insertedBy", "insertedDateTime", "dirty" FROM "Sequence" ORDER BY rowid;
DROP TABLE "Sequence";
ALTER TABLE "Sequence_new" RENAME TO "Sequence";

CREATE TABLE "MeterSequenceResult_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "sequenceResultId" TEXT NOT NULL,
    "meterKey" INTEGER NOT NULL REFERENCES "Meter"("recordKey"),
    "meterSerial" TEXT NOT NULL,
    "meterModificationNum" INTEGER,
    "service" TEXT NOT NULL,
    "sequenceName" TEXT NOT NULL,
    "socketSerial" TEXT NOT NULL,
    "deviceSerial" TEXT NOT NULL,
    "deviceModel" TEXT NOT NULL,
    "deviceSoftwareRev" TEXT NOT NULL,
    "deviceCalDate" DATETIME NOT NULL,
    "userName" TEXT NOT NULL,
    "startTime" DATETIME NOT NULL,
    "endTime" DATETIME NOT NULL,
    "tolerance" REAL NOT NULL,
    "averageError" REAL,
    "passed" INTEGER,
    "sequenceReason" TEXT,
    "testReason" TEXT,
    "preTestNotes" TEXT,
    "postTestNotes" TEXT,
    "testLocation" TEXT,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "MeterSequenceResult_new" ("recordKey", "sequenceResultId", "meterKey", "meterSerial", "meterModificationNum", "service", "sequenceName", "socketSerial", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", "tolerance", "averageError", "passed", "sequenceReason", "testReason", "preTestNotes", "postTestNotes", "testLocation", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "sequenceResultId", "meterKey", "meterSerial", "meterModificationNum", "service", "sequenceName", "socketSerial", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", "tolerance", "averageError", "passed", NULL, "testReason", "preTestNotes", "postTestNotes", "testLocation", "insertedBy", "insertedDateTime", "dirty" FROM "MeterSequenceResult" ORDER BY rowid;
DROP TABLE "MeterSequenceResult";
ALTER TABLE "MeterSequenceResult_new" RENAME TO "MeterSequenceResult";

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
    "fnkRefXfrmSerial" TEXT,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "CtSequenceResult_new" ("recordKey", "sequenceResultId", "ctKey", "ctSerial", "ctModificationNum", "ctPriNoml", "ctSecNoml", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", "sequenceReason", "testReason", "preTestNotes", "postTestNotes", "testLocation", "fnkTestSystemModel", "fnkTestSystemSerial", "fnkRefXfrmSerial", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "sequenceResultId", "ctKey", "ctSerial", "ctModificationNum", "ctPriNoml", "ctSecNoml", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", NULL, "testReason", "preTestNotes", "postTestNotes", "testLocation", "fnkTestSystemModel", "fnkTestSystemSerial", "fnkRefXfrmSerial", "insertedBy", "insertedDateTime", "dirty" FROM "CtSequenceResult" ORDER BY rowid;
DROP TABLE "CtSequenceResult";
ALTER TABLE "CtSequenceResult_new" RENAME TO "CtSequenceResult";

CREATE TABLE "VtSequenceResult_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "sequenceResultId" TEXT NOT NULL,
    "vtKey" INTEGER NOT NULL REFERENCES "Vt"("recordKey"),
    "vtSerial" TEXT NOT NULL,
    "vtModificationNum" INTEGER,
    "vtPriNoml" REAL,
    "vtSecNoml" REAL,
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
INSERT INTO "VtSequenceResult_new" ("recordKey", "sequenceResultId", "vtKey", "vtSerial", "vtModificationNum", "vtPriNoml", "vtSecNoml", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", "sequenceReason", "testReason", "preTestNotes", "postTestNotes", "testLocation", "fnkTestSystemModel", "fnkTestSystemSerial", "fnkRefXfrmModel", "fnkRefXfrmSerial", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "sequenceResultId", "vtKey", "vtSerial", "vtModificationNum", "vtPriNoml", "vtSecNoml", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", NULL, "testReason", "preTestNotes", "postTestNotes", "testLocation", "fnkTestSystemModel", "fnkTestSystemSerial", "fnkRefXfrmModel", "fnkRefXfrmSerial", "insertedBy", "insertedDateTime", "dirty" FROM "VtSequenceResult" ORDER BY rowid;
DROP TABLE "VtSequenceResult";
ALTER TABLE "VtSequenceResult_new" RENAME TO "VtSequenceResult";

CREATE TABLE "MeterStationSequenceResult_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "sequenceResultId" TEXT NOT NULL,
    "meterStationKey" INTEGER NOT NULL REFERENCES "MeterStation"("recordKey"),
    "meterStationId" TEXT NOT NULL,
    "meterStationModificationNum" INTEGER,
    "meterSequenceResultKey" INTEGER REFERENCES "MeterSequenceResult"("recordKey"),
    "meterSequenceResultId" TEXT,
    "ctSequenceResultKeyA" INTEGER REFERENCES "CtSequenceResult"("recordKey"),
    "ctSequenceResultIdA" TEXT,
    "ctSequenceResultKeyB" INTEGER REFERENCES "CtSequenceResult"("recordKey"),
    "ctSequenceResultIdB" TEXT,
    "ctSequenceResultKeyC" INTEGER REFERENCES "CtSequenceResult"("recordKey"),
    "ctSequenceResultIdC" TEXT,
    "vtSequenceResultKeyA" INTEGER REFERENCES "VtSequenceResult"("recordKey"),
    "vtSequenceResultIdA" TEXT,
    "vtSequenceResultKeyB" INTEGER REFERENCES "VtSequenceResult"("recordKey"),
    "vtSequenceResultIdB" TEXT,
    "vtSequenceResultKeyC" INTEGER REFERENCES "VtSequenceResult"("recordKey"),
    "vtSequenceResultIdC" TEXT,
    "service" TEXT NOT NULL,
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
    "gpsLatitude" REAL,
    "gpsLongitude" REAL,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "MeterStationSequenceResult_new" ("recordKey", "sequenceResultId", "meterStationKey", "meterStationId", "meterStationModificationNum", "meterSequenceResultKey", "meterSequenceResultId", "ctSequenceResultKeyA", "ctSequenceResultIdA", "ctSequenceResultKeyB", "ctSequenceResultIdB", "ctSequenceResultKeyC", "ctSequenceResultIdC", "vtSequenceResultKeyA", "vtSequenceResultIdA", "vtSequenceResultKeyB", "vtSequenceResultIdB", "vtSequenceResultKeyC", "vtSequenceResultIdC", "service", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", "sequenceReason", "testReason", "preTestNotes", "postTestNotes", "gpsLatitude", "gpsLongitude", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "sequenceResultId", "meterStationKey", "meterStationId", "meterStationModificationNum", "meterSequenceResultKey", "meterSequenceResultId", "ctSequenceResultKeyA", "ctSequenceResultIdA", "ctSequenceResultKeyB", "ctSequenceResultIdB", "ctSequenceResultKeyC", "ctSequenceResultIdC", "vtSequenceResultKeyA", "vtSequenceResultIdA", "vtSequenceResultKeyB", "vtSequenceResultIdB", "vtSequenceResultKeyC", "vtSequenceResultIdC", "service", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", NULL, "testReason", "preTestNotes", "postTestNotes", "gpsLatitude", "gpsLongitude", "insertedBy", "insertedDateTime", "dirty" FROM "MeterStationSequenceResult" ORDER BY rowid;
DROP TABLE "MeterStationSequenceResult";
ALTER TABLE "MeterStationSequenceResult_new" RENAME TO "MeterStationSequenceResult";

CREATE TABLE "EvseSequenceResult_new" (
    "recordKey" INTEGER NOT NULL PRIMARY KEY,
    "sequenceResultId" TEXT NOT NULL,
    "evseChargerKey" INTEGER NOT NULL REFERENCES "EvseCharger"("recordKey"),
    "evseChargerSerial" TEXT NOT NULL,
    "evseChargerModificationNum" INTEGER,
    "evsePortName" TEXT NOT NULL,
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
    "gpsLatitude" REAL,
    "gpsLongitude" REAL,
    "insertedBy" TEXT NOT NULL,
    "insertedDateTime" DATETIME NOT NULL,
    "dirty" INTEGER
);
INSERT INTO "EvseSequenceResult_new" ("recordKey", "sequenceResultId", "evseChargerKey", "evseChargerSerial", "evseChargerModificationNum", "evsePortName", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", "sequenceReason", "testReason", "preTestNotes", "postTestNotes", "testLocation", "gpsLatitude", "gpsLongitude", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey", "sequenceResultId", "evseChargerKey", "evseChargerSerial", "evseChargerModificationNum", "evsePortName", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", NULL, "testReason", "preTestNotes", "postTestNotes", "testLocation", "gpsLatitude", "gpsLongitude", "insertedBy", "insertedDateTime", "dirty" FROM "EvseSequenceResult" ORDER BY rowid;
DROP TABLE "EvseSequenceResult";
ALTER TABLE "EvseSequenceResult_new" RENAME TO "EvseSequenceResult";

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.5r', 'Vorel');
