#include "database/DatabaseHandle.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/XvfbRun.h"
#include "ui/devices/u_SeqTestItem.h"
#include "ui/sequences/u_EditOmbrel3Seq.h"
#include "ui/sequences/u_EditQuibexSeq.h"
#include "ui/shell/FontSubstitutions.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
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

const QStringList editors{QStringLiteral("u_EditQuibexSeq"), QStringLiteral("u_EditOmbrel3Seq")};

} // namespace

// The Quibex and Ombrel3 sequence editors on a real X server (Xvfb): each
// opens on its new sequence, its column headings line up with the first
// row, and a screenshot is left.
class TestQuibexOmbrel3SeqXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshotOfEachEditor()
    {
        if (!XvfbRun::isInner()) {
            for (const QString& editor : editors)
                QFile::remove(screenshotPath(editor));
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshotOfEachEditor");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            for (const QString& editor : editors) {
                const QImage shot(screenshotPath(editor));
                QVERIFY2(!shot.isNull(), qPrintable(editor));
                QVERIFY(shot.width() >= 600 && shot.height() >= 200);
            }
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FontSubstitutions::install();
        const QString dbPath =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db"));
        QVERIFY(QDir().mkpath(QFileInfo(dbPath).path()));
        QCOMPARE(DatabaseHandle(dbPath).initDatabase().errorCode, 0);
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath(editors.first())).path()));

        for (const QString& name : editors) {
            std::unique_ptr<QDialog> editor;
            if (name == editors.first())
                editor = std::make_unique<u_EditQuibexSeq>(KelmPreferences(), QString(), nullptr);
            else
                editor = std::make_unique<u_EditOmbrel3Seq>(KelmPreferences(), QString(), nullptr);
            editor->show();
            QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
            QTest::qWait(50);
            const QList<u_SeqTestItem*> rows = editor->findChildren<u_SeqTestItem*>();
            QVERIFY(!rows.isEmpty());
            u_SeqTestItem* first = nullptr;
            for (u_SeqTestItem* row : rows) {
                if (row->getTestSetup().testIndex == 0)
                    first = row;
            }
            QVERIFY(first);
            const QMap<QString, int> sizes = first->getWidgetElemDimensions();
            for (const QString& column : {QStringLiteral("index"), QStringLiteral("tag"), QStringLiteral("description")}) {
                const QString label = QStringLiteral("lbl") + column.at(0).toUpper() + column.mid(1);
                auto* heading = editor->findChild<QLabel*>(label);
                QVERIFY2(heading, qPrintable(label));
                QVERIFY(sizes.value(column) > 0);
                QCOMPARE(heading->width(), sizes.value(column));
            }
            QVERIFY(editor->grab().toImage().save(screenshotPath(name)));
        }
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestQuibexOmbrel3SeqXvfb)
#include "tst_quibexombrel3seq_xvfb.moc"
