/*
 * Owns the painter and the running state of a report: the position y, the page number and the
 * first error. The constructor opens the painter on the given target or on a PDF target of its
 * own; content is then drawn downwards while callers advance y, and startNewPage closes a page
 * with its footer and opens the next with its header. Errors do not stop the drawing; they are
 * recorded by fail and show in the result of finish, which completes the file.
 */
#include "reports/ReportFrame.h"

#include "reports/PdfPageTarget.h"
#include "reports/ReportFonts.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QTableWidget>
#include <QTableWidgetItem>

// Q_INIT_RESOURCE must not be used inside a namespace, hence this plain function at file scope.
static void initReportResources()
{
    Q_INIT_RESOURCE(reports);
}

ReportFrame::ReportFrame(const ReportOptions& options, const Policy& policy, ReportPageTarget* target)
    : phaseColors{options.phaseAColor, options.phaseBColor, options.phaseCColor}
    , options(options)
    , policy(policy)
{
    // Without a target the frame creates and owns a PDF target; one passed in stays the caller's
    // and must outlive the painting.
    if (!target) {
        ownTarget = std::make_unique<PdfPageTarget>(options.outputPath);
        target = ownTarget.get();
    }
    this->target = target;
    dev = target->paintDevice();
    if (!painter.begin(dev))
        fail(QStringLiteral("Could not open the report file \"%1\" for writing.").arg(options.outputPath));
}

QString ReportFrame::outputFileName() const
{
    return target ? target->outputFileName() : QString();
}

ReportFrame::~ReportFrame()
{
    // Covers a report that was never finished: the painter is ended while the target still exists,
    // but a failure here is not recorded.
    if (painter.isActive())
        painter.end();
}

void ReportFrame::fail(const QString& text)
{
    // The first error wins, so a later failure that follows from it does not hide the cause.
    if (errorText.isEmpty())
        errorText = text;
}

bool ReportFrame::finish()
{
    // Can be called repeatedly: the painter is ended once, and later calls just return the state.
    // If the painter never opened, no second error is added.
    if (!finished) {
        finished = true;
        if (painter.isActive() && !painter.end())
            fail(QStringLiteral("Could not complete the report file \"%1\".").arg(options.outputPath));
    }
    return ok();
}

int ReportFrame::width() const
{
    return dev->width();
}

int ReportFrame::height() const
{
    return dev->height();
}

int ReportFrame::builtInLogoHeight()
{
    // The image is loaded on the first call only, as the static keeps its height for the rest of
    // the run.
    static const int height = [] {
        initReportResources();
        return QImage(QStringLiteral(":/resources/icons/report-logo-large.png")).height();
    }();
    return height;
}

QImage ReportFrame::applyTransparency(const QImage& image, double opacity)
{
    QImage out(image.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before the image is blended onto it.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setOpacity(opacity);
    p.drawImage(QRect(0, 0, image.width(), image.height()), image);
    p.end();
    return out;
}

// Adds to y instead of setting it, so y must be 0 at the top of the page, as startNewPage makes
// it. Being drawn first, the logo lies beneath the page content.
void ReportFrame::drawHeader()
{
    const int W = width();
    const int H = height();
    const QString& logoPath = options.userLogoPath;
    QImage logo;
    if (!logoPath.isEmpty())
        logo.load(logoPath);
    if (policy.builtInLogoTopRight) {
        initReportResources();
        const QImage builtIn = QImage(QStringLiteral(":/resources/icons/report-logo-large.png"))
                                   .scaled(584, 360, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The scaled width depends on the image's proportions, so the right edge is worked out
        // from it: a square logo becomes 360 by 360 and starts at W - 360.
        painter.drawImage(QPoint(W - builtIn.width(), 0), builtIn);
        if (!logo.isNull())
            painter.drawImage(QPoint(0, 0), logo.scaled(584, 360, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else if (!logo.isNull()) {
        auto fit = [](const QImage& image, int w, int h) {
            return image.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        };
        auto transparent = [this](const QImage& image) {
            return applyTransparency(image.convertToFormat(QImage::Format_ARGB32), options.logoTransparency);
        };
        switch (options.logoOptions) {
        case 0: painter.drawImage(QPoint(0, 0), fit(logo, 584, 360)); break;
        case 1: painter.drawImage(QPoint(0, 0), fit(transparent(logo), 584, 360)); break;
        case 2: {
            const QImage image = fit(logo, 584, 360);
            painter.drawImage(QPoint(W - image.width(), 0), image);
            break;
        }
        case 3: {
            const QImage image = transparent(logo);
            painter.drawImage(QPoint(W - image.width(), 0), image);
            break;
        }
        case 4:
        case 5: {
            // Both cases centre a faded logo on the page and differ only in the box it is fitted
            // to.
            const int side = options.logoOptions == 4 ? 2000 : 1000;
            const QImage image = transparent(fit(logo, side, side));
            painter.drawImage(QPoint((W - image.width()) / 2, (H - image.height()) / 2), image);
            break;
        }
        default: break;
        }
    }

    // The title appears on the first page only and does not itself move y.
    if (pageNumber == 1) {
        QFont font = ReportFonts::calibri(16);
        font.setBold(policy.titleBold);
        const int titleWidth = QFontMetrics(font, dev).horizontalAdvance(policy.title);
        painter.setFont(font);
        painter.drawText(QPoint((W - titleWidth) / 2, 160), policy.title);
    }

    // A centred logo takes no band at the top, so it needs only the 240 of a page without a logo.
    // For a logo at the top, the height of the built-in one counts: 500 gives 580, and 360 or less
    // gives 440.
    if (policy.builtInLogoTopRight)
        y += 440;
    else if (options.logoOptions == 4 || options.logoOptions == 5)
        y += 240;
    else if (!logoPath.isEmpty())
        y += builtInLogoHeight() > 360 ? builtInLogoHeight() + 80 : 440;
    else
        y += 240;
    pageTop = y;

    if (policy.resetPenAfterHeader)
        resetPenAndBrush();
}

void ReportFrame::drawPageFooter(int number)
{
    const QString text = QString::number(number);
    const int W = width();
    const int H = height();
    const QFont bold = ReportFonts::calibriBold(10);
    const QFont normal = ReportFonts::calibri(10);
    const QString page = QStringLiteral("Page ");
    // Both branches place the bold number at the right edge and "Page " directly before it: with W
    // = 2000, a number 20 wide and a label 50 wide, they start at 1980 and 1930. This branch cuts
    // to whole units only at the end, the other measures in whole units.
    if (policy.fractionalFooterMetrics) {
        const QFontMetricsF boldMetrics(bold, dev);
        const QFontMetricsF normalMetrics(normal, dev);
        const double numberWidth = boldMetrics.horizontalAdvance(text);
        painter.setFont(bold);
        painter.drawText(QPoint(static_cast<int>(W - numberWidth), static_cast<int>(H - boldMetrics.height())), text);
        painter.setFont(normal);
        painter.drawText(QPoint(static_cast<int>(W - numberWidth - normalMetrics.horizontalAdvance(page)),
                                static_cast<int>(H - normalMetrics.height())),
                         page);
        resetPenAndBrush();
        return;
    }
    const QFontMetrics boldMetrics(bold, dev);
    const int numberWidth = boldMetrics.horizontalAdvance(text);
    painter.setFont(bold);
    painter.drawText(QPoint(W - numberWidth, H - boldMetrics.height()), text);

    const QFontMetrics normalMetrics(normal, dev);
    painter.setFont(normal);
    painter.drawText(QPoint(W - numberWidth - normalMetrics.horizontalAdvance(page), H - normalMetrics.height()),
                     page);
    resetPenAndBrush();
}

void ReportFrame::startNewPage()
{
    // Drops any pen colour left by the content, so the footer is drawn in the default pen.
    painter.setPen(QPen());
    // The footer belongs to the page being left, so it must come before the increment and newPage.
    // The last page is never left this way and needs its own drawPageFooter call.
    drawPageFooter(pageNumber);
    ++pageNumber;
    if (painter.isActive() && !target->newPage())
        fail(QStringLiteral("Could not start page %1 of the report file \"%2\".").arg(pageNumber).arg(options.outputPath));
    // Must precede drawHeader, which adds the header height to y.
    y = 0.0;
    drawHeader();
}

void ReportFrame::newPageIfNeeded(double h)
{
    // A block that ends exactly at the limit still stays on the page.
    if (y + h > PageLimit)
        startNewPage();
}

double ReportFrame::lineHeight(const QFont& font) const
{
    return QFontMetricsF(font, dev).height();
}

double ReportFrame::textWidth(const QFont& font, const QString& text) const
{
    return QFontMetricsF(font, dev).horizontalAdvance(text);
}

void ReportFrame::drawText(double x, double atY, const QString& text, const QFont& font)
{
    painter.setFont(font);
    // The y given is the text's baseline, not its top, and fractions are cut off.
    painter.drawText(QPoint(static_cast<int>(x), static_cast<int>(atY)), text);
}

void ReportFrame::resetPenAndBrush()
{
    painter.setPen(QPen());
    painter.setBrush(Qt::NoBrush);
}

QString ReportFrame::formatDateTime(const QDateTime& when)
{
    if (!when.isValid())
        return QString();
    // The C locale keeps month names and AM/PM in English whatever the system language; the time
    // is shown in the local zone.
    return QLocale::c().toString(when.toLocalTime(), QStringLiteral("MMM-dd-yyyy h:mm AP"));
}

void ReportFrame::drawLabelValue(const QPoint& at, const QString& label, const QString& value)
{
    QFont font = ReportFonts::calibri(12);
    painter.setFont(font);
    painter.drawText(at, label);
    // The label is measured before the font turns bold, since it was painted in normal weight and
    // the value must start right at its end.
    const int labelWidth = QFontMetrics(font, dev).horizontalAdvance(label);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QPoint(at.x() + labelWidth, at.y()), value);
}
