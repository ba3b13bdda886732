#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "database/DatabaseHandle.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The files that the cut-off test's works start from, the records they
// write, and the reads that its checks share with the works.
class CutoffFixtures
{
public:
    static constexpr int kImportMeters = 20000;
    static constexpr int kImportBatch = 1000;
    static constexpr int kResults = 12;
    static constexpr int kResultTests = 40;
    static constexpr int kSiteResults = 8;
    static constexpr int kSyncMeters = 200;
    static constexpr int kSyncTests = 5;
    static constexpr int kExportMeters = 200;

    static QString importSerial(int index);
    // 20,000 meters, one per row, in the order of importSerial.
    static bool writeImportCsv(const QString& path);

    // kelm.db with the result's meter, and a source database holding the
    // kResults results to save.
    static bool makeResultFiles(const QString& sourcePath, const QString& kelmPath);
    // kelm.db with a meter site (meter, CTs, VTs), and a source database
    // holding the kSiteResults site results to save.
    static bool makeSiteFiles(const QString& sourcePath, const QString& kelmPath);
    // An instrument database with kSyncMeters meters, each with one result.
    static bool makeDeviceDatabase(const QString& path);
    // A kelm.db of the program's schema and nothing else.
    static bool makeEmptyKelm(const QString& path);

    // The results of a database in the order they are saved.
    static QVector<MeterSequenceResult> meterResults(DatabaseHandle& db);
    static QVector<MeterStationSequenceResult> siteResults(DatabaseHandle& db);
    // The tables that hold results and their rows.
    static const QStringList& resultTables();
    // Rows of `table`; -1 when the query fails.
    static int rowCount(DatabaseHandle& db, const QString& table);

    // The old and the new preferences of the preferences save, as a file
    // gives them back.
    static KelmPreferences preferences(bool newSet);

    // The billing export: its rows, and its serials in the order of the
    // first (A) or the second (B) export.
    static QVector<QMap<QString, QString>> exportRows();
    static QStringList exportSerials(bool second);
};
