#pragma once

#include "records/TestSetup.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

class Service;

// What the Vorel test-setup wizard decides outside its widgets: the test
// types it offers with their notes and pages, the load-type items of a
// service, the page flow and the values a parameter page opens with.
class VorelTestSetupRules
{
public:
    enum Page {
        TestTypePage = 0,
        LoadTypePage = 1,
        AdvancedPage = 2,
        AccuracyPage = 3,
        TimeRunPage = 4,
        DemandPage = 5,
        EnergyDeliveryPage = 6,
        TimedRegisterPage = 7,
        DrivePage = 8,
        NoPage = -1,
    };

    struct TestTypeRow
    {
        QString text;
        TestSetup::TestType type;
        const char* note;
        Page page;
    };

    // Values a parameter page opens with; `fromHeld` when they come from
    // the held test (the measure type is then set as well).
    struct Parameters
    {
        bool supported = true;
        bool fromHeld = false;
        int pulses = 1;
        double weight = 1.0;
        int iterations = 1;
        double tolerance = 0.5;
        double seconds = 60.0;
        double intervalSeconds = 900.0;
        double subIntervalSeconds = 180.0;
        double energy = 10.0;
        int measureType = TestSetup::Wh;
    };

    VorelTestSetupRules() = delete;

    // The seven items of the test-type choice, in their order.
    static const QVector<TestTypeRow>& testTypes();
    // Translated note of an item text; empty for an unknown text.
    static QString testTypeNote(const QString& text);
    static Page pageOfTestType(const QString& text);
    // The item text of a held test type ("Accuracy" for any other value).
    static QString testTypeText(int type);

    // Translated note of a load code; empty for "CL" and unknown codes.
    static QString loadTypeNote(const QString& code);
    // "FL / SFL" for the six phantom loads, else the code itself.
    static QString loadItemText(const QString& code);
    // The service's load codes without "CL", in its order.
    static QStringList loadCodes(const Service& service);

    // Object name of the field a parameter page focuses; empty otherwise.
    static QString focusFieldOfPage(int page);
    // Where BACK goes from a page; NoPage for an index outside 0 to 8.
    static Page backTarget(int page, const QString& loadCode);

    // What a parameter page of `type` shows for the chosen load code.
    static Parameters parametersFor(int type, const QString& chosenCode, const TestSetup& held);

    // 00:00:00 plus the whole seconds (wrapping past a day).
    static QTime timeOfSeconds(double seconds);
};
