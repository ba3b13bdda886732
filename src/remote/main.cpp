/*
 * Calls prepare() before the QApplication exists, then hands run() the application and its event
 * loop as a callback.
 */
#include "remote/ui/RemoteStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    kelmremote::RemoteStartup::prepare();
    QApplication app(argc, argv);
    return kelmremote::RemoteStartup::run(app, [&app]() { return app.exec(); });
}
