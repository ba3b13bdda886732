#include "ui/shell/KelmworksProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    KelmworksProgram::prepareProcess();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kelmworks"));
    return KelmworksProgram::run(app);
}
