#include "plugins/csv-exporter/PelloryDialogPrompts.h"
#include "plugins/csv-exporter/PelloryPlugin.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Runs `step` with the message box once one shows, from the box's own loop.
void whenBoxShows(const std::function<void(QMessageBox*)>& step)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, step]() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible()) {
                poll->deleteLater();
                step(box);
                return;
            }
        }
    });
    poll->start(10);
}

bool anyBoxShown()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            return true;
    }
    return false;
}

} // namespace

class TestDialogPrompts : public QObject
{
    Q_OBJECT

private slots:
    // The key-store note of an export comes over the window the export
    // starts from, modal to it, and is answered before the export goes on:
    // it can neither drop behind that window nor outlive it.
    void noticeIsAnsweredOverTheWindowInFront()
    {
        QWidget exportWindow;
        exportWindow.resize(400, 300);
        exportWindow.show();
        QApplication::setActiveWindow(&exportWindow);
        QVERIFY(QTest::qWaitForWindowActive(&exportWindow));

        QWidget* owner = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        QString shown;
        bool answered = false;
        whenBoxShows([&](QMessageBox* box) {
            owner = box->parentWidget();
            modality = box->windowModality();
            shown = box->windowTitle() + QStringLiteral(": ") + box->text();
            answered = true;
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        pellory::PelloryDialogPrompts prompts;
        prompts.notice(QStringLiteral("KELM"), PelloryPlugin::keyStoreNote());
        QVERIFY(answered);
        QCOMPARE(owner, &exportWindow);
        QCOMPARE(modality, Qt::WindowModal);
        QCOMPARE(shown, QStringLiteral("KELM: The SFTP password is sealed with a key kept in the desktop key ring, "
                                       "or in a private file when there is none."));
        QVERIFY(!anyBoxShown());
    }

    // The window closing while the note is open takes the note with it.
    void noticeGoesWithItsWindow()
    {
        auto* exportWindow = new QWidget;
        exportWindow->resize(400, 300);
        exportWindow->show();
        QApplication::setActiveWindow(exportWindow);
        QVERIFY(QTest::qWaitForWindowActive(exportWindow));

        QPointer<QMessageBox> seen;
        bool appeared = false;
        whenBoxShows([&](QMessageBox* box) {
            appeared = box->parentWidget() == exportWindow;
            seen = box;
            delete exportWindow;
        });
        pellory::PelloryDialogPrompts prompts;
        prompts.notice(QStringLiteral("KELM"), PelloryPlugin::keyStoreNote());
        QVERIFY(appeared);
        QVERIFY(!seen);
        QVERIFY(!anyBoxShown());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDialogPrompts)
#include "tst_dialogprompts.moc"
