// The receive handlers' table: entries tried in order, the first that matches runs alone.
#include "wire/gbk.h"
#include "wire/replytable.h"
#include "wire/transfermarkers.h"

#include <QTest>

namespace {

wire::FetchedArrival arrived(const QByteArray &bytes, bool accepted = true)
{
    // The status is always 1 here, so only `accepted` and the bytes differ between rows.
    wire::FetchedArrival a;
    a.accepted = accepted;
    a.status = 1;
    a.bytes = bytes;
    // `text` ends at the first zero byte while `bytes` keeps everything; the two zero-byte rows
    // rely on this difference.
    a.text = wire::cutAtZero(bytes);
    return a;
}

bool startsWithYhlb(const QList<QByteArray> &fields)
{
    // The test looks at the split fields, so a first field that merely starts with YHLB, with more
    // text after it, still matches.
    return !fields.isEmpty() && fields.first().startsWith("YHLB");
}

bool isNothingNewer(const QByteArray &text) { return text.startsWith("YWSJ"); }

} // namespace

class ReplyTableTest : public QObject {
    Q_OBJECT

    QStringList ran;
    wire::ReplyTable table;

private Q_SLOTS:
    // init runs before every test function, so each starts with an empty log and a freshly built
    // table.
    void init()
    {
        ran.clear();
        table = wire::ReplyTable();
        // Each handler logs its name, the field count and field(2). "YZJG≌YES≌111" logs "login 3
        // YES", and a reply of one field logs an empty field(2).
        const auto note = [this](const char *name) {
            return [this, name](const wire::Reply &r) {
                ran << QString::fromLatin1(name) + u' ' + QString::number(r.fieldCount()) + u' '
                        + wire::fromGbk(r.field(2));
            };
        };
        // A real handler's order: a word that is also a prefix of a later test, a list, a
        // header prefix and the binary chunk marker, a text test last.
        table.word(QByteArrayLiteral("YZJG"), note("login"))
            .when(startsWithYhlb, note("users"))
            .word(QByteArrayLiteral("XGMM"), note("password"))
            .prefix(QByteArrayLiteral("QQXZWJ"), note("header"))
            .prefix(wire::kBlockDelimiter, [this](const wire::Reply &r) {
                // The size counts every byte, including the delimiters and anything after the zero
                // byte.
                ran << QStringLiteral("chunk %1").arg(r.bytes().size());
            })
            .when(isNothingNewer, note("nothing newer"))
            .when([](const wire::Reply &r) { return r.text().isEmpty(); }, note("empty"));
    }

    void dispatch_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("handled");
        QTest::newRow("word") << wire::gbk("YZJG≌YES≌111") << QStringList{QStringLiteral("login 3 YES")};
        // A word must equal the whole first field, so YZJGX matches nothing.
        QTest::newRow("word must be the whole first field")
            << wire::gbk("YZJGX≌YES") << QStringList{};
        QTest::newRow("fields test") << wire::gbk("YHLB一级审核≌D≌") << QStringList{QStringLiteral("users 3 D")};
        QTest::newRow("second word") << wire::gbk("XGMM≌CG") << QStringList{QStringLiteral("password 2 CG")};
        QTest::newRow("prefix") << wire::gbk("QQXZWJ⊙客户端.TMP⊙12") << QStringList{QStringLiteral("header 1 ")};
        // The early zero byte would cut the text short, so the prefix must be tested on the raw
        // bytes.
        QTest::newRow("binary chunk with a zero byte early on")
            << (wire::kBlockDelimiter + QByteArray("\0\x01\x02", 3) + wire::kBlockDelimiter)
            << QStringList{QStringLiteral("chunk 23")};
        QTest::newRow("text test") << QByteArrayLiteral("YWSJ") << QStringList{QStringLiteral("nothing newer 1 ")};
        // The text stops at the leading zero, so the YZJG after it is never seen and only the
        // empty-text test matches.
        QTest::newRow("text up to the zero byte")
            << QByteArray("\0YZJG", 5) << QStringList{QStringLiteral("empty 1 ")};
        QTest::newRow("nothing matches") << wire::gbk("SCCG≌3") << QStringList{};
    }

    void dispatch()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, handled);
        // dispatch returns true exactly when some handler ran.
        QCOMPARE(table.dispatch(arrived(bytes)), !handled.isEmpty());
        QCOMPARE(ran, handled);
    }

    void firstMatchRunsAlone()
    {
        wire::ReplyTable t;
        // The prefix YZ comes first and also covers YZJG, so only it runs, although both entries
        // match.
        t.prefix(QByteArrayLiteral("YZ"), [this](const wire::Reply &) { ran << QStringLiteral("first"); })
            .word(QByteArrayLiteral("YZJG"), [this](const wire::Reply &) { ran << QStringLiteral("second"); });
        QVERIFY(t.dispatch(arrived(QByteArrayLiteral("YZJG"))));
        QCOMPARE(ran, QStringList{QStringLiteral("first")});
        QCOMPARE(t.size(), 2);
    }

    void refusedArrivalMatchesNothing()
    {
        // An arrival that was not accepted runs no handler, even one whose entry matches.
        QVERIFY(!table.dispatch(arrived(wire::gbk("YZJG≌YES≌111"), false)));
        QVERIFY(ran.isEmpty());
    }
};

QTEST_MAIN(ReplyTableTest)
#include "tst_replytable.moc"
