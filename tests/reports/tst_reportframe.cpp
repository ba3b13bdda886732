#include "instruments/tables/Service.h"
#include "records/MetrologyResult.h"
#include "reports/ReportFonts.h"
#include "reports/PdfPageTarget.h"
#include "reports/ReportFrame.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/paint/RecordingPaintDevice.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

ReportFrame::Policy policy(bool trennicTable = false)
{
    ReportFrame::Policy p;
    p.title = QStringLiteral("Meter Test Report");
    p.titleBold = true;
    p.tableStyle.alwaysShowHeaderRow = trennicTable;
    p.tableStyle.invalidWhenContained = trennicTable;
    return p;
}

Service threePhase()
{
    return Service(QStringLiteral("T"),
                   {{120, 0}, {120, 120}, {120, 240}, {1, 0}, {1, 120}, {1, 240}}, {});
}

std::unique_ptr<QTableWidget> table(const QStringList& headers, const QVector<QStringList>& rows,
                                    const QStringList& rowHeaders = {})
{
    auto t = ReportFrame::createTable(headers);
    for (const QStringList& row : rows) {
        const int n = t->rowCount();
        t->insertRow(n);
        for (int c = 0; c < row.size(); ++c)
            t->setItem(n, c, ReportFrame::createTableItem(row[c], Qt::white, ReportFonts::segoeSemibold(9)));
    }
    if (!rowHeaders.isEmpty())
        t->setVerticalHeaderLabels(rowHeaders);
    return t;
}

}

class TestReportFrame : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString logoPath;

    double calibri9Height(QPaintDevice* d) const
    {
        return QFontMetricsF(ReportFonts::calibri(9), d).height();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QImage logo(800, 400, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        logoPath = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(logoPath));
        QCOMPARE(ReportFrame::builtInLogoHeight(), 541);
    }

    void fontsFollowCarlito()
    {
        QCOMPARE(QFontInfo(ReportFonts::calibri(12)).family(), QStringLiteral("Carlito"));
    }

    void header_data()
    {
        QTest::addColumn<bool>("withLogo");
        QTest::addColumn<int>("logoOptions");
        QTest::addColumn<int>("advance");
        QTest::addColumn<QRect>("image"); // empty: no image drawn

        // 800 x 400 fitted into 584 x 360 keeps its ratio: 584 x 292.
        QTest::newRow("no logo") << false << 0 << 240 << QRect();
        QTest::newRow("0 top left") << true << 0 << 621 << QRect(0, 0, 584, 292);
        QTest::newRow("1 watermark top left") << true << 1 << 621 << QRect(0, 0, 584, 292);
        QTest::newRow("2 top right") << true << 2 << 621 << QRect(2180 - 584, 0, 584, 292);
        QTest::newRow("3 own size top right") << true << 3 << 621 << QRect(2180 - 800, 0, 800, 400);
        QTest::newRow("4 centre") << true << 4 << 240 << QRect((2180 - 2000) / 2, (3208 - 1000) / 2, 2000, 1000);
        QTest::newRow("5 small centre") << true << 5 << 240 << QRect((2180 - 1000) / 2, (3208 - 500) / 2, 1000, 500);
        QTest::newRow("out of range") << true << 7 << 621 << QRect();
        QTest::newRow("unreadable logo") << false << 2 << 621 << QRect();
    }

    void header()
    {
        QFETCH(bool, withLogo);
        QFETCH(int, logoOptions);
        QFETCH(int, advance);
        QFETCH(QRect, image);

        ReportOptions options;
        options.logoOptions = logoOptions;
        if (withLogo)
            options.userLogoPath = logoPath;
        else if (QByteArray(QTest::currentDataTag()) == "unreadable logo")
            options.userLogoPath = dir.filePath(QStringLiteral("missing.png"));
        RecordingPaintDevice device;
        ReportFrame frame(options, policy(), &device);
        frame.drawHeader();
        QCOMPARE(frame.y, double(advance));
        frame.startNewPage();
        QCOMPARE(frame.y, double(advance));
        QCOMPARE(frame.pageNumber, 2);

        const auto images = device.ofKind(PaintRecord::Image);
        QCOMPARE(images.size(), image.isNull() ? 0 : 2);
        for (const PaintRecord& r : images)
            QCOMPARE(r.rect.toRect(), image);

        // The title is on page 1 only, centred, baseline 160, bold.
        const auto titles = device.findTexts(QStringLiteral("Meter Test Report"));
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles[0].page, 1);
        QCOMPARE(titles[0].point.y(), 160.0);
        QVERIFY(titles[0].font.bold());
        const int width = QFontMetrics(titles[0].font, &device).horizontalAdvance(titles[0].text);
        QCOMPARE(int(titles[0].point.x()), (2180 - width) / 2);
    }

    void pageBreak_data()
    {
        QTest::addColumn<double>("need");
        QTest::addColumn<int>("pages");
        QTest::newRow("ends at 2988") << 2988.0 - 1000 << 1;
        QTest::newRow("one more") << 2989.0 - 1000 << 2;
    }

    void pageBreak()
    {
        QFETCH(double, need);
        QFETCH(int, pages);
        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), policy(), &device);
        frame.y = 1000;
        frame.newPageIfNeeded(need);
        QCOMPARE(device.pageCount(), pages);
        QCOMPARE(frame.pageNumber, pages);
        // A new page gets the footer of the one before it first.
        if (pages == 2) {
            QCOMPARE(device.texts(1).mid(device.texts(1).size() - 2),
                     (QStringList{QStringLiteral("1"), QStringLiteral("Page ")}));
            QCOMPARE(frame.y, 240.0);
        }
    }

    void footer()
    {
        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), policy(), &device);
        frame.drawPageFooter(12);
        const PaintRecord number = device.findText(QStringLiteral("12"));
        const PaintRecord page = device.findText(QStringLiteral("Page "));
        const QFontMetrics bold(ReportFonts::calibriBold(10), &device);
        const QFontMetrics normal(ReportFonts::calibri(10), &device);
        QVERIFY(number.font.bold());
        QVERIFY(!page.font.bold());
        QCOMPARE(int(number.point.x()), 2180 - bold.horizontalAdvance(QStringLiteral("12")));
        QCOMPARE(int(number.point.y()), 3208 - bold.height());
        QCOMPARE(int(page.point.x() + normal.horizontalAdvance(QStringLiteral("Page "))), int(number.point.x()));
        QCOMPARE(int(page.point.y()), 3208 - normal.height());
    }

    void tableHeightCountsHeaderRow()
    {
        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), policy(), &device);
        const auto t = table({QString(), QString()}, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
        const int rowH = int(calibri9Height(&device) + 32);
        QCOMPARE(frame.tableHeight(t.get()), rowH * 4);
        QCOMPARE(frame.tableHeight(nullptr), 0);
    }

    void drawTableGeometry_data()
    {
        QTest::addColumn<bool>("trennic");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("rowHeaders");
        QTest::addColumn<bool>("headerRow");
        QTest::addColumn<bool>("rowHeaderColumn");

        QTest::newRow("vorel, empty headers") << false << QStringList{"", ""} << QStringList() << false << false;
        QTest::newRow("trennic, empty headers") << true << QStringList{"", ""} << QStringList() << true << false;
        QTest::newRow("headers") << false << QStringList{"Phase A", "Name"} << QStringList() << true << false;
        QTest::newRow("numeric row headers") << false << QStringList{"x", "y"} << QStringList{"1", "2"} << true
                                             << false;
        QTest::newRow("row headers") << false << QStringList{"    FL    ", "LL"} << QStringList{"AF", "AL"} << true
                                     << true;
    }

    void drawTableGeometry()
    {
        QFETCH(bool, trennic);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, rowHeaders);
        QFETCH(bool, headerRow);
        QFETCH(bool, rowHeaderColumn);

        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), policy(trennic), &device);
        const auto t = table(headers, {{"Registration: ", "100.02"}, {"PASS", "Wide value text"}}, rowHeaders);
        const int top = 500;
        const int h = frame.drawTable(t.get(), 100, top);
        const int rowH = int(calibri9Height(&device) + 32);
        QCOMPARE(h, (headerRow ? rowH : 0) + 2 * rowH);
        QCOMPARE(frame.painter.brush().style(), Qt::NoBrush);

        const QFontMetricsF fm(ReportFonts::calibri(9), &device);
        auto widthOf = [&](const QStringList& texts) {
            double w = 0;
            for (const QString& s : texts)
                w = std::max(w, fm.horizontalAdvance(s) + 32);
            return int(w);
        };
        int x = 100;
        if (rowHeaderColumn)
            x += widthOf(QStringList{headers[0], "", rowHeaders[0], rowHeaders[1]});
        const int w0 = widthOf({headers[0], "Registration: ", "PASS"});
        const int w1 = widthOf({headers[1], "100.02", "Wide value text"});

        const auto rects = device.ofKind(PaintRecord::Rect);
        const int expectedRects = (rowHeaderColumn ? 3 : 0) + 2 * ((headerRow ? 1 : 0) + 2);
        QCOMPARE(rects.size(), expectedRects);
        const PaintRecord& firstCell = rects[(rowHeaderColumn ? 3 : 0) + (headerRow ? 1 : 0)];
        QCOMPARE(firstCell.rect.toRect(), QRect(x, top + (headerRow ? rowH : 0), w0, rowH));
        const PaintRecord& lastCell = rects.last();
        QCOMPARE(lastCell.rect.toRect(), QRect(x + w0, top + (headerRow ? rowH : 0) + rowH, w1, rowH));
        if (headerRow) {
            const PaintRecord& header = rects[rowHeaderColumn ? 3 : 0];
            const QColor expected = headers[0] == "Phase A" ? QColor(255, 0, 0) : QColor("#CFCFCF");
            QCOMPARE(header.brush.color(), expected);
        }
    }

    void cellFills_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("trennic");
        QTest::addColumn<QColor>("fill"); // invalid: no fill

        QTest::newRow("PASS") << "PASS" << false << QColor("#1CEE11");
        QTest::newRow("FAIL") << "FAIL" << false << QColor("#E10027");
        QTest::newRow("A") << "A" << false << QColor(255, 0, 0);
        QTest::newRow("B") << "B" << false << QColor(255, 204, 0);
        QTest::newRow("C") << "C" << true << QColor(0, 0, 255);
        QTest::newRow("pass lower case") << "pass" << false << QColor();
        QTest::newRow("A with blank") << "A " << false << QColor();
        QTest::newRow("Invalid exact, vorel") << "Invalid" << false << QColor("#FFDC00");
        QTest::newRow("Invalid contained, vorel") << "Invalid data" << false << QColor();
        QTest::newRow("Invalid contained, trennic") << "Invalid data" << true << QColor("#FFDC00");
        QTest::newRow("invalid lower case, trennic") << "invalid" << true << QColor();
    }

    void cellFills()
    {
        QFETCH(QString, text);
        QFETCH(bool, trennic);
        QFETCH(QColor, fill);
        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), policy(trennic), &device);
        const auto t = table({"x"}, {{text}});
        frame.drawTable(t.get(), 0, 0);
        const PaintRecord cell = device.ofKind(PaintRecord::Rect).last();
        if (fill.isValid()) {
            QCOMPARE(cell.brush.style(), Qt::SolidPattern);
            QCOMPARE(cell.brush.color(), fill);
        } else {
            QCOMPARE(cell.brush.style(), Qt::NoBrush);
        }
    }

    void phasorDiagram_data()
    {
        QTest::addColumn<double>("phaseVb");
        QTest::addColumn<double>("phaseVc");
        QTest::addColumn<QString>("rotation");
        QTest::newRow("equal") << 120.0 << 120.0 << "Rotation: ABC";
        QTest::newRow("ABC") << 120.0 << 240.0 << "Rotation: ABC";
        QTest::newRow("CBA") << 240.0 << 120.0 << "Rotation: CBA";
    }

    void phasorDiagram()
    {
        QFETCH(double, phaseVb);
        QFETCH(double, phaseVc);
        QFETCH(QString, rotation);
        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), policy(), &device);
        frame.y = 400.5;
        MetrologyResult m;
        m.rmsVa = 120;
        m.rmsVb = 120;
        m.rmsVc = 120;
        m.phaseVb = phaseVb;
        m.phaseVc = phaseVc;
        m.rmsIa = 5;
        m.phaseIa = 90;
        frame.drawPhasorDiagram(m, threePhase(), 1090);

        QCOMPARE(device.texts(), QStringList{rotation});
        QCOMPARE(device.findText(rotation).point, QPointF(1090 + 12, 440));
        const int cy = int(400.5 + 480);
        const auto ellipses = device.ofKind(PaintRecord::Ellipse);
        QCOMPARE(ellipses.size(), 1);
        QCOMPARE(ellipses[0].rect.toRect(), QRect(1090 + 12, cy - 468, 936, 936));

        // Phasor shafts start at the centre: Va, Vb, Vc solid, Ia dashed.
        QVector<PaintRecord> shafts;
        for (const PaintRecord& r : device.ofKind(PaintRecord::Line))
            if (r.line.p1() == QPointF(1090 + 480, cy) && r.pen.widthF() == 6.0)
                shafts.append(r);
        QCOMPARE(shafts.size(), 4);
        QCOMPARE(shafts[0].line.p2(), QPointF(1090 + 948, cy));
        QCOMPARE(shafts[0].pen.color(), QColor(255, 0, 0));
        QCOMPARE(shafts[0].pen.style(), Qt::SolidLine);
        QCOMPARE(shafts[1].line.p2().x(), 1090.0 + 480); // Ia at 90 degrees: straight down
        QCOMPARE(shafts[1].pen.style(), Qt::DashLine);
        QCOMPARE(shafts[1].line.p2().y(), double(int(400.5 + 480 + 308.88)));
        QCOMPARE(frame.painter.pen(), QPen());
    }

    void phasorDiagramDegenerate()
    {
        // Single-phase service: no rotation text; a zero magnitude or an
        // angle that is not a number draws no phasor.
        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), policy(), &device);
        MetrologyResult m;
        m.rmsVa = 120;
        m.rmsIa = 0;
        frame.drawPhasorDiagram(m, getService(QStringLiteral("2-Wire, 1 Ph")), 0);
        QVERIFY(device.texts().isEmpty());
        int thick = 0;
        for (const PaintRecord& r : device.ofKind(PaintRecord::Line))
            thick += r.pen.widthF() == 6.0;
        QCOMPARE(thick, 3); // Va and its arrow head

        RecordingPaintDevice nanDevice;
        ReportFrame nanFrame(ReportOptions(), policy(), &nanDevice);
        m.rmsIa = 1;
        m.phaseIa = std::numeric_limits<double>::quiet_NaN();
        LogCapture log;
        nanFrame.drawPhasorDiagram(m, getService(QStringLiteral("2-Wire, 1 Ph")), 0);
        thick = 0;
        for (const PaintRecord& r : nanDevice.ofKind(PaintRecord::Line))
            thick += r.pen.widthF() == 6.0;
        QCOMPARE(thick, 3);
        QVERIFY(log.contains(QStringLiteral("not a number")));
    }

    void titledTable()
    {
        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), policy(), &device);
        const auto t = table({"a"}, {{"1"}, {"2"}});
        const double titleH = frame.lineHeight(ReportFonts::calibriUnderlined(13));
        // Title and table just fit when y is at the limit less their height.
        frame.y = ReportFrame::PageLimit - int(2 * titleH + frame.tableHeight(t.get()));
        const double top = frame.y;
        frame.drawTitledTable(t.get(), QStringLiteral("Title"));
        QCOMPARE(device.pageCount(), 1);
        const PaintRecord title = device.findText(QStringLiteral("Title"));
        QVERIFY(title.font.underline());
        QCOMPARE(title.font.pointSize(), 13);
        QCOMPARE(frame.y, top + 16 + frame.tableHeight(t.get()) + 80);

        frame.y += 1;
        frame.drawTitledTable(t.get(), QString());
        QCOMPARE(device.pageCount(), 2);
        QCOMPARE(frame.y, 240.0 + frame.tableHeight(t.get()) + 80); // no title, no 16
    }

    void resultTable()
    {
        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), policy(), &device);
        const QStringList headers{"TEST\nINDEX", "RESULT", "WIDE"};
        const auto narrow = table(headers, {{"1-1", "PASS", "x"}, {"1-2", "INVALID", "Invalid"}});
        const int h = frame.drawResultTable(narrow.get(), 0, 100);
        const double fh = calibri9Height(&device);
        QCOMPARE(h, int(fh + 72 + 2 * (fh + 40)));
        const auto rects = device.ofKind(PaintRecord::Rect);
        QCOMPARE(rects.size(), 9);
        const QFontMetricsF fm(ReportFonts::calibri(9), &device);
        QCOMPARE(int(rects[0].rect.width()), int(fm.horizontalAdvance("TEST INDEX") + 48));
        QCOMPARE(rects[0].brush.color(), QColor("#CFCFCF"));
        QCOMPARE(rects[4].brush.color(), QColor("#1CEE11"));
        QCOMPARE(rects[5].brush.color(), QColor("#FFDC00"));
        QCOMPARE(rects[8].brush.style(), Qt::NoBrush); // "Invalid" is not "INVALID"

        // Wider than the page: narrowed in proportion to W.
        RecordingPaintDevice wideDevice;
        ReportFrame wideFrame(ReportOptions(), policy(), &wideDevice);
        const QString longText(400, QLatin1Char('M'));
        const auto wide = table(headers, {{longText, longText, "x"}});
        wideFrame.drawResultTable(wide.get(), 0, 0);
        const auto titles = wideDevice.ofKind(PaintRecord::Rect);
        double total = 0;
        for (const PaintRecord& r : titles)
            if (r.rect.top() == 0)
                total += r.rect.width();
        QVERIFY(total <= 2180);
        QVERIFY(total > 2180 - 3);
    }

    void formatDateTime()
    {
        QCOMPARE(ReportFrame::formatDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7))), "Mar-05-2024 2:07 PM");
        QCOMPARE(ReportFrame::formatDateTime(QDateTime()), QString());
    }

    void pdfFileAndFolders()
    {
        ReportOptions options;
        options.outputPath = dir.filePath(QStringLiteral("a/b/report.pdf"));
        {
            ReportFrame frame(options, policy());
            QVERIFY(frame.isActive());
            QVERIFY(qAbs(frame.width() - 2180) <= 1);
            QVERIFY(qAbs(frame.height() - 3208) <= 1);
            frame.drawHeader();
            QVERIFY(frame.finish());
        }
        QVERIFY(QFileInfo(options.outputPath).size() > 0);
        QCOMPARE(PdfPageTarget::folderOf(QStringLiteral("name.pdf")), QString());
        QCOMPARE(PdfPageTarget::folderOf(QStringLiteral("x\\name.pdf")), QStringLiteral("x\\"));
    }

    void unwritableFileIsReported()
    {
        // A folder that cannot be made: its parent is a plain file.
        const QString blocker = dir.filePath(QStringLiteral("blocker.txt"));
        {
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString folder = QDir(blocker).filePath(QStringLiteral("sub"));
        ReportOptions options;
        options.outputPath = QDir(folder).filePath(QStringLiteral("report.pdf"));
        ReportFrame frame(options, policy());
        QVERIFY(!frame.isActive());
        QVERIFY(!frame.finish());
        QVERIFY(frame.errorString().contains(options.outputPath));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestReportFrame)

#include "tst_reportframe.moc"
