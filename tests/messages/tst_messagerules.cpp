// The messages window's rules without the window: the list fill, the recipients, the content
// limit and what a send puts on the wire.
#include "messages/messagelist.h"
#include "messages/recipients.h"
#include "messages/sendrules.h"
#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QtTest>

using wire::gbk;
using Fill = messages::MessageListFill::Kind;

namespace {
// Builds a well-formed list reply for the word "HQXX" around the payload; rows that need a broken
// header write their bytes by hand.
QByteArray list(const QByteArray &payload) { return listreply::listReply("HQXX", payload); }

QByteArray record(const char *time, const char *sender, const char *kind, const char *content, const char *file)
{
    // A record is a record mark followed by six fields joined by the field mark. The third field
    // is always the fixed recipients text.
    return gbk("⊙") + gbk(time) + gbk("∝") + gbk(sender) + gbk("∝收件人∝") + gbk(kind) + gbk("∝") + gbk(content)
        + gbk("∝") + gbk(file);
}

// The row expected from a record: its five shown columns, with the recipients field left out.
QStringList row(const char *time, const char *sender, const char *kind, const char *content, const char *file)
{
    return {QString::fromUtf8(time), QString::fromUtf8(sender), QString::fromUtf8(kind), QString::fromUtf8(content),
            QString::fromUtf8(file)};
}

// Turns UTF-8 literals into a QStringList, so the expected lists can be written inline.
QStringList utf8List(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << QString::fromUtf8(i);
    return out;
}
} // namespace

class MessageRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fill_data();
    void fill();
    void listRequest();
    void recipientEntries();
    void ticksForSender_data();
    void ticksForSender();
    void toggledTicks_data();
    void toggledTicks();
    void contentLimit_data();
    void contentLimit();
    void contentEdit_data();
    void contentEdit();
    void plan_data();
    void plan();
    void wireTexts();
};

void MessageRulesTest::fill_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QStringList>>("rows");

    const QByteArray a = record("2024-03-01 08:00:00", "admin", "消息", "甲", "无");
    const QByteArray b = record("2024-03-02 08:00:00", "李主任", "文件", "课件.txt", "20240302_课件.txt");
    const QByteArray c = record("2024-03-03 08:00:00", "王校长", "消息", "丙", "无");
    const QStringList ra = row("2024-03-01 08:00:00", "admin", "消息", "甲", "无");
    const QStringList rb = row("2024-03-02 08:00:00", "李主任", "文件", "课件.txt", "20240302_课件.txt");
    const QStringList rc = row("2024-03-03 08:00:00", "王校长", "消息", "丙", "无");

    // Only this exact form, the header with the digest the test names as that of the empty payload
    // and nothing after the last separator, gives Empty.
    QTest::newRow("empty form") << gbk("HQXX≌D41D8CD98F00B204E9800998ECF8427E≌") << int(Fill::Empty)
                                << QList<QStringList>{};
    // Records arrive oldest first and are shown reversed: a, b, c becomes c, b, a.
    QTest::newRow("three records: the last one on top") << list(a + b + c) << int(Fill::Rows)
                                                        << QList<QStringList>{rc, rb, ra};
    // Records with five or seven fields are skipped, and only the six-field records a and c
    // remain.
    QTest::newRow("five and seven fields between valid ones")
        << list(a + gbk("⊙1∝2∝3∝4∝5") + gbk("⊙1∝2∝3∝4∝5∝6∝7") + c) << int(Fill::Rows) << QList<QStringList>{rc, ra};
    // A record mark with nothing after it adds no row.
    QTest::newRow("a trailing record mark") << list(a + gbk("⊙")) << int(Fill::Rows) << QList<QStringList>{ra};
    // Bytes before the first record mark are not a record.
    QTest::newRow("text before the first record is none") << list(gbk("垃圾") + a) << int(Fill::Rows)
                                                          << QList<QStringList>{ra};
    // Six empty fields still make a row of five empty strings. A record is judged by its field
    // count, not its content.
    QTest::newRow("empty fields stay in place") << list(gbk("⊙∝∝∝∝∝")) << int(Fill::Rows)
                                                << QList<QStringList>{QStringList(5, QString())};
    // "⊙1∝2" has two fields, so no row is made. The digest still matches, so the kind is Rows with
    // no rows, not Empty.
    QTest::newRow("valid list without a record") << list(gbk("⊙1∝2")) << int(Fill::Rows) << QList<QStringList>{};
    // A digest mismatch asks again and keeps no rows, even from records that are well formed.
    QTest::newRow("wrong digest") << gbk("HQXX≌0123≌") + a << int(Fill::AskAgain) << QList<QStringList>{};
    // This digest matches only the empty form, so records after it fail the check like any other
    // mismatch.
    QTest::newRow("digest of the empty payload with records") << gbk("HQXX≌D41D8CD98F00B204E9800998ECF8427E≌") + a
                                                              << int(Fill::AskAgain) << QList<QStringList>{};
    // An extra field mark after a valid list fails the whole reply.
    QTest::newRow("one field too many") << list(a) + gbk("≌") << int(Fill::AskAgain) << QList<QStringList>{};
    QTest::newRow("word alone") << QByteArrayLiteral("HQXX") << int(Fill::AskAgain) << QList<QStringList>{};
    // A trailing space breaks the exact empty form, so the reply is asked for again.
    QTest::newRow("empty form with a space") << gbk("HQXX≌D41D8CD98F00B204E9800998ECF8427E≌ ") << int(Fill::AskAgain)
                                             << QList<QStringList>{};
}

void MessageRulesTest::fill()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, kind);
    QFETCH(QList<QStringList>, rows);
    // The kind is compared as an int because the data column was declared as int.
    const messages::MessageListFill f = messages::fillMessageList(reply);
    QCOMPARE(int(f.kind), kind);
    QCOMPARE(f.rows, rows);
}

void MessageRulesTest::listRequest()
{
    // The request is the word, the field mark and the user name in GBK, with no digest.
    QCOMPARE(messages::messageListRequest(QStringLiteral("张老师")), gbk("HQXX≌张老师"));
    QCOMPARE(messages::messageListRequest(QStringLiteral("管理员")), gbk("HQXX≌管理员"));
}

void MessageRulesTest::recipientEntries()
{
    // Empty entries are dropped and the rest keep their order.
    QCOMPARE(messages::recipientEntries(utf8List({"admin|1组", "", "张老师|1组", "", "刘老师|3组"})),
             utf8List({"admin|1组", "张老师|1组", "刘老师|3组"}));
    QCOMPARE(messages::recipientEntries({}), QStringList());
}

void MessageRulesTest::ticksForSender_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QList<bool>>("ticks");
    // The sender ticks only the entry equal to it as a whole string: "张老师|1组" ticks index 1.
    QTest::newRow("entry as it stands") << QStringLiteral("张老师|1组") << QList<bool>{false, true, false, false};
    QTest::newRow("a name without its group") << QStringLiteral("张老师") << QList<bool>{false, false, false, false};
    // A bar inside the name does no harm, because the whole entry "a|b|9组" is compared and index 3
    // is ticked.
    QTest::newRow("name with a bar, as it stands") << QStringLiteral("a|b|9组") << QList<bool>{false, false, false, true};
    QTest::newRow("a text with a bar is compared whole") << QStringLiteral("a|b") << QList<bool>{false, false, false, false};
    QTest::newRow("other group") << QStringLiteral("张老师|2组") << QList<bool>{false, false, false, false};
    QTest::newRow("no such entry") << QStringLiteral("陌生人") << QList<bool>{false, false, false, false};
    // There is no prefix matching, so a part of a name ticks nothing.
    QTest::newRow("part of a name") << QStringLiteral("张") << QList<bool>{false, false, false, false};
    // The result always has one flag per entry, here four, even when nothing matches.
    QTest::newRow("empty sender") << QString() << QList<bool>{false, false, false, false};
}

void MessageRulesTest::ticksForSender()
{
    QFETCH(QString, sender);
    QFETCH(QList<bool>, ticks);
    QCOMPARE(messages::ticksForSender(utf8List({"admin|1组", "张老师|1组", "刘老师|3组", "a|b|9组"}), sender), ticks);
}

void MessageRulesTest::toggledTicks_data()
{
    QTest::addColumn<QList<bool>>("before");
    QTest::addColumn<QList<bool>>("after");
    QTest::newRow("empty list") << QList<bool>{} << QList<bool>{};
    // The first entry decides: unticked there means every entry becomes ticked.
    QTest::newRow("first unticked, others ticked") << QList<bool>{false, true, true} << QList<bool>{true, true, true};
    // Ticked there means every entry is cleared, whatever the others were.
    QTest::newRow("first ticked, others not") << QList<bool>{true, false, false} << QList<bool>{false, false, false};
    QTest::newRow("none ticked") << QList<bool>{false, false} << QList<bool>{true, true};
    QTest::newRow("all ticked") << QList<bool>{true, true} << QList<bool>{false, false};
}

void MessageRulesTest::toggledTicks()
{
    QFETCH(QList<bool>, before);
    QFETCH(QList<bool>, after);
    QCOMPARE(messages::toggledTicks(before), after);
}

void MessageRulesTest::contentLimit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // These rows put kContentLimitBytes at 200: 100 two-byte characters fit, and 201 ASCII
    // characters are cut to 200.
    const QString hundred = QString(100, QChar(0x4E2D)); // 中, two bytes each
    QTest::newRow("100 Chinese characters") << hundred << hundred;
    QTest::newRow("101 Chinese characters") << hundred + QChar(0x4E2D) << hundred;
    QTest::newRow("200 ASCII") << QString(200, u'a') << QString(200, u'a');
    QTest::newRow("201 ASCII") << QString(201, u'a') << QString(200, u'a');
    // 199 one-byte characters plus a two-byte one make 201 bytes. The character is dropped whole
    // rather than split, which leaves 199 bytes.
    QTest::newRow("one byte left: a Chinese character is not cut")
        << QString(199, u'a') + QChar(0x4E2D) << QString(199, u'a');
    // 99×2 bytes plus two line breaks is 200 bytes, so the "x" is cut.
    QTest::newRow("line breaks count") << QString(99, QChar(0x4E2D)) + QStringLiteral("\n\nx")
                                       << QString(99, QChar(0x4E2D)) + QStringLiteral("\n\n");
    QTest::newRow("empty") << QString() << QString();
}

void MessageRulesTest::contentLimit()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(messages::cutToGbkBytes(typed, messages::kContentLimitBytes), kept);
    // Checks the bound on every kept text, apart from the exact expected value.
    QVERIFY(messages::gbkLength(kept) <= messages::kContentLimitBytes);
}

void MessageRulesTest::contentEdit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("cursor");
    // 100 two-byte characters are exactly 200 bytes.
    const QString full = QString(100, QChar(0x4E2D)); // 200 bytes
    const QString a99 = QString(99, QChar(0x4E2D));
    // A cursor of -1 marks an edit that is kept as typed.
    QTest::newRow("fits") << QStringLiteral("ab") << QStringLiteral("abc") << QStringLiteral("abc") << -1;
    // The extra character is removed, and the cursor goes to 100, the end of the kept text.
    QTest::newRow("a character more at the end of a full box") << full << full + u'x' << full << 100;
    // The insertion at 50 is taken out instead of the end being pushed out, and the cursor stays
    // at 50.
    QTest::newRow("typed in the middle of a full box: the end stays")
        << full << full.left(50) + u'x' + full.mid(50) << full << 50;
    // a99 takes 198 bytes and leaves 2. Of the pasted "abcd" only "ab" fits, so the cursor sits at
    // 10+2=12.
    QTest::newRow("pasted: cut to the room left") << a99 << a99.left(10) + QStringLiteral("abcd") + a99.mid(10)
                                                  << a99.left(10) + QStringLiteral("ab") + a99.mid(10) << 12;
    // One byte is left and the character needs two, so it is dropped and the cursor stays at 199.
    QTest::newRow("a Chinese character into one byte of room") << QString(199, u'a') << QString(199, u'a') + QChar(0x4E2D)
                                                               << QString(199, u'a') << 199;
    // A text already over the limit may shrink (203 to 202 bytes) while it is still too long.
    QTest::newRow("deleting from a too long text") << full + QStringLiteral("xyz") << full + QStringLiteral("xy")
                                                   << full + QStringLiteral("xy") << -1;
    // Growing a text that is too long is refused: it goes back to 202 bytes, with the cursor at
    // 102 where the character was typed.
    QTest::newRow("typing into a too long text") << full + QStringLiteral("xy") << full + QStringLiteral("xyz")
                                                 << full + QStringLiteral("xy") << 102;
    // Replacing two "a"s with "中文" makes 202 bytes. "文" is cut, which gives 200 bytes and puts the
    // cursor after "中" at 101.
    QTest::newRow("replacing a selection with more") << QString(200, u'a')
                                                     << QString(100, u'a') + QStringLiteral("中文") + QString(98, u'a')
                                                     << QString(100, u'a') + QStringLiteral("中") + QString(98, u'a')
                                                     << 101;
}

void MessageRulesTest::contentEdit()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, kept);
    QFETCH(int, cursor);
    const messages::ContentEdit e = messages::limitContentEdit(before, after, messages::kContentLimitBytes);
    QCOMPARE(e.text, kept);
    QCOMPARE(e.cursor, qsizetype(cursor));
}

void MessageRulesTest::plan_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("bothEmpty");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("contentAfter");

    // "无" is the shown name of a message without a file.
    const QString none = QStringLiteral("无");
    QTest::newRow("both empty") << QString() << QString() << true << false << QString() << QString();
    QTest::newRow("text message") << QStringLiteral("你好") << QString() << false << false << none
                                  << QStringLiteral("你好");
    QTest::newRow("blank content is content") << QStringLiteral(" ") << QString() << false << false << none
                                              << QStringLiteral(" ");
    // With no content, the last path part becomes both the shown name and the content.
    QTest::newRow("file, content empty: the name becomes the content")
        << QString() << QStringLiteral("/home/张/文件/成绩单.xls") << false << true << QStringLiteral("成绩单.xls")
        << QStringLiteral("成绩单.xls");
    // Backslashes split the path as well, and typed content is kept over the file's name.
    QTest::newRow("file with content") << QStringLiteral("请查收") << QStringLiteral("C:\\资料\\成绩单.xls") << false
                                       << true << QStringLiteral("成绩单.xls") << QStringLiteral("请查收");
    QTest::newRow("path without a separator is its own name") << QString() << QStringLiteral("成绩单.xls") << false
                                                              << true << QStringLiteral("成绩单.xls")
                                                              << QStringLiteral("成绩单.xls");
    // A blank path counts as a file, just as blank content at the row above counts as content.
    QTest::newRow("blank path is a file") << QString() << QStringLiteral(" ") << false << true << QStringLiteral(" ")
                                          << QStringLiteral(" ");
}

void MessageRulesTest::plan()
{
    QFETCH(QString, content);
    QFETCH(QString, path);
    QFETCH(bool, bothEmpty);
    QFETCH(bool, withFile);
    QFETCH(QString, shownName);
    QFETCH(QString, contentAfter);
    const messages::SendPlan p = messages::planSend(content, path);
    QCOMPARE(p.bothEmpty, bothEmpty);
    // When both are empty, the other fields are not checked.
    if (bothEmpty)
        return;
    QCOMPARE(p.withFile, withFile);
    QCOMPARE(p.shownName, shownName);
    QCOMPARE(p.content, contentAfter);
}

void MessageRulesTest::wireTexts()
{
    const QString user = QStringLiteral("张老师");
    const QStringList ticked = utf8List({"admin|1组", "刘老师|3组"});
    // The fields are the word, the user, the attachment name, the content, and then each ticked
    // recipient with "∝" before it.
    QCOMPARE(messages::sendMessageText(user, QStringLiteral("无"), QStringLiteral("明天开会"), ticked),
             gbk("FSXX≌张老师≌无≌明天开会≌∝admin|1组∝刘老师|3组"));
    // With no recipients the text ends after the content's separator. The stored name here is also
    // the content.
    QCOMPARE(messages::sendMessageText(user, QStringLiteral("20240301_a.txt"), QString(), {}),
             gbk("FSXX≌张老师≌20240301_a.txt≌20240301_a.txt≌"));
    // The question puts the shown name in brackets.
    QCOMPARE(messages::sendQuestion(QStringLiteral("无")), QStringLiteral("您确定发送[无]给指定用户吗?"));
    // The announcement gives the size, the name, the fixed fields 0 to 4 and the user, each after
    // "QQCSWJ"; 1300000 is written in decimal.
    QCOMPARE(messages::attachmentAnnouncement(1300000, QStringLiteral("成绩单.xls"), user),
             gbk("QQCSWJ1300000QQCSWJ成绩单.xlsQQCSWJ0QQCSWJ1QQCSWJ2QQCSWJ3QQCSWJ4QQCSWJ张老师"));
    // A zero-byte file is announced with the size 0.
    QCOMPARE(messages::attachmentAnnouncement(0, QStringLiteral("空.txt"), user),
             gbk("QQCSWJ0QQCSWJ空.txtQQCSWJ0QQCSWJ1QQCSWJ2QQCSWJ3QQCSWJ4QQCSWJ张老师"));
    // The fixed fields 1 and 2 come before the stored name, and the user comes last.
    QCOMPARE(messages::attachmentDownloadRequest(QStringLiteral("20240305112000_课件模板.txt"), user),
             gbk("请求下载≌1≌2≌20240305112000_课件模板.txt≌张老师"));
}

// No window is created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(MessageRulesTest)
#include "tst_messagerules.moc"
