// Reading a file under review and sending an edited copy back, as a reviewer does it: the
// requests in the double's log, the files in TEMP and on the server, the boxes and the bar.
#include "reviewfixture.h"

#include "core/connectionloss.h"
#include "support/halfdownload.h"
#include "support/testfiles.h"
#include "wire/gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

using wire::gbk;

namespace {
const QString L1 = QStringLiteral("一级审核");
const QString L2 = QStringLiteral("二级审核");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QByteArray storedContent(const ReviewFixture &f, const QByteArray &number)
{
    const docserver::DataStore data = f.server.data();
    for (const docserver::FileRecord &r : data.files)
        if (r.fileNumber == number)
            return readAll(data.documentPath(r));
    return "(no such file)";
}

bool storeContent(const ReviewFixture &f, const QByteArray &number, const QByteArray &content)
{
    const docserver::DataStore data = f.server.data();
    for (const docserver::FileRecord &r : data.files)
        if (r.fileNumber == number)
            return testfiles::writeFile(data.documentPath(r), content);
    return false;
}

QList<QByteArray> requestsAfterTheList(const ReviewFixture &f)
{
    QList<QByteArray> out = f.received();
    out.removeIf([](const QByteArray &m) { return m.startsWith("SHLB"); });
    return out;
}

// The announcement's text as the double logs it.
QByteArray announcement(qint64 size, const char *name, int row, const char *number, const char *level,
                        const char *user)
{
    return gbk("QQCSWJ") + QByteArray::number(size) + gbk("QQCSWJ") + gbk(name) + gbk("QQCSWJ")
        + QByteArray::number(row) + gbk("QQCSWJ QQCSWJ QQCSWJ QQCSWJ") + number + gbk("QQCSWJ") + gbk(level)
        + gbk("QQCSWJ") + gbk(user);
}

bool isChunk(const QByteArray &m) { return m.startsWith("JXCSWJ"); }

// File 5 of the double ("公开课实录.flv", rejected at the second level) in the first-level list
// of 李主任, with an edited copy of that content in TEMP.
bool editedCopyReady(ReviewFixture &f, const QByteArray &content)
{
    f.server.setReviewMode(gbk("二级审核"));
    return f.open(u"李主任"_s, L1) && f.loadList(true) && f.writeFile(u"TEMP/公开课实录.flv"_s, content)
        && f.choose(u"5"_s);
}

// Runs `then` once, from inside the upload's wait, as soon as the double has the first chunk,
// which it leaves unanswered.
void whenTheFirstChunkIsHeld(ReviewFixture &f, std::function<void()> then)
{
    f.server.silence(QByteArrayLiteral("JXCSWJ"), docserver::Match::Prefix);
    f.prompts.onShown = [&f, then, done = false](const testsupport::ScriptedPrompts::Shown &s) mutable {
        if (done || s.kind != u"question"_s)
            return;
        done = true;
        QTimer::singleShot(0, f.window.get(), [&f, then] {
            QVERIFY(f.server.waitForReceived(isChunk));
            then();
        });
    };
}

const QString kUploaded = QStringLiteral("文件[公开课实录.flv] 上传成功!");
const QString kUploadFailed = QStringLiteral("文件[公开课实录.flv] 上传失败！请确认文件保存并关闭！");
const QString kQuestion = QStringLiteral("您确定将[公开课实录.flv] 的修改提交到服务器吗?");
} // namespace

class TestReviewTransfers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void downloadOpensTheFile_data();
    void downloadOpensTheFile();
    void downloadWhileOneRuns();
    void downloadKeepsToTemp();
    void editedCopyAtTheFirstLevel();
    void editedCopyAtTheSecondLevel();
    void editedCopyStopsBeforeSending_data();
    void editedCopyStopsBeforeSending();
    void serverRefusesTheEditedCopy();
    void editedCopyClickedAgain();
    void lateEndOfAnEarlierCopy();
    void downloadDuringTheEditedCopy();
    void lostConnection_data();
    void lostConnection();
    void closedDuringTheEditedCopy();
    void editedCopyOfAHalfDownload();
    void laterRequestTakesItsOwnHeader();
};

void TestReviewTransfers::downloadOpensTheFile_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("name");
    QTest::newRow("third level, button") << u"2"_s << false
                                         << gbk("请求下载≌教学资源\\数学\\一年级\\口算练习.xls≌一级审核≌2≌李主任")
                                         << u"口算练习.xls"_s;
    QTest::newRow("no third level, double-click") << u"3"_s << true
                                                  << gbk("请求下载≌学校新闻\\校园动态\\运动会照片.jpg≌一级审核≌3≌李主任")
                                                  << u"运动会照片.jpg"_s;
}

void TestReviewTransfers::downloadOpensTheFile()
{
    QFETCH(QString, number);
    QFETCH(bool, doubleClick);
    QFETCH(QByteArray, request);
    QFETCH(QString, name);
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true));
    QVERIFY(f.choose(number));
    if (doubleClick) {
        const QRect cell = f.grid().visualRect(f.grid().model()->index(f.rowOf(number) - 1, 1));
        QTest::mouseDClick(f.grid().viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        QTest::mouseClick(f.button("打开选中文件"), Qt::LeftButton);
    }
    QVERIFY(f.control<QProgressBar>("进度条1")->isVisible());
    QVERIFY(f.waitFor([&] { return !f.shell.calls.isEmpty(); }));
    QCOMPARE(f.shell.calls, QStringList{u"openFile "_s + f.tempPath(name)});
    QCOMPARE(readAll(f.tempPath(name)), storedContent(f, wire::toGbk(number)));
    QCOMPARE(requestsAfterTheList(f).first(), request);
    QVERIFY(!f.control<QProgressBar>("进度条1")->isVisible());
    QVERIFY(!f.state->review.reviewDownload.active);
    QVERIFY(f.buttonsEnabled());
}

void TestReviewTransfers::downloadWhileOneRuns()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true));
    f.state->review.reviewDownload.active = true; // a chunk came since the last tick
    QVERIFY(f.choose(u"2"_s));
    QTest::mouseClick(f.button("打开选中文件"), Qt::LeftButton);
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown.at(0).kind, u"selfClosing"_s);
    QCOMPARE(f.prompts.shown.at(0).text, u"文件正在下载中，请稍后……"_s);
    QCOMPARE(f.prompts.shown.at(0).title, u"请稍后"_s);
    // The window's timer lets the next request through.
    QVERIFY(f.waitFor([&] { return !f.state->review.reviewDownload.active; }));
    QCOMPARE(requestsAfterTheList(f), QList<QByteArray>{});
}

void TestReviewTransfers::downloadKeepsToTemp()
{
    // A header whose name carries folders writes under the bare name inside TEMP, and the file
    // is never made executable.
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true));
    QVERIFY(f.choose(u"2"_s));
    f.server.script(gbk("请求下载≌"), {gbk("QQXZWJ⊙..\\..\\outside.sh⊙0")}, docserver::Match::Prefix);
    f.server.script(gbk("下载开始≌1"), {wire::buildDownloadChunk({})});
    QTest::mouseClick(f.button("打开选中文件"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return QFileInfo::exists(f.tempPath(u"outside.sh"_s)); }));
    QVERIFY(!QFileInfo::exists(f.path(u"outside.sh"_s)));
    QVERIFY(!QFileInfo(f.tempPath(u"outside.sh"_s)).isExecutable());
}

void TestReviewTransfers::editedCopyAtTheFirstLevel()
{
    // File 5 passed the first level and was rejected at the second; the first-level reviewer
    // edits it and sends it back, which puts it back into review.
    ReviewFixture f;
    f.server.setReviewMode(gbk("二级审核"));
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true)); // files 6, 5, 4, 3, 2 from the top
    const QByteArray edited = QByteArray(700000, 'e') + "end";
    QVERIFY(f.writeFile(u"TEMP/公开课实录.flv"_s, edited));
    f.prompts.questionAnswers = {true};
    QVERIFY(f.choose(u"5"_s));
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    QCOMPARE(f.prompts.texts(), (QStringList{u"您确定将[公开课实录.flv] 的修改提交到服务器吗?"_s, u"文件[公开课实录.flv] 上传成功!"_s}));
    QCOMPARE(f.prompts.shown.at(1).title, u"上传成功"_s);
    QCOMPARE(storedContent(f, "5"), edited);
    QVERIFY(f.waitForReceived(gbk("CXSH≌5≌一级审核")));
    const QList<QByteArray> sent = requestsAfterTheList(f);
    QCOMPARE(sent.first(), gbk("NEWMSG≌5"));
    QCOMPARE(sent.at(1), announcement(edited.size(), "公开课实录.flv", 2, "5", "一级审核", "李主任"));
    QCOMPARE(sent.last(), gbk("CXSH≌5≌一级审核"));
    QCOMPARE(f.grid().cellText(2, 6), u"重审核"_s);
    QCOMPARE(f.grid().cellTextColor(2, 6), quint32(0x0000FF)); // its colour is left as it was
    QVERIFY(!f.control<QProgressBar>("进度条1")->isVisible());
}

void TestReviewTransfers::editedCopyAtTheSecondLevel()
{
    ReviewFixture f;
    f.server.setReviewMode(gbk("二级审核"));
    QVERIFY(f.open(u"王校长"_s, L2));
    QVERIFY(f.loadList(true)); // files 6, 5, 4
    QVERIFY(f.writeFile(u"TEMP/公开课实录.flv"_s, "edited"));
    f.prompts.questionAnswers = {true};
    QVERIFY(f.choose(u"5"_s));
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    QCOMPARE(f.prompts.texts().last(), u"文件[公开课实录.flv] 上传成功!"_s);
    QTest::qWait(50);
    QCOMPARE(f.receivedStartingWith(gbk("CXSH")), QList<QByteArray>{});
    QCOMPARE(f.grid().cellText(2, 6), u"未通过"_s);
}

void TestReviewTransfers::editedCopyStopsBeforeSending_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("localCopy");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("boxes");
    const QString question = u"您确定将[公开课实录.flv] 的修改提交到服务器吗?"_s;
    QTest::newRow("published") << u"4"_s << true << true << QStringList{u"该文件已经发布，不能修改了。"_s};
    QTest::newRow("second level passed it") << u"6"_s << true << true
                                            << QStringList{u"该文件二级审核已通过了，不能再修改。"_s};
    QTest::newRow("answered No") << u"5"_s << true << false << QStringList{question};
    QTest::newRow("no local copy") << u"5"_s << false << true
                                   << QStringList{question, u"文件[公开课实录.flv] 上传失败！请确认文件保存并关闭！"_s};
}

void TestReviewTransfers::editedCopyStopsBeforeSending()
{
    QFETCH(QString, number);
    QFETCH(bool, localCopy);
    QFETCH(bool, yes);
    QFETCH(QStringList, boxes);
    ReviewFixture f;
    f.server.setReviewMode(gbk("二级审核"));
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true));
    if (localCopy)
        for (const char *name : {"开学通知.pdf", "期中复习资料.pdf", "公开课实录.flv"})
            QVERIFY(f.writeFile(u"TEMP/"_s + QString::fromUtf8(name), "edited"));
    f.prompts.questionAnswers = {yes};
    QVERIFY(f.choose(number));
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    QCOMPARE(f.prompts.texts(), boxes);
    if (boxes.size() == 2)
        QCOMPARE(f.prompts.shown.at(1).title, u"上传失败"_s);
    QTest::qWait(50);
    QCOMPARE(requestsAfterTheList(f), QList<QByteArray>{gbk("NEWMSG≌") + wire::toGbk(number)});
}

void TestReviewTransfers::serverRefusesTheEditedCopy()
{
    ReviewFixture f;
    f.server.setReviewMode(gbk("二级审核"));
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true));
    QVERIFY(f.writeFile(u"TEMP/公开课实录.flv"_s, QByteArray(1300000, 'x')));
    f.server.abortUpload(gbk("文件正在审核"), 1);
    f.prompts.questionAnswers = {true};
    QVERIFY(f.choose(u"5"_s));
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    // Only the handler's box: no success and no failure box, no CXSH.
    QCOMPARE(f.prompts.texts(), (QStringList{u"您确定将[公开课实录.flv] 的修改提交到服务器吗?"_s, u"此文件正在审核，不能操作！"_s}));
    QVERIFY(f.state->review.reviewUpload.underReviewFlag);
    QVERIFY(f.state->review.reviewUpload.failedFlag);
    QVERIFY(!f.control<QProgressBar>("进度条1")->isVisible());
    QCOMPARE(f.receivedStartingWith(gbk("CXSH")), QList<QByteArray>{});
    QCOMPARE(f.grid().cellText(2, 6), u"未通过"_s);
}

// 提交修改 clicked again while the edited copy uploads starts nothing: one announcement, one
// success box.
void TestReviewTransfers::editedCopyClickedAgain()
{
    ReviewFixture f;
    QVERIFY(editedCopyReady(f, "edited"));
    f.prompts.questionAnswers = {true, true};
    bool clickedAgain = false;
    whenTheFirstChunkIsHeld(f, [&] {
        QTest::mouseClick(f.button("修改"), Qt::LeftButton);
        clickedAgain = true;
        f.server.pushToClients(gbk("重新传送"));
    });
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    QVERIFY(clickedAgain);
    QCOMPARE(f.prompts.texts(), (QStringList{kQuestion, kUploaded}));
    QVERIFY(f.waitForReceived(gbk("CXSH≌5≌一级审核")));
    QTest::qWait(50);
    QCOMPARE(f.receivedStartingWith(gbk("QQCSWJ")), QList<QByteArray>{announcement(6, "公开课实录.flv", 2, "5", "一级审核", "李主任")});
    QCOMPARE(f.receivedStartingWith(gbk("NEWMSG")).size(), 1);
    QCOMPARE(f.receivedStartingWith(gbk("CXSH")).size(), 1);
    QCOMPARE(storedContent(f, "5"), QByteArray("edited"));
}

// The first edited copy's wait times out. A server that works one request at a time ends that
// upload only when it reads the next announcement, before it asks for anything of the second
// copy: that end is not the second copy's, which is not called uploaded nor put back into review.
void TestReviewTransfers::lateEndOfAnEarlierCopy()
{
    ReviewFixture f;
    QVERIFY(editedCopyReady(f, "edited"));
    f.timing.uploadRounds = 25;
    const QByteArray announced = announcement(6, "公开课实录.flv", 2, "5", "一级审核", "李主任");
    f.server.silence(announced);
    f.server.script(announced, {gbk("传送完成")});
    f.prompts.questionAnswers = {true, true};
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    QCOMPARE(f.prompts.texts(), (QStringList{kQuestion, kUploadFailed}));
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    QCOMPARE(f.prompts.texts(), (QStringList{kQuestion, kUploadFailed, kQuestion, kUploadFailed}));
    QTest::qWait(50);
    QCOMPARE(f.receivedStartingWith(gbk("QQCSWJ")), (QList<QByteArray>{announced, announced}));
    QCOMPARE(f.receivedStartingWith(gbk("CXSH")), QList<QByteArray>{});
    QCOMPARE(f.grid().cellText(2, 6), u"未通过"_s);
}

// 打开文件 on the file whose edited copy goes up: the copy the upload reads counts as open. The
// box says so, the copy stays as the reviewer saved it and nothing is asked of the server; once
// the upload has ended, the file can be fetched again.
void TestReviewTransfers::downloadDuringTheEditedCopy()
{
    ReviewFixture f;
    QVERIFY(editedCopyReady(f, "edited"));
    f.prompts.questionAnswers = {true};
    bool clicked = false;
    whenTheFirstChunkIsHeld(f, [&] {
        QTest::mouseClick(f.button("打开选中文件"), Qt::LeftButton);
        clicked = true;
        f.server.pushToClients(gbk("重新传送"));
    });
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    QVERIFY(clicked);
    QCOMPARE(f.prompts.texts(), (QStringList{kQuestion, u"本地此文件未关闭"_s, kUploaded}));
    QCOMPARE(readAll(f.tempPath(u"公开课实录.flv"_s)), QByteArray("edited"));
    QCOMPARE(f.receivedStartingWith(gbk("请求下载")), QList<QByteArray>{});
    QCOMPARE(storedContent(f, "5"), QByteArray("edited"));

    QTest::mouseClick(f.button("打开选中文件"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return !f.shell.calls.isEmpty(); }));
    QCOMPARE(f.shell.calls, QStringList{u"openFile "_s + f.tempPath(u"公开课实录.flv"_s)});
    QCOMPARE(f.receivedStartingWith(gbk("请求下载")).size(), 1);
}

void TestReviewTransfers::lostConnection_data()
{
    QTest::addColumn<bool>("upload"); // else a download of the same file
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("edited copy") << true << QStringList{kQuestion, kUploadFailed};
    QTest::newRow("download") << false << QStringList{};
}

// The connection lost in the middle of a transfer: the upload's wait ends at once as failed,
// never as a success, a download's file is let go of as far as it got, the bar goes, and the
// status line says what happened.
void TestReviewTransfers::lostConnection()
{
    QFETCH(bool, upload);
    QFETCH(QStringList, boxes);
    ReviewFixture f;
    f.timing.activeClearMs = 600000; // only the loss may clear the download's flag here
    const QByteArray content = testfiles::noise(1300000, 11);
    QVERIFY(editedCopyReady(f, content));
    const docserver::DataStore data = f.server.data();
    for (const docserver::FileRecord &r : data.files)
        if (r.fileNumber == "5")
            QVERIFY(testfiles::writeFile(data.documentPath(r), content));
    f.server.disconnectAfterChunks(1);
    f.prompts.questionAnswers = {true};
    QTest::mouseClick(f.button(upload ? "修改" : "打开选中文件"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.status() == core::connectionLostText(); }));
    QTest::qWait(50);
    QCOMPARE(f.prompts.texts(), boxes);
    if (upload)
        QCOMPARE(f.prompts.shown.last().title, u"上传失败"_s);
    QVERIFY(!f.control<QProgressBar>("进度条1")->isVisible());
    QVERIFY(!f.state->review.reviewUpload.fileHandle);
    QVERIFY(!f.state->review.reviewDownload.fileHandle);
    QVERIFY(!f.state->review.reviewDownload.active);
    QCOMPARE(f.receivedStartingWith(gbk("CXSH")), QList<QByteArray>{});
    QCOMPARE(f.receivedStartingWith(gbk("JXCSWJ")).size(), upload ? 1 : 0);
    if (!upload) // the half file went with the connection: nothing of it can pass for the file
        QCOMPARE(halfdownload::entries(f.services.tempFolder()), QStringList{});
    QCOMPARE(f.shell.calls, QStringList{});
}

// Closing the window while its edited copy uploads: the window closes, nothing more goes out
// for that upload and no box comes after the close; its file is let go of, and the next opening
// uploads again.
void TestReviewTransfers::closedDuringTheEditedCopy()
{
    ReviewFixture f;
    QVERIFY(editedCopyReady(f, QByteArray(1300000, 'a')));
    f.prompts.questionAnswers = {true};
    qsizetype sentBeforeTheClose = -1;
    whenTheFirstChunkIsHeld(f, [&] {
        sentBeforeTheClose = f.server.receivedCount();
        f.window->close();
    });
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    QVERIFY(!f.window->isVisible());
    QTest::qWait(100);
    QCOMPARE(f.prompts.texts(), QStringList{kQuestion});
    QCOMPARE(f.server.receivedCount(), sentBeforeTheClose);
    QCOMPARE(f.receivedStartingWith(gbk("JXCSWJ")).size(), 1);
    QVERIFY(!f.state->review.reviewUpload.fileHandle);

    f.window.reset();
    f.prompts.shown.clear();
    f.prompts.onShown = nullptr;
    QVERIFY(editedCopyReady(f, "again"));
    f.prompts.questionAnswers = {true};
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    QCOMPARE(f.prompts.texts(), (QStringList{kQuestion, kUploaded}));
    QCOMPARE(storedContent(f, "5"), QByteArray("again"));
}

// 提交修改 on the file whose download (打开文件) is halfway in: the half file is no edited copy.
// The upload fails as for a copy that cannot be opened, nothing goes to the server and its file
// stays whole.
void TestReviewTransfers::editedCopyOfAHalfDownload()
{
    ReviewFixture f;
    const QByteArray content = testfiles::noise(1300000, 12);
    f.server.setReviewMode(gbk("二级审核"));
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true));
    QVERIFY(storeContent(f, "5", content));
    QVERIFY(f.choose(u"5"_s));
    halfdownload::holdNextDownload(f.server, content);
    QTest::mouseClick(f.button("打开选中文件"), Qt::LeftButton);
    QVERIFY(halfdownload::firstChunkTaken(f.server));
    f.prompts.questionAnswers = {true};
    QTest::mouseClick(f.button("修改"), Qt::LeftButton);
    QCOMPARE(f.prompts.texts(), (QStringList{kQuestion, kUploadFailed}));
    QCOMPARE(f.prompts.shown.last().title, u"上传失败"_s);
    QCOMPARE(f.receivedStartingWith(gbk("QQCSWJ")), QList<QByteArray>{});
    QCOMPARE(f.receivedStartingWith(gbk("CXSH")), QList<QByteArray>{});
    QCOMPARE(storedContent(f, "5"), content);
    QVERIFY(!QFileInfo::exists(f.tempPath(u"公开课实录.flv"_s)));
    QCOMPARE(f.shell.calls, QStringList{});
}

// 打开文件 on file 2, which the busy server does not answer yet; the window's timer lets a new
// request through, and 打开文件 on file 3 goes out. The server then answers both, in order, and
// sends file 3's data: file 3 opens under its own name with its own bytes, nothing is asked
// again, and file 2's half-begun download leaves nothing behind.
void TestReviewTransfers::laterRequestTakesItsOwnHeader()
{
    ReviewFixture f;
    QVERIFY(f.open(u"李主任"_s, L1));
    QVERIFY(f.loadList(true));
    const QByteArray sheet = storedContent(f, "2");
    const QByteArray photo = storedContent(f, "3");
    QVERIFY(sheet != photo);
    const QByteArray ask2 = gbk("请求下载≌教学资源\\数学\\一年级\\口算练习.xls≌一级审核≌2≌李主任");
    const QByteArray ask3 = gbk("请求下载≌学校新闻\\校园动态\\运动会照片.jpg≌一级审核≌3≌李主任");
    const auto header = [](const char *name, const QByteArray &content) {
        return gbk("QQXZWJ⊙") + gbk(name) + gbk("⊙") + QByteArray::number(content.size());
    };
    f.server.silence(ask2);
    f.server.script(ask3, {header("口算练习.xls", sheet), header("运动会照片.jpg", photo)});
    f.server.script(gbk("下载开始≌1"), {wire::buildDownloadChunk(photo)});
    QVERIFY(f.choose(u"2"_s));
    QTest::mouseClick(f.button("打开选中文件"), Qt::LeftButton);
    QVERIFY(f.waitForReceived(ask2));
    QVERIFY(f.waitFor([&] { return !f.state->review.reviewDownload.active; }));
    QVERIFY(f.choose(u"3"_s));
    QTest::mouseClick(f.button("打开选中文件"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return !f.shell.calls.isEmpty(); }));
    QCOMPARE(f.shell.calls, QStringList{u"openFile "_s + f.tempPath(u"运动会照片.jpg"_s)});
    QCOMPARE(readAll(f.tempPath(u"运动会照片.jpg"_s)), photo);
    QCOMPARE(halfdownload::entries(f.services.tempFolder()), QStringList{u"运动会照片.jpg"_s});
    QVERIFY(f.server.waitForReceived(gbk("下载完成≌1")));
    // One "下载开始≌1" for each header, then the end: nothing asked again.
    QCOMPARE(f.receivedStartingWith(gbk("下载")),
             (QList<QByteArray>{gbk("下载开始≌1"), gbk("下载开始≌1"), gbk("下载完成≌1")}));
    QVERIFY(!f.control<QProgressBar>("进度条1")->isVisible());
    QVERIFY(!f.state->review.reviewDownload.active);
}

QTEST_MAIN(TestReviewTransfers)
#include "tst_reviewtransfers.moc"
