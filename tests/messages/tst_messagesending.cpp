// Sending from the messages window against the server double: text messages, attachments with
// their upload, the server's refusals, and the content box's limit.
#include "messagesfixture.h"
#include "core/connectionloss.h"
#include "support/testfiles.h"
#include "wire/gbk.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

using messagestest::MessagesFixture;
using testsupport::control;
using wire::gbk;

namespace {
const QString kListDone = QStringLiteral("获取完成，文件类型的消息可双击打开。");

// The fixture with the window open and its list in.
struct Opened : MessagesFixture {
    explicit Opened(const QString &user = QStringLiteral("张老师")) : MessagesFixture(user)
    {
        open();
        waitForStatus(kListDone);
        server.clearReceived();
    }
    void send() { QTest::mouseClick(control<QPushButton>("按钮4"), Qt::LeftButton); }
    // Runs `then` once, from inside the send's wait, as soon as the double has the announcement
    // (the question comes just before it goes out).
    void whileUploading(std::function<void()> then)
    {
        prompts.onShown = [this, then, done = false](const testsupport::ScriptedPrompts::Shown &s) mutable {
            if (done || s.kind != QStringLiteral("question"))
                return;
            done = true;
            QTimer::singleShot(0, window.get(), [this, then] {
                QVERIFY(server.waitForReceived([](const QByteArray &m) { return m.startsWith("QQCSWJ"); }));
                then();
            });
        };
    }
    // A file of that content in a folder of its own, outside the program folder.
    QString localFile(const QString &name, const QByteArray &content)
    {
        const QString relative = QStringLiteral("picked/") + name;
        writeFile(relative, content);
        return path(relative);
    }
};
} // namespace

class MessageSendingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textMessage();
    void notSent_data();
    void notSent();
    void fileMessage();
    void fileMessageWithContentAndResend();
    void browse();
    void fileThatCannotBeRead();
    void serverRefusesUpload_data();
    void serverRefusesUpload();
    void uploadTimesOut();
    void lateEndOfAnEarlierAttachment();
    void leftWhileUploading_data();
    void leftWhileUploading();
    void closedWindowsUploadIsNotTheNext();
    void secondClickDuringTheUpload();
    void editedDuringTheUpload_data();
    void editedDuringTheUpload();
    void nextMessageTypedDuringTheUpload_data();
    void nextMessageTypedDuringTheUpload();
    void lostConnection_data();
    void lostConnection();
    void contentLimit();
};

void MessageSendingTest::textMessage()
{
    Opened f;
    f.control<QPlainTextEdit>("编辑框2")->setPlainText(QStringLiteral("明天开会"));
    f.tick(0);
    f.tick(5);
    f.prompts.questionAnswers = {true};
    f.send();
    QVERIFY(f.waitForReceived(gbk("FSXX≌张老师≌无≌明天开会≌∝admin|1组∝刘老师|3组")));
    QCOMPARE(f.received().size(), 1);
    QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("您确定发送[无]给指定用户吗?"), QStringLiteral("已发送！")}));
    QCOMPARE(f.control<QPlainTextEdit>("编辑框2")->toPlainText(), QString());
    QCOMPARE(f.recipients().filter(QStringLiteral("+")).size(), 2); // ticks stay
    QCOMPARE(f.rows().size(), 2);
    // The double keeps it for its recipients.
    QCOMPARE(f.server.data().messages.last().content, gbk("明天开会"));

    // Nobody ticked: it goes all the same, with an empty recipients field.
    f.control<QListWidget>("显示表格7")->item(0)->setCheckState(Qt::Unchecked);
    f.control<QListWidget>("显示表格7")->item(5)->setCheckState(Qt::Unchecked);
    f.control<QPlainTextEdit>("编辑框2")->setPlainText(QStringLiteral("x"));
    f.prompts.questionAnswers = {true};
    f.send();
    QVERIFY(f.waitForReceived(gbk("FSXX≌张老师≌无≌x≌")));
}

void MessageSendingTest::notSent_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("boxes");
    const auto separator = [](const char16_t *named) {
        return QStringLiteral("输入的内容中不能含有字符“%1”，请修改后重试！").arg(QString::fromUtf16(named));
    };
    QTest::newRow("both empty") << QString() << QString() << true
                                << QStringList{QStringLiteral("不能内容框和文件框同时为空！")};
    QTest::newRow("answered No") << QStringLiteral("你好") << QString() << false
                                 << QStringList{QStringLiteral("您确定发送[无]给指定用户吗?")};
    QTest::newRow("field separator") << QStringLiteral("a≌b") << QString() << true << QStringList{separator(u"≌")};
    QTest::newRow("record separator") << QStringLiteral("a∝b") << QString() << true << QStringList{separator(u"∝")};
    QTest::newRow("separator in the file name") << QString() << QStringLiteral("/tmp/a⊙b.txt") << true
                                                << QStringList{separator(u"⊙")};
    QTest::newRow("not GBK") << QStringLiteral("한글") << QString() << true
                             << QStringList{QStringLiteral("输入的内容中含有不能使用的字符，请修改后重试！")};
}

void MessageSendingTest::notSent()
{
    QFETCH(QString, content);
    QFETCH(QString, file);
    QFETCH(bool, yes);
    QFETCH(QStringList, boxes);
    Opened f;
    f.control<QPlainTextEdit>("编辑框2")->setPlainText(content);
    f.control<QLineEdit>("编辑框3")->setText(file);
    f.prompts.questionAnswers = {yes};
    f.send();
    QTest::qWait(50);
    QCOMPARE(f.prompts.texts(), boxes);
    QCOMPARE(f.received(), QList<QByteArray>());
}

void MessageSendingTest::fileMessage()
{
    Opened f;
    const QByteArray content = testfiles::noise(1300000, 5);
    f.control<QLineEdit>("编辑框3")->setText(f.localFile(QStringLiteral("成绩单.xls"), content));
    f.tick(4); // 赵老师
    f.prompts.questionAnswers = {true};
    f.prompts.onShown = [&](const testsupport::ScriptedPrompts::Shown &s) {
        // The content box shows the name before the question.
        if (s.kind == QStringLiteral("question"))
            QCOMPARE(f.control<QPlainTextEdit>("编辑框2")->toPlainText(), QStringLiteral("成绩单.xls"));
    };
    f.send();
    QVERIFY(f.waitForCount(gbk("FSXX≌"), 1));
    QCOMPARE(f.prompts.texts(),
             (QStringList{QStringLiteral("您确定发送[成绩单.xls]给指定用户吗?"), QStringLiteral("已发送！")}));
    const QList<QByteArray> log = f.received();
    QCOMPARE(log.size(), 5);
    QCOMPARE(log.at(0), gbk("QQCSWJ1300000QQCSWJ成绩单.xlsQQCSWJ0QQCSWJ1QQCSWJ2QQCSWJ3QQCSWJ4QQCSWJ张老师"));
    QVERIFY(log.at(1).startsWith("JXCSWJ[600000 bytes]"));
    QVERIFY(log.at(3).startsWith("JXCSWJ[100000 bytes]"));
    const QByteArray stored = f.server.data().attachmentNames.last();
    QCOMPARE(log.at(4), gbk("FSXX≌张老师≌") + stored + gbk("≌成绩单.xls≌∝赵老师|2组"));
    QCOMPARE(f.state->messages.attachmentName, wire::fromGbk(stored));
    QFile kept(f.server.dataDir() + QStringLiteral("/attachments/") + wire::fromGbk(stored));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    QCOMPARE(f.control<QLineEdit>("编辑框3")->text(), QString());
    QCOMPARE(f.control<QPlainTextEdit>("编辑框2")->toPlainText(), QString());
}

void MessageSendingTest::fileMessageWithContentAndResend()
{
    Opened f;
    f.server.resendUploadChunk(1);
    f.control<QPlainTextEdit>("编辑框2")->setPlainText(QStringLiteral("请查收"));
    f.control<QLineEdit>("编辑框3")->setText(f.localFile(QStringLiteral("a.txt"), QByteArrayLiteral("abc")));
    f.prompts.questionAnswers = {true};
    f.send();
    QVERIFY(f.waitForCount(gbk("FSXX≌"), 1));
    const QList<QByteArray> log = f.received();
    // The chunk asked for again goes again, and the whole file is there.
    QCOMPARE(log.size(), 4);
    QVERIFY(log.at(1).startsWith("JXCSWJ[3 bytes]"));
    QCOMPARE(log.at(1), log.at(2));
    QCOMPARE(log.at(3), gbk("FSXX≌张老师≌") + f.server.data().attachmentNames.last() + gbk("≌请查收≌"));
}

void MessageSendingTest::browse()
{
    Opened f;
    f.prompts.openFileAnswers = {QStringLiteral("/home/u/报告.doc"), QString(), QStringLiteral("/home/u/表.xls")};
    QTest::mouseClick(f.control<QPushButton>("按钮5"), Qt::LeftButton);
    QCOMPARE(f.control<QLineEdit>("编辑框3")->text(), QStringLiteral("/home/u/报告.doc"));
    // The dialog cancelled: the file picked before stays.
    QTest::mouseClick(f.control<QPushButton>("按钮5"), Qt::LeftButton);
    QCOMPARE(f.prompts.shown.size(), 2);
    QCOMPARE(f.control<QLineEdit>("编辑框3")->text(), QStringLiteral("/home/u/报告.doc"));
    QTest::mouseClick(f.control<QPushButton>("按钮5"), Qt::LeftButton);
    QCOMPARE(f.control<QLineEdit>("编辑框3")->text(), QStringLiteral("/home/u/表.xls"));
}

void MessageSendingTest::fileThatCannotBeRead()
{
    Opened f;
    f.control<QLineEdit>("编辑框3")->setText(f.path(QStringLiteral("picked/gone.txt")));
    f.prompts.questionAnswers = {true};
    f.send();
    QCOMPARE(f.prompts.shown.last().text, QStringLiteral("文件[gone.txt] 发送失败！请确认文件保存并关闭！"));
    QCOMPARE(f.prompts.shown.last().title, QStringLiteral("发送失败"));
    QTest::qWait(50);
    QCOMPARE(f.received(), QList<QByteArray>());
}

void MessageSendingTest::serverRefusesUpload_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("afterChunks");
    QTest::addColumn<QString>("box"); // empty: none
    QTest::newRow("文件正在修改") << QStringLiteral("文件正在修改") << 0 << QStringLiteral("此文件有人正在提交，请稍后再试……");
    QTest::newRow("写文件错") << QStringLiteral("写文件错") << 0 << QString();
    QTest::newRow("文件不存在") << QStringLiteral("文件不存在") << 1 << QStringLiteral("服务器此文件不存在或者读取错误");
    QTest::newRow("写入失败") << QStringLiteral("写入失败") << 1 << QString();
    QTest::newRow("文件正在审核") << QStringLiteral("文件正在审核") << 0 << QStringLiteral("此文件正在审核，不能操作！");
    QTest::newRow("服务器忙") << QStringLiteral("服务器忙") << 0 << QStringLiteral("服务器忙，请稍后再试……");
}

void MessageSendingTest::serverRefusesUpload()
{
    QFETCH(QString, word);
    QFETCH(int, afterChunks);
    QFETCH(QString, box);
    Opened f;
    f.server.abortUpload(wire::toGbk(word), afterChunks);
    f.control<QLineEdit>("编辑框3")->setText(f.localFile(QStringLiteral("b.txt"), testfiles::noise(700000, 9)));
    f.prompts.questionAnswers = {true};
    f.send();
    QStringList boxes{QStringLiteral("您确定发送[b.txt]给指定用户吗?")};
    if (!box.isEmpty())
        boxes << box;
    QCOMPARE(f.prompts.texts(), boxes);
    QVERIFY(f.state->messages.messagesUpload.failedFlag);
    QCOMPARE(bool(f.state->messages.messagesUpload.underReviewFlag), word == QStringLiteral("文件正在审核"));
    QTest::qWait(50);
    QCOMPARE(f.receivedStartingWith(gbk("FSXX")), QList<QByteArray>());
    // The boxes keep what was typed, to try again.
    QCOMPARE(f.control<QPlainTextEdit>("编辑框2")->toPlainText(), QStringLiteral("b.txt"));
}

void MessageSendingTest::uploadTimesOut()
{
    Opened f;
    f.timing.uploadRounds = 25;
    f.server.silence(QByteArrayLiteral("QQCSWJ"), docserver::Match::Prefix);
    f.control<QLineEdit>("编辑框3")->setText(f.localFile(QStringLiteral("c.txt"), QByteArrayLiteral("c")));
    f.prompts.questionAnswers = {true};
    f.send();
    // The message goes without its file.
    QVERIFY(f.waitForReceived(gbk("FSXX≌张老师≌无≌c.txt≌")));
    QCOMPARE(f.prompts.texts().last(), QStringLiteral("已发送！"));
}

// The first attachment's wait times out and its message goes without it. A server that works
// one request at a time finishes that file only when it reads the next announcement, before it
// asks for anything of the second: that end names the first file's stored copy and is not the
// second's. The second message goes without a file, as after any time-out, never with the
// first one's.
void MessageSendingTest::lateEndOfAnEarlierAttachment()
{
    Opened f;
    f.timing.uploadRounds = 25;
    f.server.silence(gbk("QQCSWJ1QQCSWJa.txt"), docserver::Match::Prefix);
    f.server.script(gbk("QQCSWJ1QQCSWJb.txt"), {gbk("传送完成≌a.txt≌20261215a.txt")}, docserver::Match::Prefix);
    f.prompts.questionAnswers = {true, true};
    f.control<QLineEdit>("编辑框3")->setText(f.localFile(QStringLiteral("a.txt"), QByteArrayLiteral("a")));
    f.send();
    QVERIFY(f.waitForReceived(gbk("FSXX≌张老师≌无≌a.txt≌")));
    f.control<QLineEdit>("编辑框3")->setText(f.localFile(QStringLiteral("b.txt"), QByteArrayLiteral("b")));
    f.send();
    QVERIFY(f.waitForCount(gbk("FSXX"), 2));
    QCOMPARE(f.receivedStartingWith(gbk("FSXX")).last(), gbk("FSXX≌张老师≌无≌b.txt≌"));
    QCOMPARE(f.prompts.texts().last(), QStringLiteral("已发送！"));
}

void MessageSendingTest::leftWhileUploading_data()
{
    QTest::addColumn<bool>("backButton"); // else the window's close box
    QTest::newRow("返回") << true;
    QTest::newRow("close box") << false;
}

// Every way out ends a send that waits for its attachment, and nothing of it is sent.
void MessageSendingTest::leftWhileUploading()
{
    QFETCH(bool, backButton);
    Opened f;
    f.timing.uploadRounds = 2500; // five seconds: only leaving ends the wait sooner
    f.server.silence(QByteArrayLiteral("QQCSWJ"), docserver::Match::Prefix);
    f.control<QLineEdit>("编辑框3")->setText(f.localFile(QStringLiteral("d.txt"), QByteArrayLiteral("d")));
    f.prompts.questionAnswers = {true};
    f.whileUploading([&] {
        if (backButton)
            QTest::mouseClick(f.control<QPushButton>("按钮2"), Qt::LeftButton);
        else
            f.window->close();
    });
    f.send(); // returns once the wait has ended
    QVERIFY(!f.window->isVisible());
    // Only 返回 drops the connection.
    QCOMPARE(f.state->messages.messagesConnection->isConnected(), !backButton);
    QTest::qWait(50);
    QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("您确定发送[d.txt]给指定用户吗?")});
    QCOMPARE(f.receivedStartingWith(gbk("FSXX")), QList<QByteArray>());
    QVERIFY(!f.state->messages.messagesUpload.fileHandle);
}

// A window closed from its frame while its attachment waits, then the next window opened and
// sending (while the first one's wait is still on the stack): only the new window's message goes
// out, with its own attachment, once.
void MessageSendingTest::closedWindowsUploadIsNotTheNext()
{
    Opened f;
    f.timing.uploadRounds = 2500; // five seconds: the closed window's wait ends long before
    f.server.silence(QByteArrayLiteral("QQCSWJ"), docserver::Match::Prefix); // the first upload waits
    f.control<QLineEdit>("编辑框3")->setText(f.localFile(QStringLiteral("first.txt"), QByteArrayLiteral("first")));
    const QString second = f.localFile(QStringLiteral("second.txt"), QByteArrayLiteral("second"));
    f.prompts.questionAnswers = {true, true};
    bool secondSent = false;
    f.whileUploading([&] {
        f.window->close();
        messages::MessagesWindow next(f.session(), f.services, f.state->messages, nullptr);
        QVERIFY(f.waitFor([&] { return control<QLabel>(next, "状态")->text() == kListDone; }));
        control<QLineEdit>(next, "编辑框3")->setText(second);
        QTest::mouseClick(control<QPushButton>(next, "按钮4"), Qt::LeftButton);
        secondSent = true;
    });
    f.send();
    QVERIFY(secondSent);
    QTest::qWait(50);
    const QByteArray stored = f.server.data().attachmentNames.last();
    QCOMPARE(f.receivedStartingWith(gbk("QQCSWJ")),
             (QList<QByteArray>{gbk("QQCSWJ5QQCSWJfirst.txtQQCSWJ0QQCSWJ1QQCSWJ2QQCSWJ3QQCSWJ4QQCSWJ张老师"),
                                gbk("QQCSWJ6QQCSWJsecond.txtQQCSWJ0QQCSWJ1QQCSWJ2QQCSWJ3QQCSWJ4QQCSWJ张老师")}));
    QCOMPARE(f.receivedStartingWith(gbk("FSXX")), QList<QByteArray>{gbk("FSXX≌张老师≌") + stored + gbk("≌second.txt≌")});
    QCOMPARE(testfiles::readAll(f.server.dataDir() + QStringLiteral("/attachments/") + wire::fromGbk(stored)),
             QByteArrayLiteral("second"));
    QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("您确定发送[first.txt]给指定用户吗?"),
                                             QStringLiteral("您确定发送[second.txt]给指定用户吗?"),
                                             QStringLiteral("已发送！")}));
}

// 发送 clicked again while the attachment uploads starts nothing: one announcement, one message.
void MessageSendingTest::secondClickDuringTheUpload()
{
    Opened f;
    // The double holds the upload by not answering its first chunk, until asked for it again.
    f.server.silence(QByteArrayLiteral("JXCSWJ"), docserver::Match::Prefix);
    f.control<QLineEdit>("编辑框3")->setText(f.localFile(QStringLiteral("e.txt"), QByteArrayLiteral("eee")));
    f.prompts.questionAnswers = {true, true};
    f.whileUploading([&] {
        QVERIFY(f.server.waitForReceived([](const QByteArray &m) { return m.startsWith("JXCSWJ"); }));
        QTest::mouseClick(f.control<QPushButton>("按钮4"), Qt::LeftButton);
        f.server.pushToClients(gbk("重新传送"));
    });
    f.send();
    QVERIFY(f.waitForCount(gbk("FSXX"), 1));
    QTest::qWait(50);
    QCOMPARE(f.receivedStartingWith(gbk("QQCSWJ")).size(), 1);
    const QByteArray stored = f.server.data().attachmentNames.last();
    QCOMPARE(f.receivedStartingWith(gbk("FSXX")), QList<QByteArray>{gbk("FSXX≌张老师≌") + stored + gbk("≌e.txt≌")});
    QCOMPARE(f.prompts.texts(),
             (QStringList{QStringLiteral("您确定发送[e.txt]给指定用户吗?"), QStringLiteral("已发送！")}));
}

void MessageSendingTest::editedDuringTheUpload_data()
{
    QTest::addColumn<bool>("content");    // separators pasted at the end of the content
    QTest::addColumn<bool>("recipients"); // one recipient unticked, another ticked
    QTest::newRow("content") << true << false;
    QTest::newRow("recipients") << false << true;
}

// The boxes stay editable while the attachment uploads. The message goes out as it was checked
// and confirmed: what is typed or ticked meanwhile goes nowhere, not even past the separator
// check to someone nobody ticked.
void MessageSendingTest::editedDuringTheUpload()
{
    QFETCH(bool, content);
    QFETCH(bool, recipients);
    Opened f;
    // The double holds the upload by not answering its first chunk, until asked for it again.
    f.server.silence(QByteArrayLiteral("JXCSWJ"), docserver::Match::Prefix);
    QPlainTextEdit *box = f.control<QPlainTextEdit>("编辑框2");
    box->setPlainText(QStringLiteral("请查收"));
    f.control<QLineEdit>("编辑框3")->setText(f.localFile(QStringLiteral("g.txt"), QByteArrayLiteral("ggg")));
    f.tick(0); // admin|1组
    f.tick(4); // 赵老师|2组
    f.prompts.questionAnswers = {true};
    f.whileUploading([&] {
        QVERIFY(f.server.waitForReceived([](const QByteArray &m) { return m.startsWith("JXCSWJ"); }));
        if (content) {
            box->moveCursor(QTextCursor::End);
            box->insertPlainText(QStringLiteral("≌∝李主任|1组"));
            QCOMPARE(box->toPlainText(), QStringLiteral("请查收≌∝李主任|1组"));
        }
        if (recipients) {
            f.control<QListWidget>("显示表格7")->item(0)->setCheckState(Qt::Unchecked);
            f.tick(5); // 刘老师|3组
        }
        f.server.pushToClients(gbk("重新传送"));
    });
    f.send();
    QVERIFY(f.waitForCount(gbk("FSXX"), 1));
    QTest::qWait(50);
    const QByteArray stored = f.server.data().attachmentNames.last();
    QCOMPARE(f.receivedStartingWith(gbk("FSXX")),
             QList<QByteArray>{gbk("FSXX≌张老师≌") + stored + gbk("≌请查收≌∝admin|1组∝赵老师|2组")});
    QCOMPARE(f.prompts.texts(),
             (QStringList{QStringLiteral("您确定发送[g.txt]给指定用户吗?"), QStringLiteral("已发送！")}));
}

void MessageSendingTest::nextMessageTypedDuringTheUpload_data()
{
    QTest::addColumn<QString>("content");     // typed before 发送; empty: the file's name goes in
    QTest::addColumn<QString>("nextContent"); // typed during the upload; empty: none
    QTest::addColumn<bool>("nextFile");       // another file picked during the upload
    QTest::newRow("nothing touched") << QStringLiteral("请查收") << QString() << false;
    QTest::newRow("nothing touched, the name as content") << QString() << QString() << false;
    QTest::newRow("next text typed") << QStringLiteral("请查收") << QStringLiteral("下一条通知") << false;
    QTest::newRow("next file picked") << QStringLiteral("请查收") << QString() << true;
    QTest::newRow("next text and file") << QString() << QStringLiteral("下一条通知") << true;
}

// While the attachment uploads the user may start on the next message. Once the first one is
// sent, a box that still holds what went out is emptied; one that holds the next message keeps it.
void MessageSendingTest::nextMessageTypedDuringTheUpload()
{
    QFETCH(QString, content);
    QFETCH(QString, nextContent);
    QFETCH(bool, nextFile);
    Opened f;
    // The double holds the upload by not answering its first chunk, until asked for it again.
    f.server.silence(QByteArrayLiteral("JXCSWJ"), docserver::Match::Prefix);
    QPlainTextEdit *text = f.control<QPlainTextEdit>("编辑框2");
    QLineEdit *file = f.control<QLineEdit>("编辑框3");
    text->setPlainText(content);
    file->setText(f.localFile(QStringLiteral("h.txt"), QByteArrayLiteral("hhh")));
    const QString next = f.localFile(QStringLiteral("下周安排.doc"), QByteArrayLiteral("next"));
    f.prompts.questionAnswers = {true};
    f.prompts.openFileAnswers = {next};
    f.whileUploading([&] {
        QVERIFY(f.server.waitForReceived([](const QByteArray &m) { return m.startsWith("JXCSWJ"); }));
        if (!nextContent.isEmpty()) {
            // Typed over what was there, through the input method as Chinese is.
            text->setFocus();
            text->selectAll();
            QInputMethodEvent typed;
            typed.setCommitString(nextContent);
            QApplication::sendEvent(text, &typed);
            QCOMPARE(text->toPlainText(), nextContent);
        }
        if (nextFile)
            QTest::mouseClick(f.control<QPushButton>("按钮5"), Qt::LeftButton);
        f.server.pushToClients(gbk("重新传送"));
    });
    f.send();
    QCOMPARE(f.prompts.texts().last(), QStringLiteral("已发送！"));
    // The first message went as it was confirmed.
    QVERIFY(f.waitForCount(gbk("FSXX"), 1));
    const QByteArray stored = f.server.data().attachmentNames.last();
    const QString sentContent = content.isEmpty() ? QStringLiteral("h.txt") : content;
    QCOMPARE(f.receivedStartingWith(gbk("FSXX")),
             QList<QByteArray>{gbk("FSXX≌张老师≌") + stored + gbk("≌") + wire::toGbk(sentContent) + gbk("≌")});
    QCOMPARE(text->toPlainText(), nextContent);
    QCOMPARE(file->text(), nextFile ? next : QString());
}

void MessageSendingTest::lostConnection_data()
{
    QTest::addColumn<qsizetype>("fileSize"); // -1: a text message
    QTest::addColumn<bool>("midUpload");     // else lost before 发送
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("title");
    const QString notSent = QStringLiteral("文件[f.bin] 发送失败！请确认文件保存并关闭！");
    QTest::newRow("in the middle of the upload") << qsizetype(1300000) << true << notSent << QStringLiteral("发送失败");
    QTest::newRow("before an attachment") << qsizetype(10) << false << notSent << QStringLiteral("发送失败");
    QTest::newRow("before a text message") << qsizetype(-1) << false << core::connectionLostText()
                                           << QStringLiteral("发送失败");
}

// The connection lost: the send ends at once as failed, nothing is called sent, the status line
// says what happened and the boxes keep the message.
void MessageSendingTest::lostConnection()
{
    QFETCH(qsizetype, fileSize);
    QFETCH(bool, midUpload);
    QFETCH(QString, failure);
    QFETCH(QString, title);
    Opened f;
    f.control<QPlainTextEdit>("编辑框2")->setPlainText(QStringLiteral("请查收"));
    if (fileSize >= 0)
        f.control<QLineEdit>("编辑框3")->setText(f.localFile(QStringLiteral("f.bin"), testfiles::noise(fileSize, 3)));
    if (midUpload) {
        f.server.disconnectAfterChunks(1);
    } else {
        f.server.disconnectClients();
        QVERIFY(f.waitForStatus(core::connectionLostText()));
    }
    f.prompts.questionAnswers = {true};
    f.send();
    QVERIFY(f.waitForPrompts(2));
    QCOMPARE(f.prompts.shown.at(1).text, failure);
    QCOMPARE(f.prompts.shown.at(1).title, title);
    QTest::qWait(50);
    QCOMPARE(f.prompts.shown.size(), 2);
    QCOMPARE(f.control<QLabel>("状态")->text(), core::connectionLostText());
    QCOMPARE(f.receivedStartingWith(gbk("FSXX")), QList<QByteArray>());
    QCOMPARE(f.receivedStartingWith(gbk("JXCSWJ")).size(), midUpload ? 1 : 0);
    QVERIFY(!f.state->messages.messagesUpload.fileHandle);
    QCOMPARE(f.control<QPlainTextEdit>("编辑框2")->toPlainText(), QStringLiteral("请查收"));
}

void MessageSendingTest::contentLimit()
{
    Opened f;
    QPlainTextEdit *box = f.control<QPlainTextEdit>("编辑框2");
    box->setFocus();
    // Chinese comes from the input method, a whole word at a time.
    QInputMethodEvent chinese;
    chinese.setCommitString(QString(99, QChar(0x4E2D)));
    QApplication::sendEvent(box, &chinese);
    QTest::keyClicks(box, QStringLiteral("ab"));
    QCOMPARE(wire::toGbk(box->toPlainText()).size(), 200);
    QTest::keyClicks(box, QStringLiteral("c"));
    QCOMPARE(box->toPlainText(), QString(99, QChar(0x4E2D)) + QStringLiteral("ab"));
    // In the middle of a full box: what is typed does not push the end out.
    QTextCursor c = box->textCursor();
    c.setPosition(10);
    box->setTextCursor(c);
    QTest::keyClicks(box, QStringLiteral("z"));
    QCOMPARE(box->toPlainText(), QString(99, QChar(0x4E2D)) + QStringLiteral("ab"));
    QCOMPARE(box->textCursor().position(), 10);
}

QTEST_MAIN(MessageSendingTest)
#include "tst_messagesending.moc"
