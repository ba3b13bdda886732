/*
 * Drives the real preferences dialog with simulated mouse clicks and key presses and checks what
 * it shows, saves and asks. A typical test prepares preferences, opens the dialog, works its
 * controls by object name, presses btnDone or btnCancel and then reads the result, the preferences
 * and the files. Questions and messages go to a scripted prompt service, which supplies prepared
 * answers and records what was asked, so an answer must be queued before the click that needs it.
 * The last test reaches the dialog through the main window's menu action, where it runs modally
 * and has to be closed from a timer.
 */
#include "app/KelmPreferences_1_0_3.h"
#include "database/DatabaseHandle.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/shell/u_Preferences.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {
// Stops the whole test program when no child has both this name and this type, so callers can use
// the pointer without testing it.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// The dialog keeps its files in this same folder, which is how the tests can plant a logo or a
// database for it to find.
QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QStringList entries(QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list.append(combo->itemText(i));
    return list;
}

// Picks an entry with the keyboard, as a user does.
void choose(QComboBox* combo, const QString& text)
{
    // Starts at the first entry and steps down, so the dialog also reacts to the entries passed on
    // the way. The loop is bounded by the entry count, so a missing text ends in the failed
    // comparison and not in an endless loop.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), text);
}

void click(QWidget* dialog, const char* name)
{
    // A control on a hidden tab page cannot be clicked, so the page that contains it is brought
    // forward first. For a control outside the pages no tab matches and the current one stays.
    auto* tabs = child<QTabWidget>(dialog, "tabWidget");
    QWidget* target = child<QWidget>(dialog, name);
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->isAncestorOf(target))
            tabs->setCurrentIndex(i);
    }
    QVERIFY(target->isVisible());
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
}

// Replaces the content through key events, so the field signals its changes as it would for a
// user. The events go straight to the field, so its tab page need not be in front.
void typeInto(QWidget* dialog, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(dialog, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Presses a button of the preferences dialog once it runs modally.
void pressInModalDialog(const char* button)
{
    // A modal dialog blocks the caller until it closes, so the press has to come from inside its
    // event loop. The timer must be started before the dialog is opened, and it looks every 10 ms
    // until a visible preferences window turns up. The button name is kept as a bare pointer, so
    // it has to be a literal or otherwise outlive the timer.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, button] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<u_Preferences*>(w) && w->isVisible()) {
                // The timer is stopped before the click, so it cannot fire again while the click
                // is being handled. Deletion is deferred because this code runs inside the timer's
                // own signal.
                timer->stop();
                timer->deleteLater();
                QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
                return;
            }
        }
    });
    timer->start();
}

bool searchIconShown(QWidget* dialog, const char* name)
{
    // The search icon is the first action of the field, so this may be used only on fields that
    // have one.
    return child<QLineEdit>(dialog, name)->actions().value(0)->isVisible();
}
} // namespace

// Holds the dialog tests. Each run begins with an empty application folder, a new temporary folder
// and a new prompt service, so a test has to create any logo or database it needs itself.
class TestPreferencesDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedPromptService> prompts;

    KelmPreferences basePrefs() const
    {
        KelmPreferences p;
        // Keeps the export folder inside the temporary directory, as saving creates it. The
        // trailing slash matches the form in which the path is saved, so an unchanged save can
        // compare equal.
        p.exportPath = dir->filePath(QStringLiteral("reports/"));
        return p;
    }

    // Shows the dialog without running it modally, so the test keeps control and can press its
    // buttons. Returns null if the window does not appear, which callers test first.
    std::unique_ptr<u_Preferences> open(const KelmPreferences& p)
    {
        auto dialog = std::make_unique<u_Preferences>(p, nullptr);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return nullptr;
        return dialog;
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        prompts = std::make_unique<ScriptedPromptService>();
        // Logos, databases and settings folders from an earlier test would change what the dialog
        // shows at opening, so the whole folder is cleared and made again.
        QDir(appData()).removeRecursively();
        QVERIFY(QDir().mkpath(appData()));
    }

    void cleanup()
    {
        // Without this, the assignment in init would build the next service while the old one
        // still existed.
        prompts.reset();
    }

    void unchangedSaveKeepsEverything()
    {
        KelmPreferences p = basePrefs();
        // This language is not among those the dialog offers, so the test shows that saving does
        // not swap an unknown stored value for one from the list.
        p.currentLanguage = QStringLiteral("Klingon");
        p.nomSite = QStringLiteral("Yard");
        p.useRegistration = false;
        p.logoTransparency = 0.4;
        auto dialog = open(p);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Preferences"));
        // The folder was cleared in init and nothing has been saved yet, so opening the dialog
        // alone must have created it.
        QVERIFY(QFileInfo(QDir(appData()).filePath(QStringLiteral("config-files"))).isDir());
        auto* languages = child<QComboBox>(dialog.get(), "cmbLanguageSupport");
        // isHidden() is true for a widget that was hidden on purpose, while isVisible() would also
        // be false for one that merely sits on another tab page.
        QVERIFY(languages->isHidden());
        QStringList names = entries(languages);
        // Sorting leaves the order of the languages out of the test.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("English"), QStringLiteral("French"), QStringLiteral("Spanish")}));
        QCOMPARE(child<QLabel>(dialog.get(), "lblImage")->text(), QStringLiteral("No Image Selected"));
        QVERIFY(child<QDoubleSpinBox>(dialog.get(), "spnLogoTransp")->isHidden());

        click(dialog.get(), "btnDone");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(prompts->questions().size(), 0);
        const KelmPreferences saved = dialog->getPreferences();
        QCOMPARE(saved.currentLanguage, QStringLiteral("Klingon"));
        QCOMPARE(saved.logoTransparency, 1.0); // no custom logo
        // The opacity is the one value expected to change, from 0.4 to 1.0. Adjusting it here
        // allows one comparison of the whole object to cover everything else, including the
        // registration flag switched off above.
        p.logoTransparency = 1.0;
        QVERIFY(saved == p);
        QVERIFY(QFileInfo(p.exportPath).isDir());
    }

    void refusedSaveWarnsAndStaysOpen_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        // The shared folder is tested before the export folder is made, and the label checks come
        // after it, hence false in the first row and true in the others.
        QTest::addColumn<bool>("exportFolderMade");
        QTest::newRow("shared folder missing")
            << "txtNetworkSharedDBLocation" << "/no/such/folder"
            << "The new Network Database File path that was provided does not exist" << false;
        QTest::newRow("site label wider than Station")
            << "txtNomSite" << "Substation" << "Nomenclature values are too long" << true;
        QTest::newRow("empty label") << "txtNomLocationCode" << "  " << "Nomenclature values can not be Empty" << true;
        // "Meter SN" is already the default label of another field, so this row makes two labels
        // equal.
        QTest::newRow("same labels") << "txtNomCommSerial" << "Meter SN" << "Nomenclature values are not unique" << true;
    }

    void refusedSaveWarnsAndStaysOpen()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        QFETCH(bool, exportFolderMade);
        const KelmPreferences p = basePrefs();
        auto dialog = open(p);
        QVERIFY(dialog);
        // Clicking first brings the right tab page forward and checks that the field can be seen
        // before anything is typed.
        click(dialog.get(), field.toLatin1().constData());
        typeInto(dialog.get(), field.toLatin1().constData(), text);

        click(dialog.get(), "btnDone");
        // Rejected is also the value a dialog has before it finishes, so the visibility test below
        // is what proves that it stayed open.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(dialog->isVisible());
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions()[0].kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts->questions()[0].title, QStringLiteral("Failed to save user preferences"));
        QCOMPARE(prompts->questions()[0].text, warning);
        QCOMPARE(QFileInfo(p.exportPath).isDir(), exportFolderMade);
        // After a refusal the dialog still returns the preferences it was opened with, while the
        // field keeps the typed text, blanks included, for the user to correct.
        QVERIFY(dialog->getPreferences() == p);
        QCOMPARE(child<QLineEdit>(dialog.get(), field.toLatin1().constData())->text(), text);
    }

    // The error label follows the typing and needs no save: it appears once the text is too wide
    // and is emptied when a shorter one fits again.
    void nomenclatureWidthErrorComesAndGoes()
    {
        auto dialog = open(basePrefs());
        QVERIFY(dialog);
        auto* error = child<QLabel>(dialog.get(), "ErrorLabelSite");
        QCOMPARE(error->text(), QString());
        typeInto(dialog.get(), "txtNomSite", QStringLiteral("Stations and more"));
        QCOMPARE(error->text(), QStringLiteral("Error: Text is too long"));
        typeInto(dialog.get(), "txtNomSite", QStringLiteral("Stat"));
        QCOMPARE(error->text(), QString());

        // A stored label that is too wide shows its error at opening.
        KelmPreferences wide = basePrefs();
        wide.nomLocID = QStringLiteral("Location identifier");
        auto second = open(wide);
        QVERIFY(second);
        QCOMPARE(child<QLabel>(second.get(), "ErrorLabelSiteName")->text(), QStringLiteral("Error: Text is too long"));
    }

    void phaseColoursAndRowsPerPage()
    {
        // Orange is not offered: phase B opens on Red, which phase A holds too.
        KelmPreferences p = basePrefs();
        // The stored number has no entry in the list, so the box falls back to Red. That clashes
        // with phase A, and saving is refused until another colour is picked.
        p.phaseBColor = 5;
        auto dialog = open(p);
        QVERIFY(dialog);
        QCOMPARE(child<QComboBox>(dialog.get(), "cmbColorPhaseB")->currentText(), QStringLiteral("Red"));
        click(dialog.get(), "btnDone");
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Colors should be unique across phases")});
        choose(child<QComboBox>(dialog.get(), "cmbColorPhaseB"), QStringLiteral("Purple"));
        click(dialog.get(), "btnDone");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The preferences receive the colour's number, 7 for Purple, and not its name.
        QCOMPARE(dialog->getPreferences().phaseBColor, 7);

        // Stored preferences that fail validation: the rows-per-page check
        // complains while the dialog is built.
        prompts->clear();
        p.maxNumOfRecordsPerPage = 30;
        p.phaseBColor = 0;
        // Constructed but never shown, so the recorded question must come from the constructor.
        // The odd value of 30 is still returned unchanged.
        u_Preferences invalid(p, nullptr);
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions()[0].title, QStringLiteral("Internal Error"));
        QCOMPARE(invalid.getPreferences().maxNumOfRecordsPerPage, 30);
    }

    // Follows one dialog through changes of view, search basis and field order, then saves. The
    // steps depend on each other, since the lists of later fields are built from the choices made
    // before.
    void fieldOrderView()
    {
        KelmPreferences p = basePrefs();
        p.meterWidgetsOrder = QStringList{QStringLiteral("Meter SN"), QStringLiteral("Comm Serial"),
                                          QStringLiteral("Utility Serial")};
        p.nomMeterSN = QStringLiteral("Badge");
        p.vrMtrViewType = 0;
        p.mtrSearchBasis = 0;
        auto dialog = open(p);
        QVERIFY(dialog);
        QWidget* d = dialog.get();
        auto* field1 = child<QComboBox>(d, "cmbMtrField1");
        auto* field2 = child<QComboBox>(d, "cmbMtrField2");
        auto* field3 = child<QComboBox>(d, "cmbMtrField3");
        auto* basis = child<QComboBox>(d, "cmbMtrSearchBasis");
        auto* stack = child<QStackedWidget>(d, "stkMeterInfoView");
        // The first box offers all three fields, the second leaves out the first choice and the
        // third has just the one that remains.
        QCOMPARE(entries(field1), (QStringList{QStringLiteral("Badge"), QStringLiteral("Comm Serial"),
                                               QStringLiteral("Utility Serial")}));
        QCOMPARE(entries(field2), (QStringList{QStringLiteral("Comm Serial"), QStringLiteral("Utility Serial")}));
        QCOMPARE(entries(field3), QStringList{QStringLiteral("Utility Serial")});
        // The basis list keeps the default names in its own fixed order, so neither the "Badge"
        // label nor the field order affects it.
        QCOMPARE(entries(basis), (QStringList{QStringLiteral("Meter SN"), QStringLiteral("Utility Serial"),
                                              QStringLiteral("Comm Serial")}));
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pgMinimalView"));
        QCOMPARE(child<QLabel>(d, "lblMSN")->text(), QStringLiteral("Badge:"));
        QVERIFY(searchIconShown(d, "txtMSN"));

        click(d, "radCompleView");
        // The complete view has its own labels and fields, which is why the names checked from
        // here on differ from those of the minimal view.
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pgCompleteView"));
        // The relabelled row no longer begins with the basis text.
        QCOMPARE(child<QLabel>(d, "lblSN1")->text(), QStringLiteral("Badge:"));
        QVERIFY(!searchIconShown(d, "txtSN1"));
        choose(basis, QStringLiteral("Utility Serial"));
        // The icon sits in the row whose label matches the basis. Utility Serial is still the
        // third field, so it belongs in the third row.
        QVERIFY(searchIconShown(d, "txtSN3"));
        QVERIFY(!searchIconShown(d, "txtSN2"));

        choose(field1, QStringLiteral("Utility Serial"));
        QCOMPARE(entries(field2), (QStringList{QStringLiteral("Badge"), QStringLiteral("Comm Serial")}));
        // Taking Utility Serial first leaves Badge and Comm Serial. The second box moves to the
        // first of these, Badge, so Comm Serial is left for the third.
        QCOMPARE(entries(field3), QStringList{QStringLiteral("Comm Serial")});
        choose(field2, QStringLiteral("Comm Serial"));
        QCOMPARE(entries(field3), QStringList{QStringLiteral("Badge")});
        QCOMPARE(child<QLabel>(d, "lblSN1")->text(), QStringLiteral("Utility Serial:"));
        // Utility Serial is now the first field, so the icon has moved up with its row although
        // the basis itself was not touched.
        QVERIFY(searchIconShown(d, "txtSN1"));

        // "Use top Meter SN" follows the first field.
        click(d, "chkUseTopMtrSN");
        // While the option is on, the basis box is locked and only displays what the first field
        // dictates.
        QVERIFY(!basis->isEnabled());
        QCOMPARE(basis->currentText(), QStringLiteral("Utility Serial"));
        choose(field1, QStringLiteral("Comm Serial"));
        QCOMPARE(basis->currentText(), QStringLiteral("Comm Serial"));
        QCOMPARE(entries(field2), (QStringList{QStringLiteral("Badge"), QStringLiteral("Utility Serial")}));

        click(d, "btnDone");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        const KelmPreferences saved = dialog->getPreferences();
        // The order is saved under default names, so "Badge" is written as "Meter SN". It is
        // second because the second box again fell back to the first entry left.
        QCOMPARE(saved.meterWidgetsOrder, (QStringList{QStringLiteral("Comm Serial"), QStringLiteral("Meter SN"),
                                                       QStringLiteral("Utility Serial")}));
        // Saved as 3, for following the first field, and not as 2, the number of the Comm Serial
        // it currently shows.
        QCOMPARE(saved.mtrSearchBasis, 3);
        QCOMPARE(saved.vrMtrViewType, 1);
    }

    // A stored 3 takes its text from the first field, which is Utility Serial in this test, and
    // ticks the option. The unknown 9 falls back to the first basis entry and leaves the option
    // off.
    void searchBasisAtOpening_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("top");
        QTest::newRow("comm") << 2 << "Comm Serial" << false;
        QTest::newRow("top, first field is utility") << 3 << "Utility Serial" << true;
        QTest::newRow("outside the table") << 9 << "Meter SN" << false;
    }

    void searchBasisAtOpening()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(bool, top);
        KelmPreferences p = basePrefs();
        p.meterWidgetsOrder = QStringList{QStringLiteral("Utility Serial"), QStringLiteral("Meter SN"),
                                          QStringLiteral("Comm Serial")};
        p.mtrSearchBasis = stored;
        p.vrMtrViewType = 1;
        auto dialog = open(p);
        QVERIFY(dialog);
        auto* basis = child<QComboBox>(dialog.get(), "cmbMtrSearchBasis");
        QCOMPARE(basis->currentText(), shown);
        // The box can be changed exactly when the top option is off.
        QCOMPARE(basis->isEnabled(), !top);
        QCOMPARE(child<QCheckBox>(dialog.get(), "chkUseTopMtrSN")->isChecked(), top);
    }

    // Opens the dialog twice with a logo already stored: first to remove it and cancel, then to
    // replace it and save.
    void customLogo()
    {
        const QString stored = QDir(appData()).filePath(QStringLiteral("config-files/user-report-logo.png"));
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString chosen = dir->filePath(QStringLiteral("Company.JPEG"));
        QVERIFY(picture.save(chosen, "JPEG"));
        QVERIFY(QDir().mkpath(QFileInfo(stored).path()));
        // Written straight to the place where the dialog looks for a stored logo, so the dialog
        // opens as if one had been saved earlier.
        QVERIFY(picture.save(stored, "PNG"));

        KelmPreferences p = basePrefs();
        p.logoOptions = 2;
        p.logoTransparency = 0.37;
        auto dialog = open(p);
        QVERIFY(dialog);
        QWidget* d = dialog.get();
        // The stored picture is 20 pixels high, so a height of 100 shows that the preview is
        // scaled to its area.
        QCOMPARE(child<QLabel>(d, "lblImage")->pixmap(Qt::ReturnByValue).height(), 100);
        QVERIFY(!child<QComboBox>(d, "cmbNumLogo")->isHidden());
        QVERIFY(child<QDoubleSpinBox>(d, "spnLogoTransp")->isHidden()); // plain position

        // Remove, then cancel: the stored file stays.
        click(d, "btnRemoveCustomLogo");
        QVERIFY(child<QComboBox>(d, "cmbNumLogo")->isHidden());
        click(d, "btnCancel");
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // Removing a logo changes just the display until the preferences are saved, so cancelling
        // must leave the file in place.
        QVERIFY(QFileInfo::exists(stored));

        dialog = open(p);
        QVERIFY(dialog);
        // The assignment above destroyed the first dialog, so the plain pointer has to be fetched
        // again before use.
        d = dialog.get();
        // The chosen path is queued as the answer to the file question that the next click raises.
        prompts->scriptValue(chosen);
        click(d, "btnBrowseLogo");
        QCOMPARE(prompts->questions().last().title, QStringLiteral("Select Company Logo image file"));
        choose(child<QComboBox>(d, "cmbNumLogo"), QStringLiteral("Logo Watermark Top Left"));
        auto* transparency = child<QDoubleSpinBox>(d, "spnLogoTransp");
        QVERIFY(!transparency->isHidden());
        // The stored opacity 0.37 means 63 percent transparency, which is lowered to the next
        // multiple of 5, so 60 is shown.
        QCOMPARE(transparency->value(), 60.0);
        click(d, "btnDone");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->getPreferences().logoOptions, 1u);
        // What is saved is the value shown, (100 - 60) / 100 = 0.4, and not the 0.37 the dialog
        // was opened with.
        QCOMPARE(dialog->getPreferences().logoTransparency, 0.4);
        // The new picture is stored as .jpg and the earlier .png is gone, so one logo file
        // remains.
        QCOMPARE(QDir(QFileInfo(stored).path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("user-report-logo.jpg")});
    }

    // Presses the backup button three times: without a database, with the folder choice cancelled,
    // and with all in place.
    void backupButton()
    {
        const QString folder = dir->filePath(QStringLiteral("safe"));
        QVERIFY(QDir().mkpath(folder));
        auto dialog = open(basePrefs());
        QVERIFY(dialog);

        // No local database yet.
        prompts->scriptValue(folder);
        click(dialog.get(), "btnDBackup");
        // The message can arrive some time after the click returns, so the test keeps processing
        // events until both the folder question and the message have been recorded.
        QTRY_COMPARE(prompts->questions().size(), 2);
        QCOMPARE(prompts->questions()[0].kind, PromptQuestion::Kind::Folder);
        QCOMPARE(prompts->questions()[0].title, QStringLiteral("DB Backup Location"));
        QCOMPARE(prompts->questions()[0].directory, QDir(appData()).filePath(QStringLiteral("Archives/")));
        QCOMPARE(prompts->questions()[1].title, QStringLiteral("Preferences"));
        QCOMPARE(prompts->questions()[1].text, QStringLiteral("Could not find DB file in '")
                                                   + QDir(appData()).filePath(QStringLiteral("kelm.db"))
                                                   + QStringLiteral("'. Aborting operation"));

        const QString local = QDir(appData()).filePath(QStringLiteral("kelm.db"));
        {
            // The inner block closes the empty file before SQLite opens it to create the table.
            QFile file(local);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(DatabaseHandle(local).querySqlite3(QStringLiteral("CREATE TABLE t (n INTEGER)"), nullptr).errorCode, 0);

        // Cancelled choice: nothing more.
        prompts->clear();
        prompts->scriptNo();
        click(dialog.get(), "btnDBackup");
        QTRY_COMPARE(prompts->questions().size(), 1);
        // Allows a little more time after the question, so that a message that wrongly came late
        // would still be counted.
        QTest::qWait(20);
        QCOMPARE(prompts->questions().size(), 1);

        prompts->clear();
        prompts->scriptValue(folder);
        click(dialog.get(), "btnDBackup");
        QTRY_COMPARE(prompts->questions().size(), 2);
        QCOMPARE(prompts->questions()[1].kind, PromptQuestion::Kind::Message);
        QCOMPARE(prompts->questions()[1].text,
                 QStringLiteral("Database successfully backed up to\n'") + folder + QStringLiteral("'"));
        const QStringList files = QDir(folder).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        // The name contains the current time, so just its fixed beginning and ending can be
        // tested.
        QVERIFY(files[0].startsWith(QLatin1String("kelm_backup_")) && files[0].endsWith(QLatin1String(".db")));
        // Opening the copy and finding the table shows that real content was copied and not just a
        // file created.
        QVERIFY(DatabaseHandle(QDir(folder).filePath(files[0]), true).getTableNames().contains(QStringLiteral("t")));
        QVERIFY(dialog->isVisible());
    }

    void preferencesActionOfTheMainWindow()
    {
        u_MainWindow window;
        // Forgets whatever was recorded while the window was built, so the counts below belong to
        // the action alone.
        prompts->clear();
        QVector<KelmPreferences> sent;
        eLambda reply;
        // Stands in for the receiver of the new preferences: it keeps what was sent and the
        // callback, so the test can decide later how the save turned out.
        connect(&window, &u_MainWindow::setNewPreferences, this, [&](KelmPreferences p, eLambda callback) {
            sent.append(p);
            reply = callback;
        });
        QAction* action = window.findChild<QAction*>(QStringLiteral("actPreferences"));
        QVERIFY(action && action->isEnabled());

        // Armed before the trigger, because trigger() does not return until the modal dialog is
        // closed. Cancelling must send nothing.
        pressInModalDialog("btnCancel");
        action->trigger();
        QCOMPARE(sent.size(), 0);

        pressInModalDialog("btnDone");
        action->trigger();
        QCOMPARE(sent.size(), 1);
        // Nothing was edited, so the preferences sent equal those the window already holds.
        QVERIFY(sent[0] == window.getPreferences());
        QCOMPARE(prompts->questions().size(), 0);

        // Success is silent. The callback is then called a second time with an error, which must
        // produce one message showing the text without its code.
        reply(ErrorCodeString());
        QCOMPARE(prompts->questions().size(), 0);
        reply(ErrorCodeString(10004, QStringLiteral("Disk full")));
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions()[0].title, QStringLiteral("Failed to save preferences"));
        QCOMPARE(prompts->questions()[0].text, QStringLiteral("Disk full"));
    }
};

// The dialog and the main window are widgets, which need a QApplication rather than a
// QGuiApplication.
KELM_TEST_MAIN_IMPL(QApplication, TestPreferencesDialog)
#include "tst_preferences_dialog.moc"
