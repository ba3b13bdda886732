#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

class DatabaseHandle;

// kelm.db files for the full-sync picker tests, written through the
// project's database layer with plain rows (keys fixed, so tests name them).
//
// small(): latest meters 101..107 ("M001".."M007"; 101..104 saved on
// 2025-05-01, 105..107 on 2025-06-15), 109 "AB_C", 110 "ABXC", 111 "O'Hara",
// 201 "SCM" (self-contained form 16), 202 "TRM" (form 9): 12 meters. An old
// revision 100 of "M001" and a dirty meter 108 are not current.
// Meter sites 301 "S01" and 303 "S03" use meter 201 (Quibex); 302 "S02",
// 305 "S05" meter 202 and 304 "S04" no stored meter (Trennic).
// EVSE chargers 401..405 "E01".."E05". CTs 601..605 "C01".."C05" with
// default ratios 100:5, 0:5, 200:5, 400:5, 600:5; C04 was tested on
// 2025-06-10. Sequences 701..705 "Seq A".."Seq E" of the Vorel
// series-parallel type, 711 "Three" of the three-phase type, 721..722 of
// the Quibex type. Tags: "North" on meters M001 and M002, "South" on M003,
// "Sites" on S02; "Unused" on nothing.
class PickerDatabase
{
public:
    static bool small(const QString& path);
    // `meters` current meters "B00001".. with keys 1.. and nothing else.
    static bool large(const QString& path, int meters);
    static QDateTime stamp(int month, int day);
};
