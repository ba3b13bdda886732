// Prints what a billing CSV export of many meters costs in the exporter:
// the plug-in's column look-up (every column of every serial) and the whole
// export, beside the same with the rows indexed by serial before the clock
// started (the floor: a look-up free of any search). Each figure is the
// median of its runs.
//
// bench_billingexport [meters (10000)] [runs (3)]

#include "plugins/csv-exporter/PelloryPlugin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The same plug-in whose rows are indexed by serial ahead of the export.
class IndexedAhead : public PelloryPlugin
{
public:
    void indexRows()
    {
        index.clear();
        index.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QString serial = rows.at(i).value(IN_MTR_NBR);
            if (!index.contains(serial))
                index.insert(serial, i);
        }
    }

    QString computeColumnValue(QString serial, QString column) override
    {
        const auto found = index.constFind(serial);
        if (found == index.constEnd())
            return QString();
        const QString value = rows.at(found.value()).value(column);
        return value.isEmpty() ? defaultValues.value(column) : value;
    }

private:
    QHash<QString, int> index;
};

void fill(I_Pellory& plugin, int meters)
{
    QStringList serials;
    QVector<QMap<QString, QString>> rows;
    serials.reserve(meters);
    rows.reserve(meters);
    for (int i = 0; i < meters; ++i) {
        const QString serial = QStringLiteral("M-%1").arg(i, 7, 10, QLatin1Char('0'));
        QMap<QString, QString> row;
        for (int c = 0; c < plugin.columns.size(); ++c)
            row.insert(plugin.columns.at(c), c % 3 == 0 ? QString() : QStringLiteral("v%1").arg(c));
        row.insert(plugin.IN_MTR_NBR, serial);
        serials << serial;
        rows << row;
    }
    plugin.setData(serials, rows);
}

struct Times
{
    double lookUpMs = 0;
    double exportMs = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The look-up alone (every column of every serial, as the export asks for
// them), then the whole export, each on rows of its own.
template <typename Plugin, typename Before>
Times medianTimes(const QString& folder, int meters, int runs, Before before)
{
    std::vector<double> lookUps;
    std::vector<double> exports;
    for (int run = 0; run < runs; ++run) {
        for (const bool whole : {false, true}) {
            Plugin plugin;
            plugin.setSealKey(QByteArray(32, 'k'));
            plugin.initExporter();
            plugin.exportDir = folder;
            fill(plugin, meters);
            before(plugin);
            QElapsedTimer clock;
            clock.start();
            if (whole) {
                if (!plugin.exportCsv()) {
                    std::fprintf(stderr, "export failed\n");
                    return Times{-1, -1};
                }
                exports.push_back(clock.nsecsElapsed() / 1e6);
                continue;
            }
            qint64 length = 0;
            for (const QString& serial : qAsConst(plugin.serials)) {
                for (const QString& column : qAsConst(plugin.columns))
                    length += plugin.computeColumnValue(serial, column).size();
            }
            lookUps.push_back(clock.nsecsElapsed() / 1e6);
            if (length == 0)
                std::fprintf(stderr, "no values\n");
        }
    }
    return Times{median(lookUps), median(exports)};
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    const int meters = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir folder;
    const QString path = folder.path();

    const Times floor = medianTimes<IndexedAhead>(path, meters, runs, [](IndexedAhead& p) { p.indexRows(); });
    const Times plugin = medianTimes<PelloryPlugin>(path, meters, runs, [](PelloryPlugin&) {});
    std::printf("billing export of %d meters, 138 columns, median of %d runs\n", meters, runs);
    std::printf("                              look-up    whole export\n");
    std::printf("  plug-in                 %10.1f ms %10.1f ms\n", plugin.lookUpMs, plugin.exportMs);
    std::printf("  rows indexed ahead      %10.1f ms %10.1f ms   (the floor)\n", floor.lookUpMs, floor.exportMs);
    return floor.exportMs < 0 || plugin.exportMs < 0 ? 1 : 0;
}
