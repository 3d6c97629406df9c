// What the submission window's replies mean: the list and tree fills, the registration and
// deletion answers, the existence answer, the page address and the abort words.
#include "submission/replyrules.h"

#include "support/listreply.h"
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using namespace submission;
using wire::gbk;

namespace {

using listreply::listReply;

// Builds one file record as the list replies carry it: a "⊙" mark, then twelve GBK fields joined
// by "∝". The file number comes first, the name second, and the two status fields fifth and sixth
// (first, second); the remaining fields are fixed.
QByteArray fileRecord(const char *number, const char *name, const char *first, const char *second)
{
    QList<QByteArray> f{number, gbk(name), "2024-03-01 08:30:00", gbk("张老师"), gbk(first), gbk(second),
                        gbk("原因"), gbk("未发布"), "", gbk("教学资源"), gbk("语文"), " "};
    return gbk("⊙") + f.join(gbk("∝"));
}

// Converts a UTF-8 literal into the GBK bytes the server sends and splits it on "≌". Element 0 is
// then the reply word and the rest are its fields, which is the form the rule functions read.
QList<QByteArray> fields(const char *utf8) { return wire::gbkSplit(gbk(utf8), gbk("≌")); }
} // namespace

class TestReplyRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badListsAreAskedForAgain_data()
    {
        QTest::addColumn<QByteArray>("text");
        // One good record serves as the payload, so each row below fails only in its framing.
        const QByteArray payload = fileRecord("1", "a.pdf", "未审核", "未审核");
        // Each row starts with the four-byte word "YJLB". The first carries a digest of "x" rather
        // than of the payload, the second a trailing "≌" that adds an empty field, and the third
        // no digest field at all.
        QTest::newRow("wrong digest") << gbk("YJLB≌") + wire::digestText("x") + gbk("≌") + payload;
        QTest::newRow("one field too many") << listReply("YJLB", payload) + gbk("≌");
        QTest::newRow("digest missing") << gbk("YJLB≌") + payload;
    }
    void badListsAreAskedForAgain()
    {
        QFETCH(QByteArray, text);
        // mid(4) drops "YJLB" and puts "LMLB" in its place, so the same broken framing is tried on
        // the column-tree fill. No value means the reply is refused and must be asked for again.
        QVERIFY(!columnTableFill(gbk("LMLB") + text.mid(4)).has_value());
    }

    void columnTreeFillsEntriesInReplyOrder()
    {
        // Records start at "⊙" and their fields are split by "÷". The second record has two fields
        // and is too short. The third has a fourth field that is ignored, with its parent in field
        // 2. The fourth is a name that must come through the GBK decode unchanged.
        QByteArray payload = gbk("⊙教学资源÷1÷⊙短÷1⊙语文÷2÷教学资源÷多余⊙丂啊罩園地÷1÷");
        const auto table = columnTableFill(listReply("LMLB", payload));
        QVERIFY(table.has_value());
        // The table is always kColumnTableSize long. Entries keep their record's position, so the
        // short record leaves slot 1 empty rather than moving later records up, and slot 4 lies
        // past the last record.
        QCOMPARE(table->size(), core::kColumnTableSize);
        QCOMPARE(table->at(0).columnName, u"教学资源"_s);
        QCOMPARE(table->at(0).levelMark, u"1"_s);
        QCOMPARE(table->at(1).columnName, QString()); // too short: left empty
        QCOMPARE(table->at(2).parentName, u"教学资源"_s);
        QCOMPARE(table->at(3).columnName, u"丂啊罩園地"_s);
        QCOMPARE(table->at(4).columnName, QString());
    }

    void columnTreeKeepsFiveHundred()
    {
        QByteArray payload;
        // 501 records of the form number, "1", empty. The fill keeps the first 500 in order and
        // drops the 501st without refusing the reply.
        for (int i = 1; i <= 501; ++i)
            payload += gbk("⊙") + QByteArray::number(i) + gbk("÷1÷");
        const auto table = columnTableFill(listReply("LMLB", payload));
        QVERIFY(table.has_value());
        QCOMPARE(table->size(), 500);
        QCOMPARE(table->at(0).columnName, u"1"_s);
        QCOMPARE(table->at(499).columnName, u"500"_s);
    }

    void emptyColumnTreeIsValid()
    {
        // An empty payload is still a good reply, so the result is all 500 empty entries rather
        // than no value.
        const auto table = columnTableFill(listReply("LMLB", {}));
        QVERIFY(table.has_value());
        QCOMPARE(table->size(), 500);
        QVERIFY(table->at(0).columnName.isEmpty());
    }

    void registeredItems_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("items");
        // Every field after "DJCG" is read as an item index, in order. An empty field is skipped.
        // "3.9" is taken by its leading whole number as 3. A field with no number, such as "abc",
        // is skipped while the fields after it still count.
        QTest::newRow("0 and 2") << gbk("DJCG≌0≌2") << QList<int>{0, 2};
        QTest::newRow("none") << gbk("DJCG") << QList<int>{};
        QTest::newRow("trailing separator names nothing") << gbk("DJCG≌1≌") << QList<int>{1};
        QTest::newRow("truncated") << gbk("DJCG≌3.9") << QList<int>{3};
        QTest::newRow("garbled names nothing") << gbk("DJCG≌abc≌4") << QList<int>{4};
    }
    void registeredItems()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, items);
        QCOMPARE(submission::registeredItems(wire::gbkSplit(text, gbk("≌"))), items);
    }

    void deletedRow()
    {
        // Field 1 is the row, read by its leading whole number, so "3.7" gives 3. With that field
        // absent or empty there is no row.
        QCOMPARE(deletedRowField(fields("SCCG≌3")), std::optional<int>(3));
        QCOMPARE(deletedRowField(fields("SCCG≌3.7")), std::optional<int>(3));
        QCOMPARE(deletedRowField(fields("SCCG")), std::nullopt);
        QCOMPARE(deletedRowField(fields("SCCG≌")), std::nullopt);
    }

    void rowToDelete_data()
    {
        QTest::addColumn<QStringList>("numbers"); // column 0 of rows 0 …
        QTest::addColumn<int>("answeredRow");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("deleted");
        // Column 0 of the submitted list: row 0 is the title, and rows 1 to 3 hold files 7, 5 and
        // 3.
        const QStringList list{u"文件编号"_s, u"7"_s, u"5"_s, u"3"_s};
        // The answered row wins when it still holds the asked number; otherwise the number is
        // searched for. Row 1 holds 7, not 5, so 5 is found at row 2. Row 9 is past the end, so 3
        // is found at row 3. Numbers 9 and 4 are nowhere, giving -1. Row 0 never counts as a file,
        // even when its text matches.
        QTest::newRow("row still holds the file") << list << 2 << u"5"_s << 2;
        QTest::newRow("re-sorted: the row holding the file") << list << 1 << u"5"_s << 2;
        QTest::newRow("file gone: none") << list << 2 << u"9"_s << -1;
        QTest::newRow("row out of range, file listed") << list << 9 << u"3"_s << 3;
        QTest::newRow("row 0 is the title") << list << 0 << u"文件编号"_s << -1;
        QTest::newRow("row out of range, file gone") << list << 4 << u"4"_s << -1;
    }
    void rowToDelete()
    {
        QFETCH(QStringList, numbers);
        QFETCH(int, answeredRow);
        QFETCH(QString, asked);
        QFETCH(int, deleted);
        QCOMPARE(submission::rowToDelete(numbers, answeredRow, asked), deleted);
    }

    void existsAnswerTakesSixFields()
    {
        // Exactly six fields are needed: the word, the flag, and four more that are joined back
        // with "≌" as the key, the blank field included. Five fields, or seven through a trailing
        // separator, give no answer.
        const auto a = existsAnswer(fields("WJSFCZ≌是≌a≌b≌ ≌x.pdf"));
        QVERIFY(a.has_value());
        QCOMPARE(a->flag, gbk("是"));
        QCOMPARE(a->key, gbk("a≌b≌ ≌x.pdf"));
        QVERIFY(!existsAnswer(fields("WJSFCZ≌是≌a≌b≌x.pdf")).has_value());
        QVERIFY(!existsAnswer(fields("WJSFCZ≌是≌a≌b≌ ≌x.pdf≌")).has_value());
    }

    void pageAddress_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("opened"); // empty: "打开失败！"
        // Only one field may follow "FBWZ". It must be an http or https address, with the scheme
        // in any case, and it must have a host. Anything else gives no address: a file address, a
        // program path, javascript, text before the address, or an empty field.
        QTest::newRow("http") << gbk("FBWZ≌http://127.0.0.1/page/4.html") << u"http://127.0.0.1/page/4.html"_s;
        QTest::newRow("https upper case") << gbk("FBWZ≌HTTPS://school.example/a?b=1")
                                          << u"HTTPS://school.example/a?b=1"_s;
        QTest::newRow("no address field") << gbk("FBWZ") << QString();
        QTest::newRow("two fields after the word") << gbk("FBWZ≌http://a/≌x") << QString();
        QTest::newRow("file address") << gbk("FBWZ≌file:///etc/passwd") << QString();
        QTest::newRow("program path") << gbk("FBWZ≌C:\\Windows\\system32\\calc.exe") << QString();
        QTest::newRow("javascript") << gbk("FBWZ≌javascript:alert(1)") << QString();
        QTest::newRow("option-looking text") << gbk("FBWZ≌--new-window http://a/") << QString();
        QTest::newRow("no host") << gbk("FBWZ≌http:///x") << QString();
        QTest::newRow("empty") << gbk("FBWZ≌") << QString();
    }
    void pageAddress()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, opened);
        const auto address = publishedPageAddress(wire::gbkSplit(text, gbk("≌")));
        QCOMPARE(address.value_or(QString()), opened);
    }

    void abortWords_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("barTo100");
        QTest::addColumn<bool>("underReview");
        QTest::addColumn<bool>("flagsAfterMessage");
        QTest::addColumn<bool>("closeAfter");
        // Each abort word maps to five things: the message shown, barTo100, underReview,
        // flagsAfterMessage and closeAfter. Only 文件正在修改 sets flagsAfterMessage, which matches the
        // single false flagsBeforeBox in the window test.
        QTest::newRow("信息不全") << gbk("信息不全") << u"信息不全"_s << true << false << false << false;
        QTest::newRow("文件不存在") << gbk("文件不存在") << u"服务器此文件不存在或者读取错误"_s << false << false << false
                                 << false;
        QTest::newRow("写文件错") << gbk("写文件错") << u"写文件错"_s << true << false << false << false;
        QTest::newRow("写入失败") << gbk("写入失败") << u"写入失败"_s << true << false << false << false;
        QTest::newRow("服务器忙") << gbk("服务器忙") << u"服务器忙，请稍后再试……"_s << false << false << false << false;
        QTest::newRow("文件正在审核") << gbk("文件正在审核") << u"此文件正在审核，不能修改！"_s << false << true << false
                                   << true;
        QTest::newRow("文件正在修改") << gbk("文件正在修改") << u"此文件有人正在提交，请稍后再试……"_s << false << false
                                   << true << true;
    }
    void abortWords()
    {
        QFETCH(QByteArray, word);
        QFETCH(QString, message);
        QFETCH(bool, barTo100);
        QFETCH(bool, underReview);
        QFETCH(bool, flagsAfterMessage);
        QFETCH(bool, closeAfter);
        const auto steps = abortSteps(word);
        QVERIFY(steps.has_value());
        QCOMPARE(steps->message, message);
        QCOMPARE(steps->barTo100, barTo100);
        QCOMPARE(steps->underReview, underReview);
        QCOMPARE(steps->flagsAfterMessage, flagsAfterMessage);
        QCOMPARE(steps->closeAfter, closeAfter);
    }

    void otherWordsAreNoAbort()
    {
        // Words must match exactly. A word that is not an abort word gives no steps, and so does a
        // known word with a trailing space.
        QVERIFY(!abortSteps(gbk("开始传送")).has_value());
        QVERIFY(!abortSteps(gbk("服务器忙 ")).has_value());
    }
};

QTEST_GUILESS_MAIN(TestReplyRules)
#include "tst_replyrules.moc"
