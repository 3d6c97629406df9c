// docserver [--port N] [--data DIR] [--review-mode 一级审核|二级审核] [--update-build B --update-program FILE]
// The document-server double as a program, for a person trying the client on this machine.
#include "docserver/command.h"
#include "docserver/demodata.h"
#include "docserver/servercore.h"
#include "docserver/serverstate.h"
#include "docserver/updatefile.h"
#include "wire/gbk.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("docserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Document-server double on 127.0.0.1, with demo data."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on."),
                                        QStringLiteral("N"), QStringLiteral("18981"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Folder for the stored files."),
                                        QStringLiteral("DIR"), QDir::temp().filePath(QStringLiteral("docserver-data")));
    const QCommandLineOption modeOption(QStringLiteral("review-mode"), QStringLiteral("一级审核 or 二级审核."),
                                        QStringLiteral("MODE"), QString::fromUtf8("二级审核"));
    const QCommandLineOption buildOption(QStringLiteral("update-build"),
                                         QStringLiteral("Build number of the update to push to older clients."),
                                         QStringLiteral("B"));
    const QCommandLineOption programOption(QStringLiteral("update-program"),
                                           QStringLiteral("The new client program pushed as the update."),
                                           QStringLiteral("FILE"));
    parser.addOptions({portOption, dataOption, modeOption, buildOption, programOption});
    // process itself prints the help text or an unknown-option error and exits the program.
    parser.process(app);

    QTextStream err(stderr);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // toUInt fails on text such as "80a" and gives 0 for "0". A bad port, a zero port and a value
    // above 65535, which quint16 could not hold, all end with status 2.
    if (!portOk || port == 0 || port > 65535) {
        err << "docserver: bad port " << parser.value(portOption) << Qt::endl;
        return 2;
    }
    // A relative folder is resolved against the current directory here, so dataDir is always
    // absolute.
    const QString dataDir = QDir(parser.value(dataOption)).absolutePath();
    if (!QDir().mkpath(dataDir)) {
        err << "docserver: cannot create " << dataDir << Qt::endl;
        return 2;
    }

    docserver::ServerState state;
    state.store.dataDir = dataDir;
    docserver::seedDemoData(state.store);
    // This is set after seeding, because seedDemoData writes its own review mode; the option's
    // text is used as given.
    state.store.reviewMode = wire::toGbk(parser.value(modeOption));
    // Either option alone enters this branch. Without --update-build, toInt fails on the empty
    // text and the program stops with status 2.
    if (parser.isSet(buildOption) || parser.isSet(programOption)) {
        const QString update = dataDir + QStringLiteral("/update/") + QString::fromUtf8("客户端.TMP");
        bool buildOk = false;
        state.store.updateBuild = parser.value(buildOption).toInt(&buildOk);
        if (!buildOk || !docserver::compressFile(parser.value(programOption), update)) {
            err << "docserver: cannot offer the update " << parser.value(programOption) << Qt::endl;
            return 2;
        }
        state.store.updateFile = update;
    }

    // The core is given the full command table, and it listens only on the loopback address.
    docserver::ServerCore core(state, docserver::defaultCommands());
    // A failed listen returns 1, kept apart from the status 2 given for bad options.
    if (!core.listen(QHostAddress::LocalHost, quint16(port))) {
        err << "docserver: cannot listen on 127.0.0.1:" << port << ": " << core.errorString() << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "docserver listening on 127.0.0.1:" << core.port() << ", data in " << dataDir
                        << Qt::endl;
    // The event loop runs until the application quits, and its exit code becomes the program's.
    return app.exec();
}
