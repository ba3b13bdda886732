#include "ui/devices/u_AdvancedConsole.h"

#include "import/dialogs/u_HlnDefileUpdate.h"
#include "ui/database/PageFileAccess.h"
#include "ui/devices/ConsoleDataGenerator.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_AdvancedConsole.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

u_AdvancedConsole::u_AdvancedConsole(KelmPreferences_1_0_3 preferences, QWidget* parent)
    : Iu_Popup(preferences, parent)
    , ui(new Ui::u_AdvancedConsole)
    , appVersion(programVersion())
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    ui->txtConsole->installEventFilter(this);
    files = new PageFileAccess(db.getDbPath(), QString(), nullptr, this);
    files->sayWaitsIn(ui->lblDbWait);
}

u_AdvancedConsole::~u_AdvancedConsole()
{
    delete ui;
}

bool u_AdvancedConsole::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !qobject_cast<QTextEdit*>(watched))
        return Iu_Popup::eventFilter(watched, event);

    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (runCommandLine())
            return true;
        return Iu_Popup::eventFilter(watched, event);
    case Qt::Key_Backspace: {
        // The line break in front of an empty command line stays.
        const QString text = ui->txtConsole->toPlainText();
        if (!text.isEmpty() && text.endsWith(QLatin1Char('\n')))
            return true;
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return Iu_Popup::eventFilter(watched, event);
    default:
        break;
    }
    // Only the last line can be edited.
    if (isCursorAboveLastLine())
        return true;
    return Iu_Popup::eventFilter(watched, event);
}

bool u_AdvancedConsole::isCursorAboveLastLine()
{
    const QString text = ui->txtConsole->toPlainText();
    return text.indexOf(QLatin1Char('\n'), ui->txtConsole->textCursor().position()) != -1;
}

bool u_AdvancedConsole::runCommandLine()
{
    const QString text = ui->txtConsole->toPlainText();
    const QString line = text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1);
    if (isCursorAboveLastLine())
        return true;

    const QString word = line.left(line.indexOf(QLatin1Char(' ')));
    const QString command = word.toLower();
    if (command == QLatin1String("clear")) {
        ui->txtConsole->clear();
    } else if (command == QLatin1String("logs")) {
        runLogsCommand(line);
    } else if (command == QLatin1String("versions")) {
        showVersions();
    } else if (command == QLatin1String("generate")) {
        if (QChar(QLatin1Char(appVersion.letter)).toLower() == QLatin1Char('r'))
            print(word + QStringLiteral(" cannot be done in release version of the app"));
        else
            runGenerateCommand(line);
    } else if (command == QLatin1String("hlnupdate")) {
        u_HlnDefileUpdate dialog(prefs, this);
        dialog.exec();
    } else {
        print(word + QStringLiteral(" is not a valid command"));
    }
    return false;
}

void u_AdvancedConsole::runLogsCommand(QString line)
{
    const QStringList parts = line.toLower().remove(QStringLiteral("logs ")).split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() != 2) {
        print(tr("The correct  syntax is: logs [masterSerialNumber] [localFilePath]"));
        return;
    }
    const QString serial = parts.at(0);
    const QString path = parts.at(1);
    QString message;
    if (!checkLocalFilePath(serial, path, message))
        print(message);
    print(tr("executing logs command..."));
    emit executeLogsCommand(serial, path);
}

void u_AdvancedConsole::runDatabaseCommand(QString line)
{
    const QStringList parts =
        line.toLower().remove(QStringLiteral("database ")).split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() != 2) {
        print(QStringLiteral("The correct syntax is: database [masterSerialNumber] [localFilePath]"));
        return;
    }
    const QString serial = parts.at(0);
    const QString path = parts.at(1);
    QString message;
    if (!checkLocalFilePath(serial, path, message))
        print(message);
    print(tr("executing database command..."));
    emit executeDatabaseCommand(serial, path);
}

bool u_AdvancedConsole::checkLocalFilePath(QString masterSerialNum, QString localFilePath, QString& message)
{
    Q_UNUSED(masterSerialNum);
    const QFileInfo info(localFilePath);
    if (!info.exists()) {
        message = QStringLiteral("The specified localFilePath does not exists");
        return false;
    }
    if (!info.isDir()) {
        message = QStringLiteral("The specified localFilePath is not a directory");
        return false;
    }
    return true;
}

void u_AdvancedConsole::showVersions()
{
    print(QStringLiteral("Trennic: %1").arg(trennicVersion().toString()));
    print(QStringLiteral("Dallix: %1").arg(dallixVersion().toString()));
}

void u_AdvancedConsole::commandResult(QString command, ErrorCodeString err)
{
    if (err.errorCode == 0)
        print(command + tr(" done."));
    else
        print(tr("Failed in executing ") + command + tr(" command: ") + err.errorString);
}

void u_AdvancedConsole::runGenerateCommand(QString line)
{
    QString item;
    int amount = 0;
    const QStringList refused = ConsoleDataGenerator::parse(line, &item, &amount);
    if (!refused.isEmpty()) {
        for (const QString& answer : refused)
            print(answer);
        return;
    }
    // Off the window's thread; a set that met another program's lock was
    // undone whole and is made again once the file is free.
    files->write([item, amount](DatabaseHandle& handle) { return ConsoleDataGenerator(handle).generate(item, amount); },
                 [this](const ErrorCodeString& generated) {
                     printAboveCommandLine(ConsoleDataGenerator::answer(generated));
                 });
}

void u_AdvancedConsole::printAboveCommandLine(const QStringList& lines)
{
    QTextCursor cursor(ui->txtConsole->document()->lastBlock());
    cursor.movePosition(QTextCursor::StartOfBlock);
    for (const QString& line : lines)
        cursor.insertText(line + QLatin1Char('\n'));
}

void u_AdvancedConsole::print(const QString& line)
{
    ui->txtConsole->append(line);
}
