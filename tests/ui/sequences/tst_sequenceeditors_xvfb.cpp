/*
 * Renders three editor dialogs and saves a PNG of each, using two passes through the same test
 * function. The outer pass clears old images, starts the function again through XvfbRun and then
 * checks the files left on disk. The inner pass prepares fonts and a database, shows each dialog
 * in turn, checks its header and writes the image. The two passes share only the paths from
 * screenshotPath() and the run's outcome.
 */
#include "database/DatabaseHandle.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/XvfbRun.h"
#include "ui/sequences/u_EditEvseSeqPopup.h"
#include "ui/sequences/u_EditTrennicSeq.h"
#include "ui/sequences/u_EditVorelSeq.h"
#include "ui/shell/FontSubstitutions.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath(const QString& editor)
{
    return TestScreenshots::path(QStringLiteral("%1.png").arg(editor));
}

// Entries serve as file names and as expected class names, so their order must match the dialogs
// array in the test.
const QStringList editors{QStringLiteral("u_EditVorelSeq"), QStringLiteral("u_EditTrennicSeq"),
                          QStringLiteral("u_EditEvseSeqPopup")};

} // namespace

// The three sequence editors on a real X server (Xvfb), each with the rows
// of a new sequence under the aligned header; one screenshot each.
class TestSequenceEditorsXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshotOfEachEditor()
    {
        if (!XvfbRun::isInner()) {
            // Without this removal, an image from an earlier run could satisfy the checks below.
            for (const QString& editor : editors)
                QFile::remove(screenshotPath(editor));
            // The string must stay equal to this slot's name, since it selects the function to run
            // again.
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshotOfEachEditor");
            // Tested before the comparison with Passed, so that a missing Xvfb skips the test
            // instead of failing it.
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            for (const QString& editor : editors) {
                const QImage shot(screenshotPath(editor));
                QVERIFY2(!shot.isNull(), qPrintable(editor));
                QVERIFY(shot.width() >= 600 && shot.height() >= 300);
            }
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FontSubstitutions::install();
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(folder));
        DatabaseHandle db(QDir(folder).filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        // QImage::save() does not create directories, so the target folder has to exist before the
        // loop.
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath(editors.first())).path()));

        KelmPreferences prefs;
        const std::unique_ptr<QDialog> dialogs[] = {
            std::make_unique<u_EditVorelSeq>(prefs, QString(), 1, nullptr),
            std::make_unique<u_EditTrennicSeq>(prefs, QString(), nullptr),
            std::make_unique<u_EditEvseSeqPopup>(prefs, QString(), nullptr)};
        for (int i = 0; i < editors.size(); ++i) {
            QDialog* dialog = dialogs[i].get();
            QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), editors.at(i));
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QTest::qWait(50);
            // The header's first column is as wide as the first row's number.
            auto* header = dialog->findChild<QGroupBox*>(QStringLiteral("grpLabels"))
                               ->findChild<QLabel*>(QStringLiteral("lblIndex"));
            QVERIFY(header->minimumWidth() > 0);
            // Equal minimum and maximum mean a fixed width; the check above rules out a minimum
            // left at zero.
            QCOMPARE(header->minimumWidth(), header->maximumWidth());
            QVERIFY(dialog->grab().toImage().save(screenshotPath(editors.at(i))));
            dialog->hide();
        }
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestSequenceEditorsXvfb)
#include "tst_sequenceeditors_xvfb.moc"
