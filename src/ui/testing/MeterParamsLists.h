#pragma once

#include "records/Meter.h"
#include "records/Sequence.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class DatabaseHandle;

// What the meter parameters popup offers and what its CONFIRM stores: the
// entries of its lists, the series-parallel service names with and without
// their "SP " prefix, the sequence lists of a service, and the meter built
// from the values the fields show.
class MeterParamsLists
{
public:
    // One list entry: its text and its number (0 where the list has none).
    using Entry = QPair<QString, double>;

    // The built-in forms in table order, from 166 down to 1.
    static QVector<Entry> formEntries();
    // The supported bases in their order.
    static QStringList baseEntries();
    // The current classes from the largest down ("480" ... "2").
    static QVector<Entry> classEntries();
    // The supported voltages from the largest down, with two decimals.
    static QVector<Entry> voltageEntries();
    // The supported accuracy classes from the largest down, with one decimal.
    static QVector<Entry> accuracyEntries();

    static QString formText(int form);
    static QString classText(int meterClass);
    static QString voltageText(double voltage);
    static QString accuracyText(double accuracyClass);

    // The highest test current of a class; for a class the table lacks, the
    // class number itself.
    static double testAmpsLimit(int meterClass);
    // The default test current of a class name; 0 when unknown.
    static double defaultTestAmps(const QString& className);

    // A series-parallel service name as its list shows it: without "SP ".
    static QString spEntryText(const QString& serviceName);
    // The service name of a series-parallel entry: "SP " and the text, or
    // "Universal" as it is.
    static QString spServiceName(const QString& entryText);
    // The series-parallel entry of a form's preset; empty for an unknown form.
    static QStringList spServiceEntries(int form);
    // The three-phase service names of a form's preset, in its order.
    static QStringList tpServiceEntries(int form);

    // The names of the stored sequences of a service and of "Universal" for
    // one kind of board, ascending, each once.
    static QStringList sequenceNames(DatabaseHandle& db, const QString& serviceName,
                                     Sequence::SEQUENCE_DEVICE_TYPE deviceType);
    // The meter of a form: its latest library entry, else the built-in preset.
    static Meter meterForForm(DatabaseHandle& db, int form);

    // The values the popup's fields show.
    struct Fields
    {
        QString formText;
        QString base;
        double voltage = 0.0;
        double kh = 0.0;
        double kt = 0.0;
        double testAmps = 0.0;
        double multiplier = 1.0;
        QString classText;
        double accuracyClass = 0.0;
        QString manufacturer;
        QString model;
        QString catalogNum;
        bool hasDemand = false;
        bool hasKYZ = false;
        bool isBidirectional = false;
        bool vectorialArithmetic = false;
        QString functionalityCode;
    };
    // The meter with the fields' values; every other field kept, texts trimmed.
    static Meter confirmedMeter(Meter meter, const Fields& fields);
};
