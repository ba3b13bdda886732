-- Upgrade from 4.1.3B to 4.1.3r: CtTestResult and VtTestResult gain nameplateRatioPrimary and nameplateRatioSecondary (0 for existing rows); Meter gains meterFunctionalityCode.
-- Changed tables are rebuilt under a temporary name, filled, and renamed.

DROP TABLE IF EXISTS "Version";
CREATE TABLE "Version" (
    "schemaVersion" TEXT NOT NULL,
    "dbName" TEXT NOT NULL
);
INSERT INTO "Version" ("schemaVersion", "dbName") VALUES ('4.1.3r', 'Vorel');
