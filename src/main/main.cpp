#include "ui/database/u_TagManagement.h"
#include "ui/shell/KelmworksProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    KelmworksProgram::prepareProcess();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kelmworks"));
    u_TagManagement::registerWithMainWindow();
    return KelmworksProgram::run(app);
}
