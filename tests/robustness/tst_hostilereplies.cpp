// Whatever bytes the server sends, the working windows neither crash nor stop working: every
// word they handle arrives cut short, with fields missing, doubled or swollen, with numbers out
// of range and text that is no GBK, with lists whose digests hold but whose records are wrong,
// and as plain noise. Afterwards each window still does its work with the double. The run is
// meant for the sanitizer builds, where a read past a field or a bad index fails it.
#include "core/accountwindow.h"
#include "core/programstate.h"
#include "messages/messageswindow.h"
#include "platform/grid.h"
#include "review/reviewwindow.h"
#include "submission/submissionwindow.h"
#include "support/accountfixture.h"
#include "support/controls.h"
#include "support/gridtext.h"
#include "support/listreply.h"
#include "support/submissioncontrols.h"
#include "support/windowfixture.h"
#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/transfermarkers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using testsupport::control;
using wire::gbk;

namespace {

using listreply::listReply;

const QByteArray kSep = wire::kFieldSeparator;      // "≌"
const QByteArray kMark = wire::kRecordMark;         // "⊙"
const QByteArray kRecSep = wire::kRecordFieldSeparator; // "∝"

QByteArray join(const QList<QByteArray> &parts, const QByteArray &separator)
{
    QByteArray out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts.at(i);
    }
    return out;
}

// Field texts that have broken parsers before: empty, blank, signs, numbers too large for any
// integer, a lone lead byte and bytes that are no GBK, separators inside a field, a long run.
QList<QByteArray> oddFields()
{
    return {QByteArray(),
            QByteArrayLiteral(" "),
            QByteArrayLiteral("-1"),
            QByteArrayLiteral("0"),
            QByteArrayLiteral("2147483648"),
            QByteArrayLiteral("99999999999999999999999"),
            QByteArrayLiteral("abc"),
            QByteArrayLiteral("\xA1"),
            QByteArrayLiteral("\xFF\xFE\x80\x81"),
            kMark,
            kRecSep + kRecSep,
            QByteArray(5000, 'A')};
}

QList<QByteArray> hostileLists(const QByteArray &head)
{
    QList<QByteArray> out;
    const QList<QByteArray> odd = oddFields();
    QList<QByteArray> payloads = {QByteArray(), kMark, kMark + kMark + kMark, kMark + kRecSep,
                                  QByteArrayLiteral("no mark at all")};
    for (int fields : {1, 2, 5, 8, 11, 12, 13, 14, 15, 16, 30}) {
        for (const QByteArray &value : odd) {
            QList<QByteArray> record;
            for (int i = 0; i < fields; ++i)
                record << value;
            payloads << kMark + join(record, kRecSep);
            payloads << kMark + join(record, QByteArrayLiteral("\xA1\xC2")); // "÷", the column lists'
        }
    }
    QByteArray many;
    for (int i = 0; i < 3000; ++i)
        many += kMark + QByteArray::number(i);
    payloads << many;
    for (const QByteArray &p : std::as_const(payloads))
        out << listReply(head, p);
    // Digest missing, wrong, or the fields too few or too many.
    out << head << head + kSep << head + kSep + kSep << head + kSep + QByteArrayLiteral("00") + kSep + kMark
        << listReply(head, kMark) + kSep + QByteArrayLiteral("extra");
    return out;
}

QList<QByteArray> hostileWords(const QList<QByteArray> &words)
{
    QList<QByteArray> out;
    const QList<QByteArray> odd = oddFields();
    for (const QByteArray &w : words) {
        out << w << w + kSep << w + kSep + kSep + kSep << w + kMark << w + kMark + kMark + kMark;
        for (const QByteArray &value : odd) {
            for (int fields = 1; fields <= 16; fields += 3) {
                QList<QByteArray> parts{w};
                for (int i = 0; i < fields; ++i)
                    parts << value;
                out << join(parts, kSep) << join(parts, kMark);
            }
        }
        // Cut short inside a two-byte character.
        if (w.size() > 1)
            out << w.left(w.size() - 1);
    }
    return out;
}

QList<QByteArray> transferNoise()
{
    QList<QByteArray> out;
    const QByteArray head = QByteArrayLiteral("QQXZWJ");
    for (const QByteArray &name : {QByteArray(), QByteArrayLiteral(".."), QByteArrayLiteral("../../x"),
                                   QByteArray(300, 'n'), gbk("a.pdf")})
        for (const QByteArray &size : {QByteArrayLiteral("-5"), QByteArrayLiteral("0"), QByteArrayLiteral("x"),
                                       QByteArrayLiteral("99999999999999999999")})
            out << head + kMark + name + kMark + size;
    out << head << head + kMark;
    const QByteArray d = wire::kBlockDelimiter;
    out << d << d + d << d + QByteArrayLiteral("garbage") + d << d + QByteArray(5000, '\x78') + d + kSep
        << d + QByteArrayLiteral("\x78\x9C\x03\x00") + d + gbk("≌") + QByteArrayLiteral("0123");
    return out;
}

QList<QByteArray> noise()
{
    QList<QByteArray> out;
    QRandomGenerator gen(20261215);
    const QList<QByteArray> pieces = {kSep, kMark, kRecSep, QByteArrayLiteral("1"), QByteArrayLiteral("-"),
                                      QByteArrayLiteral("\xA1"), gbk("文件"), QByteArrayLiteral("YJLB"),
                                      QByteArrayLiteral("NEWMSG"), QByteArrayLiteral("DJCG")};
    for (int i = 0; i < 300; ++i) {
        QByteArray m;
        const int n = int(gen.bounded(1, 40));
        for (int k = 0; k < n; ++k)
            m += gen.bounded(3) == 0 ? QByteArray(1, char(gen.bounded(256))) : pieces.at(gen.bounded(pieces.size()));
        out << m;
    }
    return out;
}

QList<QByteArray> corpus(const QList<QByteArray> &words, const QList<QByteArray> &listHeads)
{
    QList<QByteArray> all = hostileWords(words) + transferNoise() + noise();
    for (const QByteArray &h : listHeads)
        all += hostileLists(h);
    return all;
}

const QList<QByteArray> kTransferWords = {gbk("开始传送"), gbk("重新传送"), gbk("传送完成"), gbk("信息不全"),
                                          gbk("文件不存在"),  gbk("写文件错"), gbk("写入失败"), gbk("服务器忙"),
                                          gbk("文件正在审核"), gbk("文件正在修改")};

// Sends every message to the window and lets it take them, a batch at a time, so that the
// socket never holds more than the window reads between two turns of the event loop.
void push(testsupport::WindowFixture &f, const QList<QByteArray> &messages)
{
    for (qsizetype i = 0; i < messages.size(); ++i) {
        f.server.pushToClients(messages.at(i));
        if (i % 50 == 49)
            QTest::qWait(5);
    }
    QTest::qWait(200);
}

} // namespace

class TestHostileReplies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accountWindow();
    void submissionWindow();
    void reviewWindow();
    void messagesWindow();
};

void TestHostileReplies::accountWindow()
{
    testsupport::AccountFixture f;
    auto w = f.open(core::AccountPage::Login);
    QVERIFY(f.server.waitForClients(1));
    QVERIFY(f.server.waitForReceived([](const QByteArray &m) { return m.startsWith("HQYH"); }));
    QList<QByteArray> words = kTransferWords;
    // "XGMM" is left out: the answer to a password change closes the window, whatever it says.
    words << QByteArrayLiteral("YZJG") << QByteArrayLiteral("YWSJ") << QByteArrayLiteral("YHLB");
    push(f, corpus(words, {QByteArrayLiteral("YHLB") + gbk("一级审核"), QByteArrayLiteral("YHLB") + gbk("二级审核"),
                           QByteArrayLiteral("YHLB")}));
    QVERIFY(w->isVisible());
    QCOMPARE(f.loginNotices, 0); // no word of the server logs anybody in

    // Still at work: a login with the double's password goes through.
    f.prompts.shown.clear();
    control<QComboBox>(*w, "登陆名组合框")->setEditText(QStringLiteral("张老师"));
    control<QLineEdit>(*w, "登陆密码编辑框")->setText(QStringLiteral("123456"));
    QTest::mouseClick(control<QPushButton>(*w, "登录钮"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return f.loginNotices == 1; }));
    QCOMPARE(f.session().currentUserName(), QStringLiteral("张老师"));
}

void TestHostileReplies::submissionWindow()
{
    testsupport::WindowFixture f;
    QVERIFY(f.loginAs(QStringLiteral("张老师")));
    auto w = std::make_unique<submission::SubmissionWindow>(f.session(), f.services, f.state->submission, nullptr);
    const testsupport::SubmissionControls ui(*w);
    QVERIFY(f.waitFor([&] { return ui.选择夹1->isEnabled(); }));
    QVERIFY(f.server.waitForClients(1));
    QList<QByteArray> words = kTransferWords;
    words << QByteArrayLiteral("DJCG") << QByteArrayLiteral("SCCG") << QByteArrayLiteral("DJCF")
          << QByteArrayLiteral("WJSFCZ") << QByteArrayLiteral("FBWZ") << QByteArrayLiteral("NEWMSG");
    push(f, corpus(words, {QByteArrayLiteral("YJLB"), QByteArrayLiteral("LMLB")}));
    QVERIFY(w->isVisible());

    // Still at work: the submitted list comes as the double has it.
    f.prompts.shown.clear();
    ui.选择夹1->setCurrentIndex(1);
    ui.显示表格->setGridRowCount(1);
    QTest::mouseClick(ui.获取列表, Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return gridtext::holds(*ui.显示表格, QStringLiteral("古诗教案.pdf")); }));
}

void TestHostileReplies::reviewWindow()
{
    testsupport::WindowFixture f;
    QVERIFY(f.loginAs(QStringLiteral("李主任")));
    f.session().setReviewLevel(QStringLiteral("一级审核"));
    auto w = std::make_unique<review::ReviewWindow>(f.session(), f.services, f.state->review, nullptr);
    QVERIFY(f.server.waitForClients(1));
    QList<QByteArray> words = kTransferWords;
    words << QByteArrayLiteral("SHCG") << QByteArrayLiteral("BNWJ") << QByteArrayLiteral("QXCG")
          << QByteArrayLiteral("FBWZ") << QByteArrayLiteral("NEWMSG") << QByteArrayLiteral("SHLBCG");
    QList<QByteArray> messages = corpus(words, {QByteArrayLiteral("SHLBCG") + kSep + QByteArrayLiteral("WS"),
                                                QByteArrayLiteral("SHLBCG") + kSep + QByteArrayLiteral("YS")});
    // The window asks again for every list of the corpus that fails its digest, and the double
    // answers behind the whole corpus. The corpus ends with a reviewed list that fails, so the
    // reviewed list (口算练习.xls is on it) is the last of those answers: once it shows, the
    // window has read the corpus and sent every request it made it send. A click before that
    // goes out ahead of some of them, and a reviewed list then replaces the unreviewed one.
    messages << QByteArrayLiteral("SHLBCG") + kSep + QByteArrayLiteral("YS") + kSep + QByteArrayLiteral("00") + kSep
                    + kMark;
    push(f, messages);
    QVERIFY(w->isVisible());
    platform::Grid *list = control<platform::Grid>(*w, "显示表格");
    QVERIFY(f.waitFor([&] { return gridtext::holds(*list, QStringLiteral("口算练习.xls")); }, 120000));

    // Still at work: the unreviewed list comes as the double has it. Reviewed lists still on
    // their way come ahead of it and hold no unreviewed file.
    f.prompts.shown.clear();
    list->setGridRowCount(1);
    QTest::mouseClick(control<QPushButton>(*w, "获取未审列表"), Qt::LeftButton);
    QVERIFY(f.waitFor([&] { return gridtext::holds(*list, QStringLiteral("古诗教案.pdf")); }, 60000));
    w->close();
}

void TestHostileReplies::messagesWindow()
{
    testsupport::WindowFixture f;
    QVERIFY(f.loginAs(QStringLiteral("张老师")));
    auto w = std::make_unique<messages::MessagesWindow>(f.session(), f.services, f.state->messages, nullptr);
    QVERIFY(f.server.waitForClients(1));
    push(f, corpus(kTransferWords + QList<QByteArray>{QByteArrayLiteral("HQXX")}, {QByteArrayLiteral("HQXX")}));
    QVERIFY(w->isVisible());

    // Still at work: a message still goes out.
    f.prompts.shown.clear();
    f.server.clearReceived();
    control<QPlainTextEdit>(*w, "编辑框2")->setPlainText(QStringLiteral("仍然可用"));
    f.prompts.questionAnswers = {true};
    QTest::mouseClick(control<QPushButton>(*w, "按钮4"), Qt::LeftButton);
    QVERIFY(f.server.waitForReceived(
        [](const QByteArray &m) { return m.startsWith(gbk("FSXX≌张老师≌无≌仍然可用")); }));
}

QTEST_MAIN(TestHostileReplies)
#include "tst_hostilereplies.moc"
