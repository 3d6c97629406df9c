// The version check of every account-window opening: "nothing newer" leads to the user list,
// a pushed build is downloaded into TEMP and handed to the updater, and the client ends.
#include "accountfixture.h"
#include "support/testfiles.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/transfer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace accounttest;
using wire::gbk;

class VersionCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noNewerBuild_data();
    void noNewerBuild();
    void pushedBuildIsDownloadedAndHandedOver_data();
    void pushedBuildIsDownloadedAndHandedOver();
    void headerWhileTheNamesAreShownStillUpdates();
    void nothingIsTakenAfterTheLastChunk();
    void unusableHeaderStartsNothing();
    void headerOfAnotherFileIsIgnored_data();
    void headerOfAnotherFileIsIgnored();
};

using testfiles::readAll;
using testfiles::writeFile;
using testfiles::noise;

namespace {

QString updaterPath(const Fixture &f)
{
#ifdef Q_OS_WIN
    return QDir(f.dir.path()).filePath(QStringLiteral("升级.exe"));
#else
    return QDir(f.dir.path()).filePath(QStringLiteral("升级"));
#endif
}

QString updateFile(const Fixture &f) { return QDir(f.dir.path()).filePath(QStringLiteral("TEMP/客户端.TMP")); }

} // namespace

void VersionCheckTest::noNewerBuild_data()
{
    QTest::addColumn<QList<QByteArray>>("answers"); // to the version query
    QTest::addColumn<int>("listRequests");
    QTest::newRow("YWSJ") << QList<QByteArray>{QByteArrayLiteral("YWSJ")} << 1;
    QTest::newRow("YWSJ with anything after it") << QList<QByteArray>{QByteArrayLiteral("YWSJxyz")} << 1;
    QTest::newRow("YWSJ with fields") << QList<QByteArray>{gbk("YWSJ≌140303≌最新")} << 1;
    QTest::newRow("three bytes are not the answer, the next one is")
        << QList<QByteArray>{QByteArrayLiteral("YWS"), QByteArrayLiteral("ywsj"), QByteArrayLiteral("YWSJ")} << 1;
    QTest::newRow("each answer asks once") << QList<QByteArray>{QByteArrayLiteral("YWSJ"), QByteArrayLiteral("YWSJ")}
                                           << 2;
}

void VersionCheckTest::noNewerBuild()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, listRequests);
    Fixture f;
    f.server.script(gbk("HQSJ⊙140303"), answers);
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    QTRY_COMPARE_WITH_TIMEOUT(f.receivedStartingWith(QByteArrayLiteral("HQYH")).size(), listRequests, 10000);
    QCOMPARE(f.server.received().first(), gbk("HQSJ⊙140303"));
    QCOMPARE(f.receivedStartingWith(gbk("下载")).size(), 0);
    QVERIFY(f.shell.calls.isEmpty());
    QVERIFY(!f.session().isEnding());
}

void VersionCheckTest::pushedBuildIsDownloadedAndHandedOver_data()
{
    QTest::addColumn<qsizetype>("buildSize");
    QTest::addColumn<int>("corruptChunk");  // 0: none
    QTest::addColumn<qsizetype>("staleSize"); // an older update already in TEMP; 0: none
    QTest::newRow("one chunk") << qsizetype(5000) << 0 << qsizetype(0);
    QTest::newRow("three chunks over an older, longer update")
        << qsizetype(1500000) << 0 << qsizetype(3000000);
    QTest::newRow("a chunk with a bad digest is asked for again") << qsizetype(1500000) << 2 << qsizetype(0);
    QTest::newRow("first chunk bad") << qsizetype(5000) << 1 << qsizetype(100);
}

void VersionCheckTest::pushedBuildIsDownloadedAndHandedOver()
{
    QFETCH(qsizetype, buildSize);
    QFETCH(int, corruptChunk);
    QFETCH(qsizetype, staleSize);

    Fixture f;
    // Random bytes do not shrink, so the compressed build spans several chunks.
    const QByteArray build = noise(buildSize, 7);
    const QString programFile = QDir(f.dir.path()).filePath(QStringLiteral("new-build"));
    QVERIFY(writeFile(programFile, build));
    QVERIFY(f.server.setUpdate(150101, programFile));
    if (corruptChunk)
        f.server.corruptDownloadChunk(corruptChunk);
    if (staleSize)
        QVERIFY(writeFile(updateFile(f), noise(staleSize, 9)));

    // What holds when the box appears: the end was reported and the file is complete and
    // closed; the updater has not been started and the client has not ended yet.
    bool doneSentBeforeBox = false;
    bool fileClosedBeforeBox = false;
    QByteArray fileAtBox;
    QStringList shellAtBox{QStringLiteral("not shown")};
    bool endingAtBox = true;
    f.prompts.onShown = [&](const testsupport::ScriptedPrompts::Shown &) {
        doneSentBeforeBox = f.server.waitForReceived(gbk("下载完成≌1"), 10000);
        fileClosedBeforeBox = !f.state->account.updateDownload.fileHandle || !f.state->account.updateDownload.fileHandle->isOpen();
        fileAtBox = readAll(updateFile(f));
        shellAtBox = f.shell.calls;
        endingAtBox = f.session().isEnding();
    };

    auto w = f.open(core::AccountPage::Login);
    QTRY_VERIFY_WITH_TIMEOUT(f.session().isEnding(), 60000);

    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown.first().kind, QStringLiteral("message"));
    QCOMPARE(f.prompts.shown.first().text, QStringLiteral("发现新版本，按确定升级程序！"));
    QCOMPARE(f.prompts.shown.first().title, QString());
    QVERIFY(doneSentBeforeBox);
    QVERIFY(fileClosedBeforeBox);
    QVERIFY(shellAtBox.isEmpty());
    QVERIFY(!endingAtBox);
    QCOMPARE(f.shell.calls, QStringList{QStringLiteral("startProgram ") + updaterPath(f)});

    // TEMP holds exactly the update as offered: one compressed stream of the whole build, no
    // tail of the older file.
    QCOMPARE(fileAtBox, readAll(updateFile(f)));
    QCOMPARE(wire::decompressBlock(readAll(updateFile(f))), build);

    // The wire: the query, one "下载开始≌1" per chunk asked, a re-ask for the bad one, the end,
    // and no user list in between.
    const QList<QByteArray> log = f.server.received();
    QCOMPARE(log.first(), gbk("HQSJ⊙140303"));
    QCOMPARE(log.last(), gbk("下载完成≌1"));
    QCOMPARE(f.receivedStartingWith(gbk("下载重新≌1")).size(), corruptChunk ? 1 : 0);
    QCOMPARE(f.receivedStartingWith(gbk("下载完成≌1")).size(), 1);
    QVERIFY(f.receivedStartingWith(QByteArrayLiteral("HQYH")).isEmpty());
    QCOMPARE(control<QComboBox>(*w, "登陆名组合框")->count(), 0);
}

void VersionCheckTest::headerWhileTheNamesAreShownStillUpdates()
{
    Fixture f;
    const QByteArray build = noise(20000, 3);
    const QByteArray offered = wire::compressBlock(build);
    // The server's side, scripted by hand: two chunks, then nothing more to say.
    const QByteArray first = offered.left(offered.size() / 2);
    const QByteArray second = offered.mid(offered.size() / 2);
    f.server.script(gbk("下载开始≌1"), {wire::buildDownloadChunk(first)});
    f.server.script(gbk("下载开始≌1"), {wire::buildDownloadChunk(second)});
    f.server.silence(gbk("下载完成≌1"));
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));

    f.server.pushToClients(gbk("QQXZWJ⊙客户端.TMP⊙") + QByteArray::number(offered.size()));
    QTRY_VERIFY_WITH_TIMEOUT(f.session().isEnding(), 20000);
    QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("发现新版本，按确定升级程序！")});
    QCOMPARE(readAll(updateFile(f)), offered);
    QCOMPARE(f.shell.calls, QStringList{QStringLiteral("startProgram ") + updaterPath(f)});
}

void VersionCheckTest::nothingIsTakenAfterTheLastChunk()
{
    Fixture f;
    const QByteArray build = noise(20000, 5);
    const QByteArray offered = wire::compressBlock(build);
    f.server.script(gbk("下载开始≌1"), {wire::buildDownloadChunk(offered)});
    // A server that goes on talking after the end: "nothing newer", the same update offered
    // again, and a login result.
    f.server.script(gbk("下载完成≌1"), {QByteArrayLiteral("YWSJ"),
                                        gbk("QQXZWJ⊙客户端.TMP⊙") + QByteArray::number(offered.size()),
                                        gbk("YZJG≌YES≌111")});
    // The user takes a second to read the box; the connection's arrivals run meanwhile.
    f.prompts.onShown = [](const testsupport::ScriptedPrompts::Shown &) { QTest::qWait(1000); };
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));

    f.server.pushToClients(gbk("QQXZWJ⊙客户端.TMP⊙") + QByteArray::number(offered.size()));
    QTRY_VERIFY_WITH_TIMEOUT(f.session().isEnding(), 20000);
    // The end of the download reaches the double on its own thread, in its own time.
    QVERIFY(f.server.waitForReceived(gbk("下载完成≌1"), 20000));
    QTest::qWait(500);
    QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("发现新版本，按确定升级程序！")});
    // The update is whole for the updater, no request followed the end, and no login was taken.
    QCOMPARE(readAll(updateFile(f)), offered);
    QCOMPARE(f.server.received().last(), gbk("下载完成≌1"));
    QCOMPARE(f.receivedStartingWith(QByteArrayLiteral("HQYH")).size(), 1); // the one before the names
    QCOMPARE(f.session().currentUserName(), QStringLiteral("管理员"));
    QCOMPARE(f.loginNotices, 0);
    QCOMPARE(f.shell.calls, QStringList{QStringLiteral("startProgram ") + updaterPath(f)});
}

void VersionCheckTest::unusableHeaderStartsNothing()
{
    Fixture f;
    // A header without a name, or with too few pieces, starts nothing; the answer after them
    // still leads to the user list.
    f.server.script(gbk("HQSJ⊙140303"), {gbk("QQXZWJ⊙⊙10"), gbk("QQXZWJ⊙客户端.TMP"), QByteArrayLiteral("YWSJ")});
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));
    QVERIFY(f.receivedStartingWith(gbk("下载")).isEmpty());
    QVERIFY(f.prompts.shown.isEmpty());
    QVERIFY(!f.session().isEnding());
    QVERIFY(!QFile::exists(updateFile(f)));
}

void VersionCheckTest::headerOfAnotherFileIsIgnored_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("userFile"); // a file of that name already lies in TEMP
    QTest::newRow("a document the user has in TEMP") << gbk("教案.doc") << true;
    QTest::newRow("another name") << gbk("通知.doc") << false;
    QTest::newRow("the client's own name") << gbk("客户端") << false;
    QTest::newRow("other case") << gbk("客户端.tmp") << false;
}

// The updater installs TEMP/客户端.TMP and nothing else, and the header is awaited for the whole
// opening: a header naming any other file touches nothing, sends nothing, and leaves the
// update's own header awaited.
void VersionCheckTest::headerOfAnotherFileIsIgnored()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, userFile);
    Fixture f;
    const QString other = QDir(f.dir.path()).filePath(QStringLiteral("TEMP/")) + wire::fromGbk(name);
    if (userFile)
        QVERIFY(writeFile(other, QByteArrayLiteral("the user's notes")));
    const QByteArray offered = wire::compressBlock(noise(20000, 4));
    f.server.script(gbk("下载开始≌1"), {wire::buildDownloadChunk(offered)});
    f.server.silence(gbk("下载完成≌1"));
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(Fixture::waitForNames(*w, 6));

    f.server.pushToClients(gbk("QQXZWJ⊙") + name + gbk("⊙999"));
    // Then the update itself, which the window still takes.
    f.server.pushToClients(gbk("QQXZWJ⊙客户端.TMP⊙") + QByteArray::number(offered.size()));
    QTRY_VERIFY_WITH_TIMEOUT(f.session().isEnding(), 20000);
    QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("发现新版本，按确定升级程序！")});
    QCOMPARE(f.shell.calls, QStringList{QStringLiteral("startProgram ") + updaterPath(f)});
    QCOMPARE(readAll(updateFile(f)), offered);
    // One chunk asked for, the update's: the other header asked for nothing.
    QCOMPARE(f.receivedStartingWith(gbk("下载开始≌1")).size(), 1);
#ifdef Q_OS_WIN
    if (name == gbk("客户端.tmp")) // one and the same file there
        return;
#endif
    if (userFile)
        QCOMPARE(readAll(other), QByteArrayLiteral("the user's notes"));
    else
        QVERIFY(!QFile::exists(other));
}

QTEST_MAIN(VersionCheckTest)
#include "tst_versioncheck.moc"
