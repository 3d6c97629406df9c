// Command texts, replies, list checks, record splitting and layouts.
#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/lists.h"
#include "wire/protocol.h"
#include "wire/records.h"

#include <QTest>

using namespace wire;

// These declarations let the enums serve as QTest data columns and QFETCH types.
Q_DECLARE_METATYPE(wire::ListKind)
Q_DECLARE_METATYPE(wire::ListCheck)
Q_DECLARE_METATYPE(wire::FieldLevel)

namespace {
// The digest field of the empty-form list replies below; 32 upper-case hex characters.
const QByteArray d0 = QByteArrayLiteral("D41D8CD98F00B204E9800998ECF8427E");

// Lets expected wire bytes be written as readable UTF-8 literals and compared as GBK.
QByteArray S(const char *utf8) { return gbk(utf8); }

// A record of n fields "f1", "f2", … joined by sep.
QByteArray record(int n, const QByteArray &sep, const QByteArray &tag = "f")
{
    // For example, record(3, "∝") gives "f1∝f2∝f3", and n of 0 gives an empty array; a different
    // tag such as "A" tells records apart by their first field, "A1".
    QList<QByteArray> f;
    for (int i = 1; i <= n; ++i)
        f.append(tag + QByteArray::number(i));
    return f.join(sep);
}

using listreply::listReply;
} // namespace

class TestProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void separatorsAreTheirGbkBytes_data();
    void separatorsAreTheirGbkBytes();
    void commandTexts_data();
    void commandTexts();
    void forbiddenSeparators_data();
    void forbiddenSeparators();
    void splitReplyKeepsEmptyFields_data();
    void splitReplyKeepsEmptyFields();
    void wordAndPrefixTests();
    void verifyList_data();
    void verifyList();
    void recordsLandBottomUp();
    void fieldCountRules_data();
    void fieldCountRules();
    void userListWalksEveryPiece();
    void recordLayouts();
    void registrationText();
};

void TestProtocol::separatorsAreTheirGbkBytes_data()
{
    QTest::addColumn<QByteArray>("constant");
    QTest::addColumn<QString>("text");
    // Each constant must equal the GBK bytes of its text; the registration constants are runs of
    // several separator characters.
    QTest::newRow("field") << kFieldSeparator << QStringLiteral("≌");
    QTest::newRow("record mark") << kRecordMark << QStringLiteral("⊙");
    QTest::newRow("record field") << kRecordFieldSeparator << QStringLiteral("∝");
    QTest::newRow("column field") << kColumnFieldSeparator << QStringLiteral("÷");
    QTest::newRow("registration head") << kRegistrationHead << QStringLiteral("≌∝≌");
    QTest::newRow("registration mark") << kRegistrationMark << QStringLiteral("⊙∝⊙");
    QTest::newRow("registration field") << kRegistrationFieldSeparator << QStringLiteral("∝∝");
}

void TestProtocol::separatorsAreTheirGbkBytes()
{
    QFETCH(QByteArray, constant);
    QFETCH(QString, text);
    QCOMPARE(constant, toGbk(text));
}

void TestProtocol::commandTexts_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QList<QByteArray>>("fields");
    QTest::addColumn<QByteArray>("text");
    // Word and fields are joined by ≌: with no fields the word stands bare with no trailing
    // separator, and each empty field still brings its own separator, so two empties give "X≌≌".
    QTest::newRow("bare word") << QByteArrayLiteral("HQYH") << QList<QByteArray>{} << QByteArrayLiteral("HQYH");
    QTest::newRow("login") << QByteArrayLiteral("YZYH") << QList<QByteArray>{S("张三"), "p w"}
                           << (QByteArrayLiteral("YZYH") + S("≌张三≌") + "p w");
    QTest::newRow("empty fields kept") << QByteArrayLiteral("X") << QList<QByteArray>{"", ""}
                                       << (QByteArrayLiteral("X") + S("≌≌"));
    QTest::newRow("Chinese word") << S("请求下载") << QList<QByteArray>{"1", "2"} << S("请求下载≌1≌2");
}

void TestProtocol::commandTexts()
{
    QFETCH(QByteArray, word);
    QFETCH(QList<QByteArray>, fields);
    QFETCH(QByteArray, text);
    QCOMPARE(commandText(word, fields), text);
}

void TestProtocol::forbiddenSeparators_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<FieldLevel>("level");
    QTest::addColumn<bool>("forbidden");
    // At command level only ≌ is refused in these rows; at record level ≌, ⊙, ∝, ÷ and the run
    // QQCSWJ all are.
    const auto C = FieldLevel::Command;
    const auto R = FieldLevel::Record;
    QTest::newRow("password with ≌") << QStringLiteral("pa≌ss") << C << true;
    QTest::newRow("plain password") << QStringLiteral("secret 1") << C << false;
    QTest::newRow("∝ in a command field") << QStringLiteral("a∝b") << C << false;
    // The row name gives a byte pair that straddles the two characters; since the result is false,
    // a match must start on a character boundary.
    QTest::newRow("啊正 holds A1 D5 across characters") << QStringLiteral("啊正") << C << false;
    QTest::newRow("啊正 in a record") << QStringLiteral("啊正") << R << false;
    QTest::newRow("≌ in a record") << QStringLiteral("a≌") << R << true;
    QTest::newRow("⊙ in a record") << QStringLiteral("⊙title") << R << true;
    QTest::newRow("∝ in a record") << QStringLiteral("标题∝") << R << true;
    QTest::newRow("÷ in a record") << QStringLiteral("1÷2") << R << true;
    QTest::newRow("Chinese title") << QStringLiteral("学校工作计划") << R << false;
    // A character GBK can't encode doesn't by itself make the text forbidden.
    QTest::newRow("not in GBK") << QStringLiteral("emoji \U0001F600") << R << false;
    // QQCSWJ is refused inside a record field but allowed in a command field.
    QTest::newRow("QQCSWJ in a title") << QStringLiteral("计划QQCSWJ0QQCSWJ新闻") << R << true;
    QTest::newRow("QQCSWJ in a command field") << QStringLiteral("QQCSWJ") << C << false;
    // "癚" is B0 51: with "QCSWJ" after it the bytes hold "QQCSWJ" across the character.
    QTest::newRow("trail byte Q then QCSWJ") << QStringLiteral("癚QCSWJ") << R << false;
}

void TestProtocol::forbiddenSeparators()
{
    QFETCH(QString, text);
    QFETCH(FieldLevel, level);
    QFETCH(bool, forbidden);
    QCOMPARE(carriesForbiddenSeparator(text, level), forbidden);
    // The QString form and the GBK-bytes form must agree on every row.
    QCOMPARE(carriesForbiddenSeparator(toGbk(text), level), forbidden);
}

void TestProtocol::splitReplyKeepsEmptyFields_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("fields");
    // A trailing ≌ yields a trailing empty field, a leading one a leading empty field, a doubled
    // one an empty middle field; without ≌ the whole text is one field.
    QTest::newRow("login result without permissions")
        << S("YZJG≌YES≌") << QList<QByteArray>{"YZJG", "YES", ""};
    QTest::newRow("leading ≌") << S("≌YES") << QList<QByteArray>{"", "YES"};
    QTest::newRow("doubled ≌") << S("A≌≌B") << QList<QByteArray>{"A", "", "B"};
    QTest::newRow("bare word") << QByteArrayLiteral("DJCG") << QList<QByteArray>{"DJCG"};
    // The split must not cut inside 啊正, whose bytes hold a false separator pair.
    QTest::newRow("name with a false pair")
        << S("WJSFCZ≌啊正≌1") << QList<QByteArray>{"WJSFCZ", S("啊正"), "1"};
}

void TestProtocol::splitReplyKeepsEmptyFields()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, fields);
    QCOMPARE(splitReply(text), fields);
}

void TestProtocol::wordAndPrefixTests()
{
    const QList<QByteArray> login = splitReply(S("YZJG≌YES≌"));
    // The first field is compared exactly: case matters, and "YZJGX" doesn't match "YZJG".
    QVERIFY(wordIs(login, "YZJG"));
    QVERIFY(!wordIs(login, "yzjg"));
    QVERIFY(!wordIs(splitReply("YZJGX"), "YZJG"));
    // Fields count from 1: login is {"YZJG", "YES", ""}, so field 2 is "YES", field 3 is the empty
    // third field, and field 9, past the end, also gives an empty array.
    QCOMPARE(replyField(login, 3), QByteArray());
    QCOMPARE(replyField(login, 2), QByteArray("YES"));
    QCOMPARE(replyField(login, 9), QByteArray());

    // The review mode is glued to the word YHLB in the first field, and userListReviewMode returns
    // what follows the word.
    const QList<QByteArray> users = splitReply(S("YHLB二级审核≌") + d0 + S("≌"));
    QVERIFY(isUserListReply(users));
    QCOMPARE(userListReviewMode(users), S("二级审核"));
    QVERIFY(!isUserListReply(splitReply(S("YHL≌x"))));

    // YWSJ counts whether it stands alone or as the first of several fields; the shorter "YWS"
    // does not.
    QVERIFY(isNoUpdateReply("YWSJ"));
    QVERIFY(isNoUpdateReply(S("YWSJ≌whatever")));
    QVERIFY(!isNoUpdateReply("YWS"));
}

void TestProtocol::verifyList_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<ListCheck>("check");

    using K = ListKind;
    using C = ListCheck;
    const QByteArray s = S("≌");
    // One submitted-file record: the mark ⊙ followed by 12 fields joined by ∝.
    const QByteArray yj = S("⊙") + record(12, S("∝"));
    // The empty form is word, ≌, d0, ≌ with nothing after; it reads as Empty for these four kinds,
    // but the same shape reads as Valid for LMLB and YHLB.
    QTest::newRow("YJLB empty form") << (QByteArrayLiteral("YJLB") + s + d0 + s) << K::SubmittedFiles << C::Empty;
    QTest::newRow("SHLBCG WS empty form") << S("SHLBCG≌WS≌") + d0 + s << K::ReviewFiles << C::Empty;
    QTest::newRow("SHLBCG YS empty form") << S("SHLBCG≌YS≌") + d0 + s << K::ReviewFiles << C::Empty;
    QTest::newRow("HQXX empty form") << (QByteArrayLiteral("HQXX") + s + d0 + s) << K::Messages << C::Empty;
    QTest::newRow("LMLB has no empty form") << (QByteArrayLiteral("LMLB") + s + d0 + s) << K::Columns << C::Valid;
    QTest::newRow("YHLB has no empty form") << (S("YHLB一级审核≌") + d0 + s) << K::Users << C::Valid;
    QTest::newRow("YJLB with a record") << listReply("YJLB", yj) << K::SubmittedFiles << C::Valid;
    QTest::newRow("SHLBCG with a record")
        << listReply(S("SHLBCG≌YS"), S("⊙") + record(14, S("∝"))) << K::ReviewFiles << C::Valid;
    // Without the WS/YS field the review list has too few fields and is refused.
    QTest::newRow("SHLBCG with 3 fields") << listReply("SHLBCG", S("⊙") + record(14, S("∝")))
                                          << K::ReviewFiles << C::Invalid;
    // One ≌ too many or one too few both fail, so the field count is checked exactly.
    QTest::newRow("YJLB with 4 fields") << (listReply("YJLB", yj) + s) << K::SubmittedFiles << C::Invalid;
    QTest::newRow("YJLB with 2 fields") << (QByteArrayLiteral("YJLB") + s + d0) << K::SubmittedFiles << C::Invalid;
    // d0 in front of a nonempty payload fails, since the digest must match the payload.
    QTest::newRow("bad digest") << (QByteArrayLiteral("YJLB") + s + d0 + s + yj) << K::SubmittedFiles << C::Invalid;
    // A digest in lower case is refused, so the comparison is case-sensitive.
    QTest::newRow("lower-case digest")
        << (QByteArrayLiteral("HQXX") + s + digestText("x").toLower() + s + "x") << K::Messages << C::Invalid;
    // A single space after the empty form is enough to make it invalid.
    QTest::newRow("empty form with a stray byte")
        << (QByteArrayLiteral("HQXX") + s + d0 + s + " ") << K::Messages << C::Invalid;
}

void TestProtocol::verifyList()
{
    QFETCH(QByteArray, text);
    QFETCH(ListKind, kind);
    QFETCH(ListCheck, check);
    QCOMPARE(verifyListReply(text, kind), check);
}

void TestProtocol::recordsLandBottomUp()
{
    const QByteArray sep = S("∝");
    const QByteArray a = record(12, sep, "A"), b = record(12, sep, "B"), c = record(12, sep, "C");
    const QByteArray m = S("⊙");
    const QByteArray reply = listReply("YJLB", "lead" + m + a + m + b + m + c);
    QCOMPARE(verifyListReply(reply, ListKind::SubmittedFiles), ListCheck::Valid);
    // The payload "lead⊙A⊙B⊙C" splits into 4 pieces, so rowCount is 4; the leading piece is not a
    // record, and A, B and C land on rows 3, 2 and 1, each row being 4 minus its piece index.
    const SplitList list = splitRecords(listPayload(reply), ListKind::SubmittedFiles);
    QCOMPARE(list.rowCount, 4);
    QCOMPARE(list.records.size(), 3);
    QCOMPARE(list.records.at(0).row, 3);
    QCOMPARE(list.records.at(0).fields.first(), QByteArray("A1"));
    QCOMPARE(list.records.at(1).row, 2);
    QCOMPARE(list.records.at(1).fields.first(), QByteArray("B1"));
    QCOMPARE(list.records.at(2).row, 1);
    QCOMPARE(list.records.at(2).fields.last(), QByteArray("C12"));

    // A payload ending in "⊙": its empty last record fails the count and row 1 stays unfilled.
    const SplitList trailing = splitRecords(m + a + m + b + m, ListKind::SubmittedFiles);
    // Pieces "", A, B, "" give rowCount 4; A and B keep rows 3 and 2.
    QCOMPARE(trailing.rowCount, 4);
    QCOMPARE(trailing.records.size(), 2);
    QCOMPARE(trailing.records.at(0).row, 3);
    QCOMPARE(trailing.records.at(1).row, 2);

    // An empty payload is one empty piece: rowCount 1 and no records.
    const SplitList none = splitRecords({}, ListKind::Columns);
    QCOMPARE(none.rowCount, 1);
    QVERIFY(none.records.isEmpty());
}

void TestProtocol::fieldCountRules_data()
{
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<QByteArray>("sep");
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<bool>("kept");
    using K = ListKind;
    const QByteArray p = S("∝"), d = S("÷");
    // SHLBCG needs exactly 14 fields and HQXX exactly 6; YJLB takes 12 or more and LMLB 3 or more,
    // but only when joined by ÷; YHLB takes 3 and refuses 2.
    QTest::newRow("SHLBCG 13") << K::ReviewFiles << p << 13 << false;
    QTest::newRow("SHLBCG 14") << K::ReviewFiles << p << 14 << true;
    QTest::newRow("SHLBCG 15") << K::ReviewFiles << p << 15 << false;
    QTest::newRow("HQXX 5") << K::Messages << p << 5 << false;
    QTest::newRow("HQXX 6") << K::Messages << p << 6 << true;
    QTest::newRow("HQXX 7") << K::Messages << p << 7 << false;
    QTest::newRow("YJLB 11") << K::SubmittedFiles << p << 11 << false;
    QTest::newRow("YJLB 12") << K::SubmittedFiles << p << 12 << true;
    QTest::newRow("YJLB 13") << K::SubmittedFiles << p << 13 << true;
    QTest::newRow("LMLB 2") << K::Columns << d << 2 << false;
    QTest::newRow("LMLB 3") << K::Columns << d << 3 << true;
    QTest::newRow("LMLB 4") << K::Columns << d << 4 << true;
    QTest::newRow("LMLB joined by ∝") << K::Columns << p << 3 << false;
    QTest::newRow("YHLB 2") << K::Users << p << 2 << false;
    QTest::newRow("YHLB 3") << K::Users << p << 3 << true;
}

void TestProtocol::fieldCountRules()
{
    QFETCH(ListKind, kind);
    QFETCH(QByteArray, sep);
    QFETCH(int, fieldCount);
    QFETCH(bool, kept);
    // The record under test sits between two good ones, which keep their rows.
    const int good = kind == ListKind::ReviewFiles ? 14 : kind == ListKind::Messages ? 6
                   : kind == ListKind::SubmittedFiles ? 12 : 3;
    const QByteArray goodRecord = record(good, recordFieldSeparator(kind), "g");
    const QByteArray m = S("⊙");
    // The payload ⊙good⊙test⊙good splits into 4 pieces with an empty first one, so the good
    // records take rows 3 and 1 whether or not the middle one is kept; a refused middle leaves row
    // 2 unfilled instead of shifting the rows. The row checks are skipped for user lists, which
    // treat the first piece as a user too.
    const SplitList list = splitRecords(m + goodRecord + m + record(fieldCount, sep) + m + goodRecord, kind);
    QCOMPARE(list.records.size(), kept ? 3 : 2);
    if (kind != ListKind::Users) {
        QCOMPARE(list.rowCount, 4);
        QCOMPARE(list.records.first().row, 3);
        QCOMPARE(list.records.last().row, 1);
    }
    if (kept) {
        // The middle record sits at index 1 only when it was kept.
        QCOMPARE(list.records.at(1).fields.size(), fieldCount);
        QCOMPARE(list.records.at(1).fields.first(), QByteArray("f1"));
    }
}

void TestProtocol::userListWalksEveryPiece()
{
    const QByteArray p = S("∝"), m = S("⊙");
    // The first piece is a user too; empty pieces and two-field entries are skipped.
    const QByteArray payload = S("张三∝110∝1组") + m + m + S("李四∝10") + m + S("王五∝011∝3组∝extra") + m;
    const QByteArray reply = listReply(S("YHLB二级审核"), payload);
    QCOMPARE(verifyListReply(reply, ListKind::Users), ListCheck::Valid);
    const SplitList list = splitRecords(listPayload(reply), ListKind::Users);
    QCOMPARE(list.records.size(), 2);
    const UserEntry first(list.records.at(0).fields), second(list.records.at(1).fields);
    QCOMPARE(first.userName, S("张三"));
    // True for the permission fields "110" and "011", false for "101" and for the single character
    // "1".
    QVERIFY(first.isFirstLevelReviewer());
    // The group entry joins user name and group with "|".
    QCOMPARE(first.groupEntry(), S("张三|1组"));
    QCOMPARE(second.userName, S("王五"));
    QVERIFY(second.isFirstLevelReviewer());
    // The fourth field "extra" doesn't shift the group, which stays the third field.
    QCOMPARE(second.userGroup, S("3组"));
    QVERIFY(!UserEntry({"x", "101", "g"}).isFirstLevelReviewer());
    QVERIFY(!UserEntry({"x", "1", "g"}).isFirstLevelReviewer());
}

void TestProtocol::recordLayouts()
{
    QList<QByteArray> f;
    for (int i = 1; i <= 14; ++i)
        f.append("v" + QByteArray::number(i));
    // Fields map by position: 1 is the file number, 6 the first-level reviewer, 8 the second-level
    // reviewer, 9 the reject reason and 14 column3; fields() returns all 14 in their original
    // order.
    const FileRecord r(f);
    QCOMPARE(r.fileNumber, QByteArray("v1"));
    QCOMPARE(r.firstLevelReviewer, QByteArray("v6"));
    QCOMPARE(r.secondLevelReviewer, QByteArray("v8"));
    QCOMPARE(r.rejectReason, QByteArray("v9"));
    QCOMPARE(r.column3, QByteArray("v14"));
    QCOMPARE(r.fields(), f);

    // The 12-field submitted row has its own layout: field 6 is the second-level status, 7 the
    // reject reason and 12 column3.
    const SubmittedFileRow s(f.mid(0, 12));
    QCOMPARE(s.secondLevelStatus, QByteArray("v6"));
    QCOMPARE(s.rejectReason, QByteArray("v7"));
    QCOMPARE(s.column3, QByteArray("v12"));
    QCOMPARE(s.fields(), f.mid(0, 12));

    // Field 2 is the sender, 4 the kind and 6 the file address.
    const MessageRow msg({"t", "sender", "x", S("消息"), "hello", "addr"});
    QCOMPARE(msg.sender, QByteArray("sender"));
    QCOMPARE(msg.kind, S("消息"));
    QCOMPARE(msg.fileAddress, QByteArray("addr"));

    const ColumnRecord col({S("新闻"), "1", ""});
    QCOMPARE(col.columnName, S("新闻"));
    QCOMPARE(col.levelMark, QByteArray("1"));
    QVERIFY(col.parentName.isEmpty());

    // Too few fields leave the remaining members empty instead of failing.
    const FileRecord shortOne({"7"}); // missing fields stay empty
    QCOMPARE(shortOne.fileNumber, QByteArray("7"));
    QVERIFY(shortOne.column3.isEmpty());
}

void TestProtocol::registrationText()
{
    // A field holding only a space is kept as it is.
    const RegistrationRecord a({"0", S("计划.doc"), S("新闻"), S("校园"), " ", S("张三"), "1", S("李四"), "2"});
    const RegistrationRecord b({"3", "b.pdf", "c1", "c2", "c3", "u", "2", "r", "1"});
    // Fields are joined by ∝∝.
    QCOMPARE(a.joined(), S("0∝∝计划.doc∝∝新闻∝∝校园∝∝ ∝∝张三∝∝1∝∝李四∝∝2"));
    // Every record, the first included, is preceded by ⊙∝⊙; the digest covers this run alone, and
    // the full text is DJ, ≌∝≌, the digest, ≌∝≌, then the run.
    const QByteArray run = S("⊙∝⊙") + a.joined() + S("⊙∝⊙") + b.joined();
    QCOMPARE(wire::registrationText({a, b}), S("DJ≌∝≌") + digestText(run) + S("≌∝≌") + run);
}

QTEST_GUILESS_MAIN(TestProtocol)
#include "test_protocol.moc"
