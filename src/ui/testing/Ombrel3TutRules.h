#pragma once

#include "core/ErrorCodeString.h"
#include "core/JArray.h"
#include "instruments/types/Complex.h"
#include "records/Ct.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The rules of the five transformer-under-test rows of the Ombrel3 page:
// which rows a check box unchecks, the CT a row describes, the rows'
// collection into the five CTs sent to the test set and their check.
class Ombrel3TutRules
{
    Q_DECLARE_TR_FUNCTIONS(u_Ombrel3Testing)

public:
    static constexpr int tutCount = 5;

    // What one row shows.
    struct Row
    {
        bool checked = false;
        QString serial;        // as typed
        QString maxBurden;     // the maximum-burden box's text
        QString accClass;      // the accuracy-class box's text
        double ratingFactor = 0.0;
        bool noTapMark = false; // the status label holds the NO TAP SUPPORT mark
    };

    // What collecting needs of the database.
    struct Store
    {
        std::function<Ct(const QString& serial)> getCt;
        std::function<qint64()> newKey;
        std::function<ErrorCodeString(const Ct&)> saveCt;
        // The stamp of a new CT proposed at a time: by default that time.
        std::function<QDateTime(const Ct&, const QDateTime&)> stamp = nullptr;
    };

    struct Collected
    {
        JArray<Ct, tutCount> cts;
        // The TUT number (1 to 5) whose new CT could not be saved, 0 when
        // all went well; cts are then five default CTs.
        int failedTut = 0;
        ErrorCodeString saveError;
    };

    // A CT takes part in a run when its first ratio has a primary.
    static bool isActive(const Ct& ct);

    // The row whose serial field the user types in next once a set is shown:
    // the focused row while it is checked, else the first checked row
    // without a serial, else the first checked row; -1 for none. The test
    // ratio is never the field that takes what is typed next.
    static int serialFocusRow(const QVector<Row>& rows, int focusedRow);

    // Rows (0 to 4) to uncheck, in order, when row became checked: TUT 5
    // never runs together with TUTs 1 to 4.
    static QVector<int> rowsToUncheck(int row, const QVector<bool>& checked);

    // A CT of the row not in the database: the serial as typed and one ratio
    // of the test ratio with the row's burden, class and rating factor.
    static Ct unsavedCt(const Row& row, const Complex& testRatio);

    // The five CTs for the rows: saved ones by serial, new ones (with a
    // serial) stamped with insertedBy and saved at once. A failed save ends
    // the collection with five default CTs.
    static Collected collect(const QVector<Row>& rows, const Complex& testRatio, const QString& insertedBy,
                             const QDateTime& now, const Store& store);

    // Code 4 with the first failure's text, else code 0.
    static ErrorCodeString validate(const JArray<Ct, tutCount>& cts, const QVector<bool>& noTapMarks);

    // The saved serials a row's completer offers for the typed text: those
    // that start with it, are typed in no other row and have the test ratio.
    static QStringList completions(const QStringList& savedSerials, const QString& typed,
                                   const QStringList& otherRowSerials, const Complex& testRatio,
                                   const std::function<Ct(const QString& serial)>& getCt);
};
