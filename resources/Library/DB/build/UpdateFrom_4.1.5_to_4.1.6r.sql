-- Upgrade from 4.1.5r to 4.1.6r: CustomWaveformLibrary becomes SynthWaveform.
-- Changed tables are rebuilt under a temporary name, filled, and renamed.

ALTER TABLE "CustomWaveformLibrary" RENAME TO "SynthWaveform";

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.6r', 'Vorel');
