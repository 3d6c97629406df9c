// GBK text helpers, the digest and the inflate of download blocks.
#include "wire/digest.h"
#include "wire/gbk.h"

#include <QRandomGenerator>
#include <QTest>

using namespace wire;

// QtTest runs each slot ending in _data first to fill a table, then calls the slot of the same
// name once per row, where QFETCH reads that row's columns.
class TestCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripsChineseText();
    void textEndsAtFirstZeroByte();
    void searchStepsOverWholeCharacters_data();
    void searchStepsOverWholeCharacters();
    void splitKeepsEmptyMembers_data();
    void splitKeepsEmptyMembers();
    void byteSplitFindsDelimiterAfterLeadByte();
    void emptySeparatorKeepsTheTextWhole_data();
    void emptySeparatorKeepsTheTextWhole();
    void digestIsUpperCaseMd5_data();
    void digestIsUpperCaseMd5();
    void decompressRoundTrip_data();
    void decompressRoundTrip();
    void decompressRejectsBadInput_data();
    void decompressRejectsBadInput();
};

void TestCodec::roundTripsChineseText()
{
    const QString name = QStringLiteral("资料管理系统.doc");
    const QByteArray bytes = toGbk(name);
    // The six characters take 12 bytes and the four ASCII bytes of .doc one each, so 16 in all.
    QCOMPARE(bytes.size(), 6 * 2 + 4); // two bytes per Chinese character
    QCOMPARE(fromGbk(bytes), name);
    // Fixed byte values pin the exact separators the wire uses, which a round trip alone would not
    // catch.
    QCOMPARE(gbk("≌"), QByteArray("\xA1\xD5"));
    QCOMPARE(gbk("∑∷∷∷∑"), QByteArray("\xA1\xC6\xA1\xCB\xA1\xCB\xA1\xCB\xA1\xC6"));
}

void TestCodec::textEndsAtFirstZeroByte()
{
    // The explicit size 9 keeps the bytes after the zero in the array, which the char-pointer
    // constructor alone would drop.
    QCOMPARE(cutAtZero(QByteArray("YWSJ\0tail", 9)), QByteArray("YWSJ"));
    QCOMPARE(fromGbk(QByteArray("ab\0cd", 5)), QStringLiteral("ab"));
    QCOMPARE(cutAtZero(QByteArray("abc")), QByteArray("abc"));
}

// "啊" is B0 A1 and "正" is D5 FD: side by side they hold A1 D5 ("≌") across the character
// boundary. B0 51 ends in "Q", so a name ending in it followed by "QCSWJ" holds "QQCSWJ" early.
void TestCodec::searchStepsOverWholeCharacters_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("needle");
    QTest::addColumn<qsizetype>("expected");

    QTest::newRow("trail A1 then lead D5") << gbk("啊正") << gbk("≌") << qsizetype(-1);
    // 啊 fills offsets 0 and 1 and 正 offsets 2 and 3, so the first whole-character ≌ starts at 4.
    QTest::newRow("real separator after the pair") << gbk("啊正≌x") << gbk("≌") << qsizetype(4);
    // B0 51 is one character at offsets 0 and 1 and QCSWJ fills 2 to 6, so the plain byte match at
    // 1 is skipped and the answer is 7.
    QTest::newRow("name trail byte Q before QQCSWJ")
        << QByteArray("\xB0\x51" "QCSWJ" "QQCSWJ" "12") << QByteArrayLiteral("QQCSWJ") << qsizetype(7);
    // The three characters take bytes 0 to 5, so QQCSWJ starts at 6.
    QTest::newRow("Chinese name then QQCSWJ")
        << (gbk("文件名") + "QQCSWJ" + "5") << QByteArrayLiteral("QQCSWJ") << qsizetype(6);
    QTest::newRow("absent") << gbk("文件") << gbk("⊙") << qsizetype(-1);
}

void TestCodec::searchStepsOverWholeCharacters()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, needle);
    QFETCH(qsizetype, expected);
    QCOMPARE(gbkIndexOf(text, needle), expected);
}

void TestCodec::splitKeepsEmptyMembers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("pieces");

    const QByteArray s = gbk("≌");
    // Empty text still gives one empty member, not an empty list.
    QTest::newRow("empty text") << QByteArray() << QList<QByteArray>{QByteArray()};
    // Four separators give five members: empty ones before the first, between the doubled pair and
    // after the last.
    QTest::newRow("leading, doubled, trailing")
        << (s + "A" + s + s + "B" + s) << QList<QByteArray>{"", "A", "", "B", ""};
    QTest::newRow("false pair stays inside a field")
        << (gbk("啊正") + s + "x") << QList<QByteArray>{gbk("啊正"), "x"};
}

void TestCodec::splitKeepsEmptyMembers()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, pieces);
    QCOMPARE(gbkSplit(text, gbk("≌")), pieces);
}

// Binary frames are not GBK: a delimiter right after a byte that looks like a lead byte must
// still be found.
void TestCodec::byteSplitFindsDelimiterAfterLeadByte()
{
    const QByteArray delim = gbk("∑∷∷∷∑");
    const QByteArray bytes = delim + QByteArray("\x01\xB0", 2) + delim + "x";
    QCOMPARE(gbkSplit(bytes, delim).size(), 2); // the stepping search misses the second one
    // byteSplit matches at every byte offset, so both delimiters split and three pieces come out.
    QCOMPARE(byteSplit(bytes, delim), (QList<QByteArray>{"", QByteArray("\x01\xB0", 2), "x"}));
}

void TestCodec::emptySeparatorKeepsTheTextWhole_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii") << QByteArray("a,b");
    QTest::newRow("gbk") << gbk("文件≌名");
}

void TestCodec::emptySeparatorKeepsTheTextWhole()
{
    QFETCH(QByteArray, text);
    // An empty separator never splits: each row, the empty one too, comes back as a single member.
    QCOMPARE(gbkSplit(text, {}), QList<QByteArray>{text});
    QCOMPARE(byteSplit(text, {}), QList<QByteArray>{text});
}

void TestCodec::digestIsUpperCaseMd5_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("digest");
    // Both expected digests are MD5 in 32 upper-case hex digits; d0 is the empty input.
    QTest::newRow("d0") << QByteArray() << QByteArrayLiteral("D41D8CD98F00B204E9800998ECF8427E");
    QTest::newRow("abc") << QByteArrayLiteral("abc") << QByteArrayLiteral("900150983CD24FB0D6963F7D28E17F72");
}

void TestCodec::digestIsUpperCaseMd5()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, digest);
    QCOMPARE(digestText(bytes), digest);
}

void TestCodec::decompressRoundTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QByteArray noise(700000, Qt::Uninitialized);
    // A fixed seed gives the same noise every run, so a failing row can be repeated.
    QRandomGenerator gen(7);
    for (char &c : noise)
        c = char(gen.bounded(256));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << gbk("一段中文文本") ;
    QTest::newRow("700000 random bytes") << noise;
    QTest::newRow("10 MB of one byte") << QByteArray(10 * 1000 * 1000, 'z'); // far above any guess
}

void TestCodec::decompressRoundTrip()
{
    QFETCH(QByteArray, data);
    const QByteArray packed = compressBlock(data);
    // Even the empty row must pack to some bytes, since an empty block is one that decompressBlock
    // rejects.
    QVERIFY(!packed.isEmpty());
    QCOMPARE(decompressBlock(packed), data);
}

void TestCodec::decompressRejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("block");
    // Each broken row below is this one valid block spoiled in a single way.
    const QByteArray good = compressBlock(QByteArray(5000, 'a') + "tail");
    QTest::newRow("empty block") << QByteArray();
    QTest::newRow("garbage") << QByteArrayLiteral("this is no zlib stream at all");
    QTest::newRow("truncated stream") << good.left(good.size() - 5);
    QTest::newRow("header only") << good.left(2);
    QTest::newRow("trailing garbage") << (good + "xx");
    QByteArray flipped = good;
    flipped[flipped.size() - 1] = char(flipped.at(flipped.size() - 1) ^ 0x55); // bad checksum
    QTest::newRow("bad checksum") << flipped;
}

void TestCodec::decompressRejectsBadInput()
{
    QFETCH(QByteArray, block);
    // Failure shows only as an empty result, the same value the empty row of the round trip
    // decompresses to.
    QCOMPARE(decompressBlock(block), QByteArray());
}

QTEST_GUILESS_MAIN(TestCodec)
#include "test_codec.moc"
