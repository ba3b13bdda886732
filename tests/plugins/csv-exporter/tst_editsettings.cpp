#include "FakePrompts.h"
#include "plugins/csv-exporter/FileNamePlaceholders.h"
#include "plugins/csv-exporter/PasswordSeal.h"
#include "plugins/csv-exporter/PelloryPlugin.h"
#include "plugins/csv-exporter/u_EditSettings.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using pellory::ExporterSettings;

namespace {

template <typename T>
T* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

void typeInto(QWidget* dialog, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(dialog, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

class TestEditSettings : public QObject
{
    Q_OBJECT

private slots:
    void checks_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("sftp");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("remoteDir");
        QTest::addColumn<QString>("warning");
        const QString badChars = QStringLiteral("KELM: File Format invalid: Filename must NOT contain one of these "
                                                "invalid characters: \\ / : * ? \" &lt; &gt; |");
        QTest::newRow("default format") << "MTU-<DateTimeStamp>" << false << "" << "" << "" << "" << "";
        QTest::newRow("guid") << "<GUID>" << false << "" << "" << "" << "" << "";
        QTest::newRow("blanks between words") << "Meter tests <GUID>" << false << "" << "" << "" << "" << "";
        QTest::newRow("empty format") << "" << false << "" << "" << "" << ""
                                      << "KELM: File Format should not be empty";
        QTest::newRow("two unknown names")
            << "<Foo>_<DateTimeStamp>_<Bar>" << false << "" << "" << "" << ""
            << "KELM: File Format invalid: Unknown parameter(s): &lt;Foo&gt;, &lt;Bar&gt;.";
        QTest::newRow("lower-case placeholder") << "<guid>" << false << "" << "" << "" << ""
                                                << "KELM: File Format invalid: Unknown parameter(s): &lt;guid&gt;.";
        QTest::newRow("slash") << "a/b" << false << "" << "" << "" << "" << badChars;
        QTest::newRow("colon") << "a:b" << false << "" << "" << "" << "" << badChars;
        QTest::newRow("lone bracket") << "a<b" << false << "" << "" << "" << "" << badChars;
        QTest::newRow("empty brackets") << "<>" << false << "" << "" << "" << "" << badChars;
        QTest::newRow("sftp complete") << "x" << true << "files.example" << "u" << "p" << "in" << "";
        QTest::newRow("sftp query") << "x" << true << "files.example?a=1" << "u" << "p" << "" << "KELM: Invalid url";
        QTest::newRow("sftp no url") << "x" << true << "" << "u" << "p" << "" << "KELM: Invalid url";
        QTest::newRow("sftp blank user") << "x" << true << "h" << "   " << "p" << ""
                                         << "KELM: Username should not be empty!";
        QTest::newRow("sftp blank password") << "x" << true << "h" << "u" << "  " << ""
                                             << "KELM: Password should not be blank!";
        QTest::newRow("sftp folder with slash") << "x" << true << "h" << "u" << "p" << "a/b"
                                                << "KELM: Remote dir. is invalid!";
        QTest::newRow("sftp folder of blanks") << "x" << true << "h" << "u" << "p" << "   " << "";
        QTest::newRow("sftp off, fields empty") << "x" << false << "" << "" << "" << "" << "";
    }

    void checks()
    {
        QFETCH(QString, format);
        QFETCH(bool, sftp);
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, remoteDir);
        QFETCH(QString, warning);
        FakePrompts prompts;
        ExporterSettings record;
        record.sftp.enable = sftp;
        record.pushMethod = QStringLiteral("kept");
        u_EditSettings dialog(record, pellory::FileNamePlaceholders::table(), prompts);
        dialog.show();
        typeInto(&dialog, "txtFileFormat", format);
        typeInto(&dialog, "txtUrl", url);
        typeInto(&dialog, "txtUsername", user);
        typeInto(&dialog, "txtPassword", password);
        typeInto(&dialog, "txtRemoteDir", remoteDir);
        QTest::mouseClick(child<QPushButton>(&dialog, "btnSave"), Qt::LeftButton);
        QCOMPARE(prompts.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(dialog.result(), warning.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (warning.isEmpty()) {
            const ExporterSettings out = dialog.settings();
            QCOMPARE(out.fileFormat, format);
            QCOMPARE(out.sftp.uname, user);
            QCOMPARE(out.sftp.remoteDir, remoteDir);
            QCOMPARE(out.sftp.enable, sftp);
            QCOMPARE(out.pushMethod, QStringLiteral("kept"));
        }
    }

    void formFilledFromRecord()
    {
        FakePrompts prompts;
        ExporterSettings record;
        record.exportPath = QStringLiteral("/srv/out/");
        record.sftp.url = QStringLiteral("h");
        record.createCsvCopy = true;
        u_EditSettings dialog(record, pellory::FileNamePlaceholders::table(), prompts);
        dialog.show();
        QCOMPARE(child<QSpinBox>(&dialog, "spnPort")->value(), 0);
        QCOMPARE(child<QLineEdit>(&dialog, "txtExportPath")->text(), QStringLiteral("/srv/out/"));
        QVERIFY(child<QLineEdit>(&dialog, "txtExportPath")->isReadOnly());
        QVERIFY(child<QCheckBox>(&dialog, "chkCreateCSVCopy")->isChecked());
        QVERIFY(!child<QGroupBox>(&dialog, "grpSFTP")->isChecked());
        QVERIFY(!child<QPushButton>(&dialog, "btnTest")->isVisible());
        QCOMPARE(child<QLineEdit>(&dialog, "txtPassword")->echoMode(), QLineEdit::PasswordEchoOnEdit);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("VESK Export Settings"));
    }

    void placeholderLinks()
    {
        FakePrompts prompts;
        u_EditSettings dialog(ExporterSettings(), pellory::FileNamePlaceholders::table(), prompts);
        dialog.show();
        auto* list = child<QLabel>(&dialog, "lblFNParams");
        QCOMPARE(list->text(),
                 QStringLiteral("<p><span style=\" font-weight:600;\"><a href=\"DateTimeStamp\">&lt;DateTimeStamp&gt;"
                                "</a></span><br/><span style=\" font-size:10pt; color:#565656;\">Date and Time stamp "
                                "in the format YYYYMMDD_hhmmss</span></p>"
                                "<p><span style=\" font-weight:600;\"><a href=\"GUID\">&lt;GUID&gt;</a></span><br/>"
                                "<span style=\" font-size:10pt; color:#565656;\">System-generate uniuqe text</span>"
                                "</p>"));
        auto* format = child<QLineEdit>(&dialog, "txtFileFormat");
        QTest::keyClicks(format, QStringLiteral("A_xx_B"));
        format->setSelection(2, 2);
        emit list->linkActivated(QStringLiteral("GUID"));
        QCOMPARE(format->text(), QStringLiteral("A_<GUID>_B"));
    }

    void browse()
    {
        FakePrompts prompts;
        ExporterSettings record;
        record.exportPath = QStringLiteral("/old/");
        u_EditSettings dialog(record, pellory::FileNamePlaceholders::table(), prompts);
        dialog.show();
        auto* button = child<QPushButton>(&dialog, "btnBrowse");
        auto* path = child<QLineEdit>(&dialog, "txtExportPath");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(path->text(), QStringLiteral("/old/"));
        prompts.directoryAnswer = QStringLiteral("/srv/Exports");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(path->text(), QStringLiteral("/srv/Exports/"));
        QCOMPARE(prompts.directoryCaptions.value(0), QStringLiteral("Select Export Path"));
    }

    // The plug-in's settings action: the saved file holds the dialog's
    // record, the method from the SFTP tick, a sealed password and nothing
    // of the former settings.
    void settingsActionSaves()
    {
        QFile::remove(I_Pellory::settingsPath());
        FakePrompts prompts;
        PelloryPlugin plugin;
        plugin.setSealKey(QByteArray(32, 's'));
        plugin.setPrompts(&prompts);
        plugin.setSettings(QJsonObject{{"extra", 1}, {"sftp", QJsonObject{{"port", 2222}}}});
        plugin.defaultExportDir = QStringLiteral("/host/default/");
        bool filled = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<u_EditSettings*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(child<QLineEdit>(dialog, "txtExportPath")->text(), QStringLiteral("/host/default/"));
            QCOMPARE(child<QLineEdit>(dialog, "txtFileFormat")->text(), QStringLiteral("MTU-<DateTimeStamp>"));
            QCOMPARE(child<QSpinBox>(dialog, "spnPort")->value(), 2222);
            child<QGroupBox>(dialog, "grpSFTP")->setChecked(true);
            typeInto(dialog, "txtUrl", QStringLiteral("files.example"));
            typeInto(dialog, "txtUsername", QStringLiteral("meter"));
            typeInto(dialog, "txtPassword", QStringLiteral("Typed-Pw-9"));
            filled = true;
            QTest::mouseClick(child<QPushButton>(dialog, "btnSave"), Qt::LeftButton);
        });
        plugin.editSettings();
        QVERIFY(filled);
        QCOMPARE(prompts.informations, QStringList{QStringLiteral("KELM: Settings saved!")});
        QFile file(I_Pellory::settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains("Typed-Pw-9"));
        const QJsonObject saved = QJsonDocument::fromJson(bytes).object();
        QCOMPARE(saved.keys(), (QStringList{"csv", "pushMethod", "sftp"}));
        QCOMPARE(saved.value("pushMethod").toString(), QStringLiteral("sftp"));
        QCOMPARE(saved.value("csv").toObject().value("exportPath").toString(), QStringLiteral("/host/default/"));
        QCOMPARE(plugin.readRecord().sftp.password, QStringLiteral("Typed-Pw-9"));
    }

    // Without a key a typed password cannot be kept: the stored one stays,
    // and the user is told.
    void settingsActionWithoutAKeyKeepsTheStoredPassword()
    {
        QFile::remove(I_Pellory::settingsPath());
        FakePrompts prompts;
        PelloryPlugin plugin;
        plugin.setSealKey(QByteArray());
        plugin.setPrompts(&prompts);
        plugin.setSettings(QJsonObject{{"sftp", QJsonObject{{"password", "old-clear-pw"}}}});
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<u_EditSettings*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            child<QGroupBox>(dialog, "grpSFTP")->setChecked(true);
            typeInto(dialog, "txtUrl", QStringLiteral("files.example"));
            typeInto(dialog, "txtUsername", QStringLiteral("meter"));
            typeInto(dialog, "txtPassword", QStringLiteral("Typed-Pw-9"));
            QTest::mouseClick(child<QPushButton>(dialog, "btnSave"), Qt::LeftButton);
        });
        plugin.editSettings();
        QCOMPARE(plugin.settings().value("sftp").toObject().value("password").toString(),
                 QStringLiteral("old-clear-pw"));
        QCOMPARE(plugin.settings().value("sftp").toObject().value("uname").toString(), QStringLiteral("meter"));
        QVERIFY(prompts.warnings.join('|').contains(QStringLiteral("The new SFTP password was not saved")));
        QFile file(I_Pellory::settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("Typed-Pw-9"));
    }

    void settingsActionCancelChangesNothing()
    {
        QFile::remove(I_Pellory::settingsPath());
        FakePrompts prompts;
        PelloryPlugin plugin;
        plugin.setSealKey(QByteArray(32, 's'));
        plugin.setPrompts(&prompts);
        const QJsonObject before{{"extra", 1}};
        plugin.setSettings(before);
        QTimer::singleShot(0, this, [&] {
            auto* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            typeInto(dialog, "txtFileFormat", QStringLiteral("changed"));
            QTest::mouseClick(child<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
        });
        plugin.editSettings();
        QCOMPARE(plugin.settings(), before);
        QVERIFY(!QFile::exists(I_Pellory::settingsPath()));
        QVERIFY(prompts.informations.isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestEditSettings)
#include "tst_editsettings.moc"
