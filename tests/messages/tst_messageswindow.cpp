// The messages window opened against the server double: the list, the recipients, opening an
// attachment, and leaving.
#include "messagesfixture.h"
#include "core/connectionloss.h"
#include "support/halfdownload.h"
#include "support/testfiles.h"
#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using messagestest::MessagesFixture;
using wire::gbk;

namespace {
const QString kListDone = QStringLiteral("获取完成，文件类型的消息可双击打开。");
const QString kPlan = QStringLiteral("20240305112000_课件模板.txt");

QByteArray list(const QByteArray &payload) { return listreply::listReply("HQXX", payload); }
} // namespace

class MessagesWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opening();
    void openingWithoutServer();
    void emptyList();
    void badListsAskAgain();
    void aListReplaces();
    void serverTextsArePlain();
    void recipients();
    void tickSenderOnSelection_data();
    void tickSenderOnSelection();
    void openAttachment();
    void openAttachmentGuards();
    void localCopyThatCannotGo();
    void lostConnectionLetsTheDownloadGo();
    void attachmentFromAHalfDownload();
    void closedWhileAskingTakesNoLaterHeader();
    void escapeKeepsTheWindow();
    void backButtonDisconnects();
    void closedOtherwiseKeepsConnection();
};

void MessagesWindowTest::opening()
{
    MessagesFixture f;
    messages::MessagesWindow &w = f.open();
    QCOMPARE(w.windowTitle(), QStringLiteral("消息及文件发送管理"));
    QVERIFY(f.waitForStatus(kListDone));
    QCOMPARE(f.received(), QList<QByteArray>{gbk("HQXX≌张老师")});
    // Newest first: the double sends the oldest first.
    QCOMPARE(f.rows(), (QStringList{QStringLiteral("2024-03-05 11:20:00 | 李主任 | 文件 | 课件模板.txt | ") + kPlan,
                                    QStringLiteral("2024-03-05 10:00:00 | admin | 消息 | 请本周五前提交教案。 | 无")}));
    QVERIFY(!f.control<QProgressBar>("进度条1")->isVisible());
    QVERIFY(w.isModal());
}

void MessagesWindowTest::openingWithoutServer()
{
    MessagesFixture f;
    f.server.disconnectClients();
    f.session().setServerPort(1); // nothing listens there
    f.open();
    QCOMPARE(f.control<QLabel>("状态")->text(), QStringLiteral("连接服务器失败，请与管理员联系……"));
    // Still usable: the recipients are there and a send does not fail.
    QCOMPARE(f.recipients().size(), 6);
}

void MessagesWindowTest::emptyList()
{
    MessagesFixture f(QStringLiteral("刘老师"));
    f.open();
    QVERIFY(f.waitForStatus(QStringLiteral("共0条消息。")));
    QCOMPARE(f.rows(), QStringList());
}

void MessagesWindowTest::badListsAskAgain()
{
    MessagesFixture f;
    f.server.failListDigest(2);
    f.server.failListFieldCount(1); // together with the first wrong digest
    f.open();
    QVERIFY(f.waitForStatus(kListDone));
    QCOMPARE(f.received(), QList<QByteArray>(3, gbk("HQXX≌张老师")));
    QCOMPARE(f.rows().size(), 2);
}

// A list the server sends unasked replaces the one shown: nothing piles up.
void MessagesWindowTest::aListReplaces()
{
    MessagesFixture f;
    f.open();
    QVERIFY(f.waitForStatus(kListDone));
    QCOMPARE(f.rows().size(), 2);
    f.control<QLabel>("状态")->clear();
    f.server.pushToClients(list(gbk("⊙t1∝admin∝x∝消息∝一∝无⊙t2∝李主任∝x∝消息∝二∝无")));
    QVERIFY(f.waitForStatus(kListDone));
    QCOMPARE(f.rows(), (QStringList{QStringLiteral("t2 | 李主任 | 消息 | 二 | 无"), QStringLiteral("t1 | admin | 消息 | 一 | 无")}));
    f.control<QLabel>("状态")->clear();
    f.server.pushToClients(list(gbk("⊙t3∝admin∝x∝消息∝三∝无")));
    QVERIFY(f.waitForStatus(kListDone));
    QCOMPARE(f.rows(), QStringList{QStringLiteral("t3 | admin | 消息 | 三 | 无")});
}

void MessagesWindowTest::serverTextsArePlain()
{
    MessagesFixture f;
    const QByteArray payload = gbk("⊙1∝<b>粗</b>∝x∝消息∝<a href='file:///etc'>点</a>∝无⊙坏记录∝2⊙2∝<i>斜</i>∝x∝文件∝&amp;∝a.txt");
    f.server.script(gbk("HQXX≌张老师"), {list(payload)});
    f.open();
    QVERIFY(f.waitForStatus(kListDone));
    QCOMPARE(f.rows(), (QStringList{QStringLiteral("2 | <i>斜</i> | 文件 | &amp; | a.txt"),
                                    QStringLiteral("1 | <b>粗</b> | 消息 | <a href='file:///etc'>点</a> | 无")}));
    QCOMPARE(f.control<QLabel>("状态")->textFormat(), Qt::PlainText);
}

void MessagesWindowTest::recipients()
{
    MessagesFixture f;
    f.session().setUserGroupEntries({QStringLiteral("admin|1组"), QString(), QStringLiteral("赵老师|2组")});
    f.open();
    QCOMPARE(f.recipients(), (QStringList{QStringLiteral("admin|1组"), QStringLiteral("赵老师|2组")}));
    QTest::mouseClick(f.control<QPushButton>("按钮6"), Qt::LeftButton);
    QCOMPARE(f.recipients(), (QStringList{QStringLiteral("+admin|1组"), QStringLiteral("+赵老师|2组")}));
    f.control<QListWidget>("显示表格7")->item(1)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(f.control<QPushButton>("按钮6"), Qt::LeftButton); // item 0 ticked: everything unticked
    QCOMPARE(f.recipients(), (QStringList{QStringLiteral("admin|1组"), QStringLiteral("赵老师|2组")}));

    f.session().setUserGroupEntries({});
    f.open();
    QTest::mouseClick(f.control<QPushButton>("按钮6"), Qt::LeftButton);
    QCOMPARE(f.recipients(), QStringList());
}

void MessagesWindowTest::tickSenderOnSelection_data()
{
    QTest::addColumn<QString>("sender"); // as the message list shows it
    QTest::addColumn<QStringList>("ticked");
    QTest::newRow("an entry as it stands") << QStringLiteral("李主任|3组") << QStringList{QStringLiteral("+李主任|3组")};
    QTest::newRow("a name without its group") << QStringLiteral("李主任") << QStringList();
    QTest::newRow("the name in another group") << QStringLiteral("李主任|1组") << QStringList();
    QTest::newRow("no such user") << QStringLiteral("陌生人") << QStringList();
}

// Selecting a message ticks the recipient whose entry is exactly the sender's text, and unticks
// every other one.
void MessagesWindowTest::tickSenderOnSelection()
{
    QFETCH(QString, sender);
    QFETCH(QStringList, ticked);
    MessagesFixture f;
    f.server.script(gbk("HQXX≌张老师"), {list(gbk("⊙t1∝") + wire::toGbk(sender) + gbk("∝x∝消息∝a∝无"))});
    f.open();
    QVERIFY(f.waitForStatus(kListDone));
    f.tick(0);
    QTreeWidget *list = f.control<QTreeWidget>("显示表格");
    list->setCurrentItem(list->topLevelItem(0));
    QCOMPARE(f.recipients().filter(QStringLiteral("+")), ticked);
}

void MessagesWindowTest::openAttachment()
{
    MessagesFixture f;
    f.open();
    QVERIFY(f.waitForStatus(kListDone));
    f.server.clearReceived();
    f.doubleClickRow(1); // a text message: nothing
    f.doubleClickRow(0);
    QVERIFY(f.control<QProgressBar>("进度条1")->isVisible());
    const QString local = f.tempPath(kPlan);
    QVERIFY(f.waitFor([&] { return !f.shell.calls.isEmpty(); }));
    QCOMPARE(f.shell.calls, QStringList{QStringLiteral("openFile ") + local});
    // The file opens as the last word leaves; the double logs it a moment later.
    QVERIFY(f.server.waitForReceived(gbk("下载完成≌1")));
    QCOMPARE(f.received(), (QList<QByteArray>{gbk("请求下载≌1≌2≌") + wire::toGbk(kPlan) + gbk("≌张老师"),
                                              gbk("下载开始≌1"), gbk("下载完成≌1")}));
    QFile file(local);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), gbk("演示附件：") + wire::toGbk(kPlan) + "\r\n");
    QVERIFY(!(file.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ExeUser)));
    QVERIFY(!f.control<QProgressBar>("进度条1")->isVisible());
    QCOMPARE(f.control<QProgressBar>("进度条1")->value(), 100);
    QVERIFY(!f.state->messages.messagesDownload.active);
}

void MessagesWindowTest::openAttachmentGuards()
{
    MessagesFixture f;
    f.open();
    QVERIFY(f.waitForStatus(kListDone));
    f.server.silence(gbk("请求下载≌"), docserver::Match::Prefix, docserver::Times::Always);
    f.doubleClickRow(0);
    f.doubleClickRow(0);
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown.first().kind, QStringLiteral("selfClosing"));
    QCOMPARE(f.prompts.shown.first().text, QStringLiteral("文件正在下载中，请稍后……"));
    QCOMPARE(f.prompts.shown.first().title, QStringLiteral("请稍后"));
    // The watchdog frees the next request within its period.
    QVERIFY(f.waitFor([&] { return !f.state->messages.messagesDownload.active; }));
    f.doubleClickRow(0);
    QVERIFY(f.waitForCount(gbk("请求下载≌"), 2));
    QCOMPARE(f.prompts.shown.size(), 1);

    // A double click that comes while no row is current opens nothing.
    QTreeWidget *list = f.control<QTreeWidget>("显示表格");
    list->setCurrentItem(nullptr);
    f.state->messages.messagesDownload.active = false;
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(0), 0);
    QCOMPARE(f.receivedStartingWith(gbk("请求下载≌")).size(), 2);
}

void MessagesWindowTest::localCopyThatCannotGo()
{
    MessagesFixture f;
    f.open();
    QVERIFY(f.waitForStatus(kListDone));
    QVERIFY(QDir(f.services.tempFolder()).mkpath(kPlan + QStringLiteral("/inside")));
    f.doubleClickRow(0);
    QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("本地此文件未关闭")});
    QCOMPARE(f.receivedStartingWith(gbk("请求下载≌")).size(), 0);
}

// The connection lost in the middle of a download: its file is let go of as far as it got, the
// bar goes and the status line says what happened.
void MessagesWindowTest::lostConnectionLetsTheDownloadGo()
{
    MessagesFixture f;
    f.timing.activeClearMs = 600000; // only the loss may clear the download's flag here
    const QByteArray content = testfiles::noise(1300000, 7);
    QVERIFY(testfiles::writeFile(f.server.dataDir() + QStringLiteral("/attachments/") + kPlan, content));
    f.open();
    QVERIFY(f.waitForStatus(kListDone));
    f.server.disconnectAfterChunks(1);
    f.doubleClickRow(0);
    QVERIFY(f.waitForStatus(core::connectionLostText()));
    const wire::DownloadState &download = f.state->messages.messagesDownload;
    QVERIFY(!download.active);
    QVERIFY(!download.fileHandle);
    QVERIFY(!f.control<QProgressBar>("进度条1")->isVisible());
    // Nothing of the half file is left to pass for the attachment.
    QCOMPARE(halfdownload::entries(f.services.tempFolder()), QStringList());
    QCOMPARE(f.shell.calls, QStringList());
    QCOMPARE(f.prompts.texts(), QStringList());
}

// An attachment double-clicked and halfway in, and that same file in TEMP picked as the next
// message's attachment: it is not there to send. The send fails as for a file that cannot be
// opened, nothing goes to the server, and no message is called sent.
void MessagesWindowTest::attachmentFromAHalfDownload()
{
    MessagesFixture f;
    const QByteArray content = testfiles::noise(1300000, 8);
    QVERIFY(testfiles::writeFile(f.server.dataDir() + QStringLiteral("/attachments/") + kPlan, content));
    f.open();
    QVERIFY(f.waitForStatus(kListDone));
    halfdownload::holdNextDownload(f.server, content);
    f.doubleClickRow(0);
    QVERIFY(halfdownload::firstChunkTaken(f.server));
    f.control<QLineEdit>("编辑框3")->setText(f.tempPath(kPlan));
    f.prompts.questionAnswers = {true};
    QTest::mouseClick(f.control<QPushButton>("按钮4"), Qt::LeftButton);
    QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("您确定发送[") + kPlan + QStringLiteral("]给指定用户吗?"),
                                             QStringLiteral("文件[") + kPlan
                                                 + QStringLiteral("] 发送失败！请确认文件保存并关闭！")}));
    QCOMPARE(f.prompts.shown.last().title, QStringLiteral("发送失败"));
    QCOMPARE(f.receivedStartingWith(gbk("QQCSWJ")), QList<QByteArray>());
    QCOMPARE(f.receivedStartingWith(gbk("FSXX")), QList<QByteArray>());
    QCOMPARE(f.server.data().attachmentNames.size(), qsizetype(2)); // the demo's own two
}

// A window closed while its download request waits: the next opening asked for nothing, so a
// header that comes then (the late answer) touches no local file.
void MessagesWindowTest::closedWhileAskingTakesNoLaterHeader()
{
    MessagesFixture f;
    f.timing.activeClearMs = 600000;
    messages::MessagesWindow &first = f.open();
    QVERIFY(f.waitForStatus(kListDone));
    f.server.silence(gbk("请求下载≌"), docserver::Match::Prefix, docserver::Times::Always);
    f.doubleClickRow(0);
    QVERIFY(f.waitForCount(gbk("请求下载≌"), 1));
    first.close();

    f.open();
    QVERIFY(f.waitForStatus(kListDone));
    QVERIFY(testfiles::writeFile(f.tempPath(kPlan), "edited by the user"));
    f.server.clearReceived();
    f.control<QLabel>("状态")->clear();
    f.server.pushToClients(gbk("QQXZWJ⊙") + wire::toGbk(kPlan) + gbk("⊙999"));
    f.server.pushToClients(list(gbk("⊙t3∝admin∝x∝消息∝三∝无")));
    QVERIFY(f.waitForStatus(kListDone));
    QCOMPARE(testfiles::readAll(f.tempPath(kPlan)), QByteArray("edited by the user"));
    QCOMPARE(f.receivedStartingWith(gbk("下载开始")).size(), 0);
}

// Escape leaves the window open and what is typed in it.
void MessagesWindowTest::escapeKeepsTheWindow()
{
    MessagesFixture f;
    messages::MessagesWindow &w = f.open();
    QVERIFY(f.waitForStatus(kListDone));
    QPlainTextEdit *content = f.control<QPlainTextEdit>("编辑框2");
    content->setFocus();
    QTest::keyClicks(content, QStringLiteral("half a message"));
    QTest::keyClick(content, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(content->toPlainText(), QStringLiteral("half a message"));
    QVERIFY(f.state->messages.messagesConnection->isConnected());
}

void MessagesWindowTest::backButtonDisconnects()
{
    MessagesFixture f;
    messages::MessagesWindow &w = f.open();
    QVERIFY(f.waitForStatus(kListDone));
    QVERIFY(f.server.waitForClients(1));
    QTest::mouseClick(f.control<QPushButton>("按钮2"), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(!f.state->messages.messagesConnection->isConnected());
    QVERIFY(f.server.waitForClients(0));
}

void MessagesWindowTest::closedOtherwiseKeepsConnection()
{
    MessagesFixture f;
    messages::MessagesWindow &w = f.open();
    QVERIFY(f.waitForStatus(kListDone));
    w.close();
    f.window.reset();
    QVERIFY(f.state->messages.messagesConnection->isConnected());
    // What comes after the window has gone is dropped.
    f.server.pushToClients(list(gbk("⊙t∝admin∝x∝消息∝迟到∝无")));
    f.server.pushToClients(gbk("服务器忙"));
    QTest::qWait(100);
    QCOMPARE(f.prompts.texts(), QStringList());
    // The next opening connects the same connection again and works as the first.
    f.server.clearReceived();
    f.open();
    QVERIFY(f.waitForStatus(kListDone));
    QCOMPARE(f.received(), QList<QByteArray>{gbk("HQXX≌张老师")});
    QCOMPARE(f.rows().size(), 2);
    QVERIFY(f.server.waitForClients(1));
}

QTEST_MAIN(MessagesWindowTest)
#include "tst_messageswindow.moc"
