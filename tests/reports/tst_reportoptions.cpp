/*
 * Checks that report options take over the user's preferences field by field, turning colour
 * numbers into colours, and that the user's own logo is looked up by file name. The logo test
 * works on real files below the writable AppDataLocation, so it needs a config-files folder that
 * holds no logo when it starts. The two tests share no state.
 */
#include "app/PreferenceTables.h"
#include "reports/ReportOptions.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

class TestReportOptions : public QObject
{
    Q_OBJECT

private slots:
    void fromPreferences()
    {
        KelmPreferences prefs;
        prefs.phaseAColor = 2; // Green
        prefs.phaseBColor = 6;
        prefs.phaseCColor = 1;
        prefs.useRegistration = false;
        prefs.logoOptions = 3;
        prefs.logoTransparency = 0.4;
        prefs.nomMeterSN = QStringLiteral("Badge");
        prefs.nomSite = QStringLiteral("Station");
        const ReportOptions o(prefs, false, QStringLiteral("/l.png"), QStringLiteral("/out.pdf"));
        QCOMPARE(o.phaseAColor, colorFromName(2));
        QCOMPARE(o.phaseAColor, QColor(0, 181, 0));
        QCOMPARE(o.phaseBColor, QColor(255, 204, 0));
        QCOMPARE(o.phaseCColor, QColor(0, 0, 255));
        QVERIFY(!o.useRegistration);
        QVERIFY(!o.includeAfAlTable);
        QCOMPARE(o.logoOptions, 3);
        QCOMPARE(o.logoTransparency, 0.4);
        QCOMPARE(o.userLogoPath, QStringLiteral("/l.png"));
        QCOMPARE(o.outputPath, QStringLiteral("/out.pdf"));
        QCOMPARE(o.nomMeterSN, QStringLiteral("Badge"));
        QCOMPARE(o.nomSite, QStringLiteral("Station"));

        // The defaults have both flags on, while the object above was given false for both, so
        // neither check can pass by chance.
        const ReportOptions defaults;
        QCOMPARE(defaults.phaseBColor, QColor(255, 204, 0));
        QVERIFY(defaults.useRegistration && defaults.includeAfAlTable);
        QCOMPARE(defaults.logoTransparency, 1.0);
    }

    void userLogoPath()
    {
        const QDir config(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                              .filePath(QStringLiteral("config-files")));
        QVERIFY(config.mkpath(QStringLiteral(".")));
        QCOMPARE(ReportOptions::findUserLogoPath(), QString());
        // QVERIFY returns from the lambda only, so after a failed open the test still runs on to
        // the next comparison.
        auto touch = [&](const QString& name) {
            QFile f(config.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        // The files are added in rising order of rank and none is removed: jpg must win over bmp,
        // and png over both.
        touch(QStringLiteral("user-report-logo.bmp"));
        QCOMPARE(ReportOptions::findUserLogoPath(), config.filePath(QStringLiteral("user-report-logo.bmp")));
        touch(QStringLiteral("user-report-logo.jpg"));
        QCOMPARE(ReportOptions::findUserLogoPath(), config.filePath(QStringLiteral("user-report-logo.jpg")));
        touch(QStringLiteral("user-report-logo.png"));
        QCOMPARE(ReportOptions::findUserLogoPath(), config.filePath(QStringLiteral("user-report-logo.png")));
    }
};

KELM_TEST_GUILESS_MAIN(TestReportOptions)

#include "tst_reportoptions.moc"
