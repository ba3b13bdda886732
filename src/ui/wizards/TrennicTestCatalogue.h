#pragma once

#include "records/TestSetup.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The choices of the Trennic and Quibex test-setup wizards: the notes shown
// under each choice and the conversions between combo texts and the codes of
// a TestSetup. Each wizard family has its own copy of the tables, built on
// first use with its descriptions translated in the wizard's context.
class TrennicTestCatalogue
{
public:
    enum Family { Trennic, Quibex };

    using Table = QHash<QString, QString>;

    // Category -> note ("Meter Test" only for Quibex).
    static const Table& testCategoryDescriptions(Family family);
    static const Table& meterTestTypeDescriptions(Family family);
    // Meter test type -> the wizard's page state of its parameter page.
    static const QHash<QString, int>& meterTestTypePageStates(Family family);
    // Trennic only; empty for Quibex.
    static const Table& ctTestTypeDescriptions(Family family);
    static const Table& vtTestTypeDescriptions(Family family);
    // Load code -> note (never translated).
    static const Table& loadTypeDescriptions();
    static const QStringList& measureTypeTexts();
    static const QStringList& sLoadCodes();

    // CT and VT combo texts and their test types (-1 / empty when unknown).
    static int ctTestTypeFromText(const QString& text);
    static QString ctTestTypeText(int testType);
    static int vtTestTypeFromText(const QString& text);
    // The meter combo text of a meter test type; empty for any other type.
    static QString meterTestTypeText(int testType);

    static QString loadTypeDisplayText(const QString& code);
    static QString loadTypeCode(const QString& text);
    static int measureTypeFromText(const QString& text);
    static QString measureTypeText(int measureType);
    static int testTypeFromText(const QString& text);

    // The translation context of a family's texts.
    static const char* context(Family family);
};
