/*
 * Keeps the phase colours in one table and derives the name, dark and light maps from it on first
 * call, so that all three agree on every index. The single-value lookups answer an unknown key
 * with a fallback, so callers need no check of their own. The DAT export folders are the one
 * changeable state; a mutex guards them, and reader and writer exchange whole lists. The remaining
 * tables tie small numbers to fixed texts, and one search turns a text back into its number.
 */
#include "app/PreferenceTables.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct PhaseColor
{
    const char* name;
    QColor dark;
    QColor light;
};

// A row's position is the colour's index. Inserting or moving a row changes the indexes after it,
// and kBlackIndex must keep pointing at "Black".
const QVector<PhaseColor>& phaseColorTable()
{
    static const QVector<PhaseColor> table{
        {"Red", QColor(255, 0, 0), QColor(255, 200, 200)},
        {"Blue", QColor(0, 0, 255), QColor(200, 215, 255)},
        {"Green", QColor(0, 181, 0), QColor(200, 255, 200)},
        {"Brown", QColor(105, 50, 50), QColor(215, 150, 113)},
        {"Black", QColor(0, 0, 0), QColor(204, 204, 204)},
        {"Orange", QColor(227, 92, 3), QColor(255, 150, 66)},
        {"Yellow", QColor(255, 204, 0), QColor(255, 232, 138)},
        {"Purple", QColor(157, 0, 255), QColor(222, 168, 255)},
    };
    return table;
}

constexpr int kBlackIndex = 4;
// One past the last row, so colorFromName() finds no entry for it and gives black. With a ninth
// row this index would mean a real colour.
constexpr int kUnknownColorIndex = 8;

QMutex& datFoldersMutex()
{
    static QMutex mutex;
    return mutex;
}

QStringList& datFoldersStore()
{
    static QStringList folders;
    return folders;
}

// Searches in ascending key order, so the lowest key wins if two share a text. The 0 for a miss is
// also a real key: "minimalView" and "abc" both give 0.
int valueOfName(const QMap<int, QString>& table, const QString& name)
{
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return 0;
}

} // namespace

const QMap<QString, int>& phaseColorNames()
{
    static const QMap<QString, int> names = [] {
        QMap<QString, int> m;
        const auto& table = phaseColorTable();
        for (int i = 0; i < table.size(); ++i)
            m.insert(QString::fromLatin1(table[i].name), i);
        return m;
    }();
    return names;
}

const QMap<int, QColor>& phaseColors()
{
    static const QMap<int, QColor> colors = [] {
        QMap<int, QColor> m;
        const auto& table = phaseColorTable();
        for (int i = 0; i < table.size(); ++i)
            m.insert(i, table[i].dark);
        return m;
    }();
    return colors;
}

const QMap<int, QColor>& phaseLightColors()
{
    static const QMap<int, QColor> colors = [] {
        QMap<int, QColor> m;
        const auto& table = phaseColorTable();
        for (int i = 0; i < table.size(); ++i)
            m.insert(i, table[i].light);
        return m;
    }();
    return colors;
}

QColor colorFromName(int index)
{
    // The explicit fallback matters: value() alone would return an invalid QColor for a missing
    // index.
    return phaseColors().value(index, phaseColors().value(kBlackIndex));
}

QColor colorFromName(const QString& name)
{
    // An unknown name takes two steps: "red" in lower case becomes 8, and 8 becomes black.
    return colorFromName(colorNameToIndex(name));
}

int colorNameToIndex(const QString& name)
{
    return phaseColorNames().value(name, kUnknownColorIndex);
}

QString colorIndexToName(int index)
{
    const auto& table = phaseColorTable();
    if (index < 0 || index >= table.size())
        return QString();
    return QString::fromLatin1(table[index].name);
}

QStringList datExportFolders()
{
    QMutexLocker lock(&datFoldersMutex());
    // The returned copy is made before the lock is released, so a later setDatExportFolders() does
    // not change the caller's list.
    return datFoldersStore();
}

void setDatExportFolders(const QStringList& folders)
{
    QMutexLocker lock(&datFoldersMutex());
    datFoldersStore() = folders;
}

const QMap<int, QString>& meterViewTypeNames()
{
    static const QMap<int, QString> names{{0, QStringLiteral("minimalView")},
                                          {1, QStringLiteral("completeView")}};
    return names;
}

const QMap<int, QString>& meterSearchBasisNames()
{
    static const QMap<int, QString> names{{0, QStringLiteral("searchViaMeterSN")},
                                          {1, QStringLiteral("searchViaUtilSN")},
                                          {2, QStringLiteral("searchViaCommSN")},
                                          {3, QStringLiteral("searchViaTopSN")}};
    return names;
}

QString meterViewTypeName(int value)
{
    return meterViewTypeNames().value(value, meterViewTypeNames().value(0));
}

QString meterSearchBasisName(int value)
{
    return meterSearchBasisNames().value(value, meterSearchBasisNames().value(0));
}

int meterViewTypeFromName(const QString& name)
{
    return valueOfName(meterViewTypeNames(), name);
}

int meterSearchBasisFromName(const QString& name)
{
    return valueOfName(meterSearchBasisNames(), name);
}

const QVector<int>& firstRevisionDeviceFamilies()
{
    static const QVector<int> families{0, 1, 2, 3};
    return families;
}

const QMap<int, QString>& searchBasisLabels()
{
    static const QMap<int, QString> labels{{0, QStringLiteral("Meter SN")},
                                           {1, QStringLiteral("Utility Serial")},
                                           {2, QStringLiteral("Comm Serial")}};
    return labels;
}

int searchBasisLabelToValue(const QString& label)
{
    return valueOfName(searchBasisLabels(), label);
}
