// Prints what one keystroke in a serial field of the manual testing page
// costs: the meter lookup of the typed text and the refresh of the serial
// icons (their database decisions and the actions of the four fields), for
// the meter-serial and the utility-serial search with the meter codes on,
// on a kelm.db of 200,000 meters (every fifth with an older revision, every
// fiftieth deleted). Beside it, a bare DatabaseHandle::getMeter by serial on
// the same file. Each figure is the median of its keystrokes, also shown as
// a share of the 65 ms status period.
//
// bench_meterlookup [meters (200000)]

#include "database/DatabaseHandle.h"
#include "import/tables/HlnCodeRecord.h"
#include "ui/testing/MeterLookup.h"
#include "ui/testing/MeterSerialIcons.h"
#include "ui/testing/SerialFieldActions.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Divisor for the share that line() prints: a median of 13 ms shows as 0.20.
constexpr double kStatusPeriodMs = 65.0;

// Creates the schema through DatabaseHandle and then writes the rows over a plain SQLite
// connection, as one script. False means that the file must not be measured.
bool fill(const QString& path, int meters)
{
    {
        // The inner scope destroys this handle before the second connection opens the same file.
        DatabaseHandle db(path);
        if (db.initDatabase().errorCode != 0 || db.createLocalIndexes().errorCode != 0)
            return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // The counter i runs from 0 to meters - 1, and 1000000 + i is the key. Keys divisible by 5 get
    // a second row dated 2020, so the 2021 row stays the newer one: 1000005 gets 6000005. Keys
    // ending in 07 or 57 get a third row dated 2022 with dirty = 1: 1000007 gets 10000007. The two
    // groups never share a serial. arg() replaces the lowest-numbered marker, %1, so the %07d of
    // the printf formats stays as it is.
    const QByteArray sql = QStringLiteral(R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1)
INSERT INTO "Meter" ("recordKey", "meterSerial", "meterForm", "meterBase", "meterVoltage", "meterKh", "meterKt",
    "meterClass", "meterTA", "meterAccuracyClass", "multiplier", "meterUtilitySerial", "meterComSerial",
    "meterManufacturer", "insertedBy", "insertedDateTime", "dirty")
SELECT 1000000 + i, printf('M-%07d', i), 9, 'S', 120, 1.8, 1.8, 20, 2.5, 0.2, 1, printf('U-%07d', i),
    printf('C-%07d', i), 'Acme', 'Ann', '2021-01-01 00:00:00.000', 0 FROM n;
INSERT INTO "Meter" ("recordKey", "meterSerial", "meterForm", "meterBase", "meterVoltage", "meterKh", "meterKt",
    "meterClass", "meterTA", "meterAccuracyClass", "multiplier", "meterUtilitySerial", "meterComSerial",
    "meterManufacturer", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey" + 5000000, "meterSerial", 2, 'S', 240, 3.6, 1.8, 200, 30, 0.2, 1, "meterUtilitySerial",
    "meterComSerial", 'Acme', 'Ann', '2020-01-01 00:00:00.000', 0 FROM "Meter" WHERE "recordKey" % 5 = 0;
INSERT INTO "Meter" ("recordKey", "meterSerial", "meterForm", "meterBase", "meterVoltage", "meterKh", "meterKt",
    "meterClass", "meterTA", "meterAccuracyClass", "multiplier", "meterUtilitySerial", "meterComSerial",
    "meterManufacturer", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey" + 9000000, "meterSerial", 9, 'S', 120, 1.8, 1.8, 20, 2.5, 0.2, 1, "meterUtilitySerial",
    "meterComSerial", 'Acme', 'Ann', '2022-01-01 00:00:00.000', 1 FROM "Meter"
    WHERE "recordKey" < 5000000 AND "recordKey" % 50 = 7;
COMMIT;
ANALYZE;
)")
                               .arg(meters)
                               .toUtf8();
    char* error = nullptr;
    // A failing statement ends the script inside the open transaction; closing the connection then
    // rolls the rows back.
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK)
        std::printf("fill failed: %s\n", error ? error : "");
    // Freeing null does nothing, so success needs no branch of its own.
    sqlite3_free(error);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// Takes a copy, because sorting must not disturb the caller's order of keystrokes. Nine values
// give index 4, the true middle; an even number gives the upper of the two middle ones.
double median(std::vector<double> values)
{
    // at(0) on an empty vector would throw.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The test for empty keeps the end iterator from being dereferenced.
double maximum(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Each prefix of `text` once, as typed.
std::vector<double> perKeystroke(const QString& text, const std::function<void(const QString&)>& keystroke)
{
    std::vector<double> ms;
    // Starts at one character, so an empty field is not timed: "M-0100005" gives nine figures,
    // from "M" to the whole serial.
    for (int i = 1; i <= text.size(); ++i) {
        QElapsedTimer clock;
        clock.start();
        keystroke(text.left(i));
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return ms;
}

// With nine figures, one slow keystroke raises the maximum but hardly moves the median.
void line(const char* label, const std::vector<double>& ms)
{
    const double m = median(ms);
    std::printf("%-44s median %8.2f ms (%5.2f x 65 ms)  max %8.2f ms\n", label, m, m / kStatusPeriodMs, maximum(ms));
}

} // namespace

int main(int argc, char** argv)
{
    // The user's folders (the custom code file) inside a temporary one.
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    // The platform plugin is chosen while QApplication is constructed, so this has to be set
    // before it; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kelmworks"));
    // Line buffering shows progress at once even when the output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Text that is no number converts to 0 and so becomes 100, which still holds the serial looked
    // for below (number 55).
    const int meters = argc > 1 ? qMax(100, QString::fromLocal8Bit(argv[1]).toInt()) : 200000;
    const QString path = dir.filePath(QStringLiteral("kelm.db"));
    std::printf("building %d meters with revisions...\n", meters);
    if (!fill(path, meters)) {
        std::printf("cannot build the database\n");
        return 1;
    }
    DatabaseHandle db(path);
    HlnCodeRecord code;
    code.code = QStringLiteral("HX9");
    code.form = 12;
    if (db.getCodeTables().saveCustomCode(code).errorCode != 0)
        std::printf("custom code not saved; the figures run without it\n");

    // Field 0 carries the basis mark and the revert action, fields 1 to 3 the conflicts. As
    // widgets, they have to be created after the QApplication and destroyed before it.
    QLineEdit fields[4];
    for (QLineEdit& f : fields) {
        f.addAction(new QAction(SerialFieldActions::invalidIcon(), QString(), &f), QLineEdit::TrailingPosition);
        f.addAction(SerialFieldActions::findIcon(), QLineEdit::LeadingPosition);
    }

    // With 200000 meters this is M-0100005, key 1100005: a meter in the middle of the table that
    // has an older revision and no deleted row. The utility serial below belongs to the same
    // meter.
    const QString serial = QStringLiteral("M-%1").arg(meters / 2 + 5, 7, 10, QLatin1Char('0'));
    const QString utility = QStringLiteral("U-%1").arg(meters / 2 + 5, 7, 10, QLatin1Char('0'));

    std::printf("per keystroke of \"%s\" and \"%s\", meter codes on:\n", qPrintable(serial), qPrintable(utility));
    line("bare getMeter by serial", perKeystroke(serial, [&](const QString& t) { db.getMeter(t); }));

    for (int basis : {0, 1}) {
        const QString typed = basis == 0 ? serial : utility;
        // Made anew for each basis but shared by the lookup pass and the combined pass, so
        // anything it keeps from the first is there in the second.
        MeterLookup lookup(db, true);
        const auto lookUp = [&](const QString& t) { lookup.lookUp(Meter(), t, basis); };
        const auto refresh = [&](const QString& t) {
            MeterSerialIcons::Input in;
            in.basis = basis;
            in.completeView = true;
            in.hlnCodeUse = true;
            in.searchText = t;
            // The searched field holds the typed prefix and the other one the full serial: for
            // basis 0 and "M-01", utilitySerial is U-0100005.
            in.meterSn = basis == 0 ? t : serial;
            in.utilitySerial = basis == 1 ? t : utility;
            in.screen = Meter();
            const MeterSerialIcons::Result r = MeterSerialIcons::decide(db, in);
            for (QLineEdit& f : fields)
                SerialFieldActions::clearBasis(&f);
            if (r.clearAll) {
                for (QLineEdit& f : fields)
                    SerialFieldActions::clearAll(&f);
                return;
            }
            // Kind 0 belongs to field 1, since field 0 is the search field. Clearing first removes
            // the mark of the previous prefix when the conflict text is now empty.
            for (int kind = 0; kind < 3; ++kind) {
                SerialFieldActions::clearConflict(&fields[kind + 1]);
                if (!r.conflict[kind].isEmpty())
                    SerialFieldActions::showConflict(&fields[kind + 1], r.conflict[kind]);
            }
            // Without a basis state, field 0 stays as clearBasis() left it above.
            if (r.basisState != MeterSerialIcons::NoBasisState)
                SerialFieldActions::showBasis(&fields[0], r.basisState == MeterSerialIcons::MismatchState,
                                              r.basisText);
            QAction* revert = SerialFieldActions::ensureRevertAction(&fields[0]);
            revert->setVisible(r.revert);
        };
        const QByteArray label = basis == 0 ? QByteArray("meter serial") : QByteArray("utility serial");
        // The joined label is a temporary that lives until the end of this statement, so its
        // constData() is valid while line() prints.
        line(("lookup, " + label).constData(), perKeystroke(typed, lookUp));
        line(("icon refresh, " + label).constData(), perKeystroke(typed, refresh));
        // Both steps run under one clock, because the median of the sums need not equal the sum of
        // the two medians above.
        line(("keystroke (lookup + refresh), " + label).constData(), perKeystroke(typed, [&](const QString& t) {
                 lookUp(t);
                 refresh(t);
             }));
    }
    return 0;
}
