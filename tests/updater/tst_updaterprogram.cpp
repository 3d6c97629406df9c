// The real 升级 program in a temporary program folder: it waits for the client to be gone,
// installs the downloaded build, starts the client and ends with exit code 0. Uses the
// program's own waits (about five seconds a run).
#include "wire/digest.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using testfiles::readAll;
using testfiles::writeFile;

namespace {

// A client build that shows it was started by leaving a marker with its name beside itself.
QByteArray clientScript(const QByteArray &name)
{
    return QByteArrayLiteral("#!/bin/sh\ncd \"$(dirname \"$0\")\" && echo ") + name
        + QByteArrayLiteral(" > started.txt\n");
}

} // namespace

class UpdaterProgramTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsOnceAndStartsTheClient_data();
    void runsOnceAndStartsTheClient();
};

void UpdaterProgramTest::runsOnceAndStartsTheClient_data()
{
    QTest::addColumn<bool>("withUpdate");
    QTest::addColumn<bool>("blockWrite");
    QTest::addColumn<QByteArray>("startedBuild");
    QTest::newRow("valid update") << true << false << QByteArrayLiteral("new");
    QTest::newRow("no update, started by hand") << false << false << QByteArrayLiteral("old");
    QTest::newRow("the new build cannot be written") << true << true << QByteArrayLiteral("old");
}

void UpdaterProgramTest::runsOnceAndStartsTheClient()
{
#ifdef Q_OS_WIN
    QSKIP("the stand-in client builds are shell scripts");
#endif
    QFETCH(bool, withUpdate);
    QFETCH(bool, blockWrite);
    QFETCH(QByteArray, startedBuild);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir folder(dir.path());
    QVERIFY(folder.mkdir(QStringLiteral("TEMP")));
    const QString updaterPath = folder.filePath(QStringLiteral("升级"));
    const QString client = folder.filePath(QStringLiteral("客户端"));
    const QString update = folder.filePath(QStringLiteral("TEMP/客户端.TMP"));
    QVERIFY(QFile::copy(QStringLiteral(UPDATER_PROGRAM_PATH), updaterPath));
    QVERIFY(writeFile(client, clientScript("old")));
    const auto exe = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
        | QFile::WriteUser | QFile::ExeUser;
    QVERIFY(QFile::setPermissions(client, exe));
    const QByteArray packed = wire::compressBlock(clientScript("new"));
    if (withUpdate)
        QVERIFY(writeFile(update, packed));
    if (blockWrite)
        QVERIFY(folder.mkdir(QStringLiteral("客户端.new")));

    QProcess updater;
    updater.setWorkingDirectory(QDir::tempPath()); // not the program folder: the updater must find it itself
    updater.start(updaterPath, {});
    QVERIFY2(updater.waitForFinished(60000), "升级 did not end");
    QCOMPARE(updater.exitStatus(), QProcess::NormalExit);
    QCOMPARE(updater.exitCode(), 0);

    const QString marker = folder.filePath(QStringLiteral("started.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker) && readAll(marker).endsWith('\n'), 20000);
    QCOMPARE(readAll(marker).trimmed(), startedBuild);
    QCOMPARE(readAll(client), clientScript(startedBuild));
    if (withUpdate)
        QCOMPARE(readAll(update), packed);
}

QTEST_GUILESS_MAIN(UpdaterProgramTest)
#include "tst_updaterprogram.moc"
