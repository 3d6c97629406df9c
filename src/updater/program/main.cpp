// 升级: started by the client from its own folder, without arguments, once it has downloaded a
// newer build into TEMP. Replaces the client with it and starts the client again.
#include "updater/updaterwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    updater::UpdaterWindow window(QCoreApplication::applicationDirPath(), &updater::startDetached, wire::Timing{});
    QObject::connect(&window, &updater::UpdaterWindow::finished, &app, [](int code) {
        QCoreApplication::exit(code);
    });
    window.show();
    return app.exec();
}
