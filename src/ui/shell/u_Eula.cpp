/*
 * Loads the licence text from a file line by line into the form's text box while the dialog is
 * constructed.
 */
#include "ui/shell/u_Eula.h"

#include "ui/shell/MenuResources.h"

#include "ui_u_Eula.h"

#include <QFile>
#include <QTextCursor>

u_Eula::u_Eula(QWidget* parent)
    : QDialog(parent),
      ui(new Ui::u_Eula)
{
    MenuResources::init();
    ui->setupUi(this);

    QFile file(resourcePath());
    // The dialog still opens when the file cannot be read, just without the text loaded below.
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Drops everything from the first zero byte of the line, line ending included.
        const int nul = line.indexOf('\0');
        if (nul >= 0)
            line.truncate(nul);
        // appendPlainText starts a paragraph of its own.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        ui->txtEula->appendPlainText(QString::fromUtf8(line));
    }
    file.close();
    // Shows the licence from its beginning.
    ui->txtEula->moveCursor(QTextCursor::Start);
}

u_Eula::~u_Eula()
{
    delete ui;
}
