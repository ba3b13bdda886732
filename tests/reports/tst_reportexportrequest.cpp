#include "reports/viewer/ReportExportRequest.h"
#include "support/TestMain.h"

Q_DECLARE_METATYPE(ReportExportRequest::Builder)

class TestReportExportRequest : public QObject
{
    Q_OBJECT

private slots:
    void paths_data()
    {
        QTest::addColumn<QString>("folderText");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pdfPath");
        QTest::newRow("backslashes, no extension") << "C:\\Reports" << "Site1" << "C:/Reports/" << "C:/Reports/Site1.pdf";
        QTest::newRow("extension kept") << "/r" << "Site1.pdf" << "/r/" << "/r/Site1.pdf";
        QTest::newRow("upper-case extension") << "/r/" << "Site1.PDF" << "/r/" << "/r/Site1.PDF.pdf";
        QTest::newRow("trailing backslash") << "D:\\a\\b\\" << "x" << "D:/a/b/" << "D:/a/b/x.pdf";
        QTest::newRow("unsafe name") << "/r" << "a:b?" << "/r/" << "/r/a_b_.pdf";
        QTest::newRow("name cannot leave the folder") << "/r" << "../../etc/x" << "/r/" << "/r/_.._.._etc_x.pdf";
    }
    void paths()
    {
        QFETCH(QString, folderText);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, pdfPath);
        ReportExportRequest request;
        QVERIFY(request.prepare(folderText, name, true));
        QCOMPARE(request.folder, folder);
        QCOMPARE(request.pdfPath, pdfPath);
        QVERIFY(request.warningText.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("folderText");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no folder") << "" << "x" << true << "File Path" << "No file path specified.";
        QTest::newRow("no name") << "/r" << "" << true << "File Path" << "No file name specified.";
        QTest::newRow("nothing checked") << "/r" << "x" << false << "Export Report Error"
                                         << "No test Selected! Please select test results to export";
    }
    void refusals()
    {
        QFETCH(QString, folderText);
        QFETCH(QString, name);
        QFETCH(bool, checked);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ReportExportRequest request;
        QVERIFY(request.prepare(QStringLiteral("/ok"), QStringLiteral("ok"), true));
        QVERIFY(!request.prepare(folderText, name, checked));
        QCOMPARE(request.warningTitle, title);
        QCOMPARE(request.warningText, text);
        QVERIFY(request.pdfPath.isEmpty());
    }

    void builders_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("zedra");
        QTest::addColumn<qint64>("ctKey");
        QTest::addColumn<ReportExportRequest::Builder>("builder");
        using B = ReportExportRequest::Builder;
        QTest::newRow("meter") << 0 << false << qint64(0) << B::VorelPdf;
        QTest::newRow("meter, Zedra layout") << 0 << true << qint64(0) << B::VorelZedraPdf;
        QTest::newRow("Fennick CT") << 1 << true << qint64(7) << B::FennickCtPdf;
        QTest::newRow("Fennick VT") << 1 << false << qint64(0) << B::FennickVtPdf;
        QTest::newRow("Trennic") << 2 << false << qint64(0) << B::TrennicPdf;
        QTest::newRow("Dallix") << 3 << false << qint64(0) << B::DallixPdf;
        QTest::newRow("Quibex") << 4 << true << qint64(0) << B::QuibexPdf;
        QTest::newRow("Ombrel3 CT") << 5 << false << qint64(-3) << B::Ombrel3CtPdf;
        QTest::newRow("Ombrel3 VT") << 5 << false << qint64(0) << B::Ombrel3VtPdf;
        QTest::newRow("unknown") << 6 << false << qint64(1) << B::None;
    }
    void builders()
    {
        QFETCH(int, mode);
        QFETCH(bool, zedra);
        QFETCH(qint64, ctKey);
        QFETCH(ReportExportRequest::Builder, builder);
        QCOMPARE(ReportExportRequest::builderFor(mode, zedra, ctKey), builder);
    }
};

KELM_TEST_GUILESS_MAIN(TestReportExportRequest)
#include "tst_reportexportrequest.moc"
