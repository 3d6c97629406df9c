// The `docserver` program as a person starts it: one line when listening, then the protocol.
#include "frameclient.h"
#include "wire/gbk.h"

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using wire::gbk;

namespace {
// Listening on port 0 lets the system pick a free port. The probe closes it when the function
// returns, so docserver can bind it.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void servesDemoData_data();
    void servesDemoData();
    void refusesBadPort();
};

void ProgramTest::servesDemoData_data()
{
    QTest::addColumn<bool>("withUpdate");
    QTest::newRow("plain") << false;
    QTest::newRow("with an update") << true;
}

void ProgramTest::servesDemoData()
{
    QFETCH(bool, withUpdate);
    QTemporaryDir dir;
    // The data folder does not exist yet. The program creates it and fills it with the demo files,
    // as the check on 教学计划汇编.pdf below shows.
    const QString data = dir.filePath(QStringLiteral("data"));
    const quint16 port = freePort();
    // The review mode given here comes back as the prefix of the "HQYH" reply, "YHLB一级审核≌".
    QStringList args{QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"), data,
                     QStringLiteral("--review-mode"), QString::fromUtf8("一级审核")};
    if (withUpdate) {
        QFile program(dir.filePath(QStringLiteral("new-client")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(noise(1000, 9));
        program.close();
        args << QStringLiteral("--update-build") << QStringLiteral("140400") << QStringLiteral("--update-program")
             << program.fileName();
    }
    QProcess server;
    server.start(QStringLiteral(DOCSERVER_PROGRAM_PATH), args);
    QVERIFY(server.waitForStarted(60000));
    // The first output line must be exactly the listening line, with the chosen port and data
    // folder.
    QVERIFY(server.waitForReadyRead(60000));
    QCOMPARE(QString::fromLocal8Bit(server.readLine()).trimmed(),
             QStringLiteral("docserver listening on 127.0.0.1:%1, data in %2").arg(port).arg(data));

    FrameClient client;
    QVERIFY(client.connectTo(port));
    if (withUpdate) {
        // With an update configured, the older client build gets the update header instead of
        // "YWSJ".
        QVERIFY(client.ask(gbk("HQSJ⊙140303")).startsWith(gbk("QQXZWJ⊙客户端.TMP⊙")));
    } else {
        QCOMPARE(client.ask(gbk("HQSJ⊙140303")), QByteArrayLiteral("YWSJ"));
        QVERIFY(client.ask(QByteArrayLiteral("HQYH")).startsWith(gbk("YHLB一级审核≌")));
        // Checks that admin with password 123456 is accepted.
        QCOMPARE(client.ask(gbk("YZYH≌admin≌123456")), gbk("YZJG≌YES≌111"));
    }
    QVERIFY(QFileInfo::exists(data + QString::fromUtf8("/files/教学资源/数学/教学计划汇编.pdf")));
    // The program keeps serving until stopped, so it is killed once the checks are done.
    server.kill();
    server.waitForFinished(60000);
}

void ProgramTest::refusesBadPort()
{
    QProcess server;
    // Port 99999 lies outside the 16-bit port range, and the program must exit with code 2.
    server.start(QStringLiteral(DOCSERVER_PROGRAM_PATH), {QStringLiteral("--port"), QStringLiteral("99999")});
    QVERIFY(server.waitForFinished(60000));
    QCOMPARE(server.exitCode(), 2);
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_program.moc"
