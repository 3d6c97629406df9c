// The download steps with a recording sink and a temporary program directory.
#include "recordingsink.h"
#include "support/downloadchunk.h"
#include "support/testfiles.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/inflate.h"
#include "wire/transfer.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace wire;

Q_DECLARE_METATYPE(wire::ChunkResult)
Q_DECLARE_METATYPE(wire::HeaderResult)
Q_DECLARE_METATYPE(wire::InflateStatus)

using testfiles::noise;

namespace {
QByteArray S(const char *utf8) { return gbk(utf8); }

QByteArray header(const QByteArray &name, const QByteArray &size)
{
    return "QQXZWJ" + S("⊙") + name + S("⊙") + size;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Data whose chunk fools a search that steps over GBK characters: from the block on, such a
// search misses the second "∑∷∷∷∑" or the "∮∝∞∞∝∮" that follow.
QByteArray dataFoolingCharacterSearch()
{
    const QByteArray delim = S("∑∷∷∷∑"), sep = S("∮∝∞∞∝∮");
    for (quint32 seed = 1;; ++seed) {
        const QByteArray data = noise(3000, seed);
        const QByteArray chunk = buildDownloadChunk(data);
        if (gbkIndexOf(chunk, delim, delim.size()) != chunk.indexOf(delim, delim.size())
            && gbkIndexOf(chunk, sep) != chunk.indexOf(sep))
            return data;
    }
}

using downloadchunk::chunkAround;

const QByteArray kNext = QByteArray("\xCF\xC2\xD4\xD8\xBF\xAA\xCA\xBC\xA1\xD5" "1"); // 下载开始≌1
} // namespace

class TestDownload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void wholeDownload();
    void binaryChunksSplitByteForByte();
    void badChunkIsAskedAgain_data();
    void badChunkIsAskedAgain();
    void accountWindowLeavesActiveAlone();
    void headerKeepsBareName_data();
    void headerKeepsBareName();
    void headerThatStartsNothing_data();
    void headerThatStartsNothing();
    void announcedSize_data();
    void announcedSize();
    void inflateLimitAtTheTop_data();
    void inflateLimitAtTheTop();
    void pastAnnouncedSizeNeverCompletes();
    void blockThatDoesNotInflate_data();
    void blockThatDoesNotInflate();
    void headerReplacesLink_data();
    void headerReplacesLink();
    void requestRemovesLinkToFolder();
    void headerEmptiesOlderLongerFile();
    void failedWriteSendsNothing();
    void requestRefusedWhileActive();
    void requestRefusedWhenOldCopyCannotGo();
    void requestDeletesOldCopyAndSends();
    void requestNeverReachesOutsideTemp();
    void requestLeavesTheCopyAnUploadReads_data();
    void requestLeavesTheCopyAnUploadReads();
    void percent();
    void unaskedHeaderTouchesNothing_data();
    void unaskedHeaderTouchesNothing();
    void unfinishedDownloadNeverStandsUnderItsName();
    void cutShortLeavesNothing_data();
    void cutShortLeavesNothing();
    void everyRequestedHeaderIsTaken();
    void wholeFileThatCannotTakeItsName_data();
    void wholeFileThatCannotTakeItsName();
    void partNames();

private:
    // Everything in TEMP, hidden files included.
    QStringList tempEntries() const
    {
        return QDir(temp_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // A header as a window takes it after asking for it.
    HeaderResult askedHeader(DownloadState &state, const QByteArray &text)
    {
        awaitDownloadHeader(state);
        return beginDownload(state, sink_, temp_, text);
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString temp_;
    RecordingSink sink_;
};

void TestDownload::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("TEMP")));
    temp_ = dir_->filePath(QStringLiteral("TEMP"));
    sink_.clear();
}

void TestDownload::wholeDownload()
{
    DownloadState state;
    QCOMPARE(kNext, S("下载开始≌1"));
    const QByteArray data = noise(1500000, 3);
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("计划.doc"), S("请求下载≌x")), DownloadRequestResult::Sent);
    QVERIFY(state.active);
    QCOMPARE(state.headersOwed, 1);
    QCOMPARE(beginDownload(state, sink_, temp_, header(S("计划.doc"), QByteArray::number(data.size()))), HeaderResult::Started);
    QCOMPARE(state.headersOwed, 0);
    QCOMPARE(state.fileName, QStringLiteral("计划.doc"));
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk(data.left(600000))), ChunkResult::Written);
    QCOMPARE(downloadPercent(state), 40);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk(data.mid(600000, 600000))), ChunkResult::Written);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk(data.mid(1200000))), ChunkResult::Completed);
    QCOMPARE(sink_.texts(), (QList<QByteArray>{S("请求下载≌x"), kNext, kNext, kNext, S("下载完成≌1")}));
    QVERIFY(sink_.chunks().isEmpty());
    QCOMPARE(readFile(temp_ + QStringLiteral("/计划.doc")), data);
    QVERIFY(!state.fileHandle);
    QVERIFY(!state.active);
    // Only the file stands in TEMP: its part is gone with the name it took.
    QCOMPARE(tempEntries(), QStringList{QStringLiteral("计划.doc")});
}

void TestDownload::binaryChunksSplitByteForByte()
{
    DownloadState state;
    const QByteArray data = dataFoolingCharacterSearch();
    QCOMPARE(askedHeader(state, header("bin.dat", QByteArray::number(data.size()))), HeaderResult::Started);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk(data)), ChunkResult::Completed);
    QCOMPARE(sink_.texts().last(), S("下载完成≌1"));
    QCOMPARE(readFile(temp_ + QStringLiteral("/bin.dat")), data);
}

void TestDownload::badChunkIsAskedAgain_data()
{
    QTest::addColumn<QByteArray>("chunk");
    const QByteArray good = buildDownloadChunk("hello world");
    const QByteArray sep = S("∮∝∞∞∝∮");
    const qsizetype at = good.indexOf(sep);
    QByteArray flippedBlock = good;
    flippedBlock[12] = char(flippedBlock.at(12) ^ 1);
    QTest::newRow("block changed") << flippedBlock;
    QTest::newRow("digest lower-case") << (good.left(at + sep.size()) + good.mid(at + sep.size()).toLower());
    QTest::newRow("digest cut") << good.left(good.size() - 1);
    QTest::newRow("no digest separator") << good.left(at);
    QTest::newRow("digest of nothing") << (good.left(at + sep.size()) + digestText({}));
    QTest::newRow("delimiter only") << S("∑∷∷∷∑");
}

void TestDownload::badChunkIsAskedAgain()
{
    QFETCH(QByteArray, chunk);
    DownloadState state;
    QCOMPARE(askedHeader(state, header("a.txt", "11")), HeaderResult::Started);
    sink_.clear();
    state.active = false;
    QCOMPARE(receiveDownloadChunk(state, sink_, chunk), ChunkResult::ReAsked);
    QCOMPARE(sink_.texts(), QList<QByteArray>{S("下载重新≌1")});
    QCOMPARE(state.bytesReceived, qint64(0));
    QVERIFY(state.active); // every chunk marks the download as running
    QCOMPARE(readFile(state.partPath), QByteArray());
    // The chunk sent again goes through.
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("hello world")), ChunkResult::Completed);
    QCOMPARE(readFile(temp_ + QStringLiteral("/a.txt")), QByteArray("hello world"));
}

void TestDownload::accountWindowLeavesActiveAlone()
{
    DownloadState state;
    QCOMPARE(askedHeader(state, header(S("客户端.TMP"), "3")), HeaderResult::Started);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("abc"), false), ChunkResult::Completed);
    QVERIFY(!state.active);
    QCOMPARE(readFile(temp_ + QStringLiteral("/客户端.TMP")), QByteArray("abc"));
}

void TestDownload::headerKeepsBareName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("bare");
    // A character whose second GBK byte is "\" must not cut the name.
    QByteArray trailBackslash = "\x81\x5C";
    QVERIFY(fromGbk(trailBackslash).size() == 1);
    QTest::newRow("backslash folders") << QByteArray("..\\..\\evil.txt") << QStringLiteral("evil.txt");
    QTest::newRow("slash folders") << QByteArray("/etc/x/evil.txt") << QStringLiteral("evil.txt");
    QTest::newRow("mixed") << S("新闻\\校园/通知.doc") << QStringLiteral("通知.doc");
    QTest::newRow("trail byte 5C") << (S("目录\\") + trailBackslash + S("名.txt"))
                                   << (fromGbk(trailBackslash) + QStringLiteral("名.txt"));
}

void TestDownload::headerKeepsBareName()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, bare);
    DownloadState state;
    QCOMPARE(askedHeader(state, header(name, "0")), HeaderResult::Started);
    QCOMPARE(state.fileName, bare);
    QCOMPARE(sink_.texts(), QList<QByteArray>{kNext});
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk({})), ChunkResult::Completed);
    QCOMPARE(tempEntries(), QStringList{bare});
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{});
}

void TestDownload::headerThatStartsNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<HeaderResult>("result");
    const auto refused = HeaderResult::NameRefused;
    QTest::newRow("empty name") << header("", "5") << refused;
    QTest::newRow("dot") << header(".", "5") << refused;
    QTest::newRow("dot dot") << header("..", "5") << refused;
    QTest::newRow("folder only") << header("a\\b\\", "5") << refused;
    QTest::newRow("folder then dot dot") << header("a/..", "5") << refused;
    // 90 Chinese characters: 180 bytes in GBK, as the server counts, but 270 in UTF-8, more
    // than a file system holds in one name.
    QTest::newRow("name too long for the file system")
        << header(S(QString(90, u'汉').toUtf8().constData()) + ".doc", "5") << HeaderResult::NameTooLong;
    QTest::newRow("two pieces") << ("QQXZWJ" + S("⊙") + "a.txt") << HeaderResult::Ignored;
    QTest::newRow("four pieces") << (header("a.txt", "5") + S("⊙") + "x") << HeaderResult::Ignored;
}

void TestDownload::headerThatStartsNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(HeaderResult, result);
    DownloadState state;
    QCOMPARE(askedHeader(state, text), result);
    QVERIFY(sink_.sent.isEmpty());
    QVERIFY(!state.fileHandle);
    QCOMPARE(tempEntries(), QStringList{});
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{});
    // A chunk that follows has nowhere to go: nothing is sent.
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("abcde")), ChunkResult::NoFile);
    QVERIFY(sink_.sent.isEmpty());
}

// The size, read as a number truncated toward zero, or refused when the counts of the download
// could not hold it; a chunk after the header never makes a count overflow.
void TestDownload::announcedSize_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("value");
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    const auto number = [](qint64 v) { return QByteArray::number(v); };
    QTest::newRow("digits") << QByteArray("1300000") << true << qint64(1300000);
    QTest::newRow("0") << QByteArray("0") << true << qint64(0);
    QTest::newRow("1") << QByteArray("1") << true << qint64(1);
    QTest::newRow("3, one chunk") << QByteArray(" 3 ") << true << qint64(3);
    QTest::newRow("fraction") << QByteArray("12.9") << true << qint64(12);
    QTest::newRow("exponent") << QByteArray("1e3") << true << qint64(1000);
    QTest::newRow("negative fraction above -1") << QByteArray("-0.5") << true << qint64(0);
    QTest::newRow("no number") << QByteArray("abc") << true << qint64(0);
    QTest::newRow("empty") << QByteArray() << true << qint64(0);
    QTest::newRow("not finite") << QByteArray("inf") << true << qint64(0);
    QTest::newRow("the bound") << number(kMaxTransferBytes) << true << kMaxTransferBytes;
    QTest::newRow("the bound, leading zeros") << ("000" + number(kMaxTransferBytes)) << true << kMaxTransferBytes;
    QTest::newRow("the bound + 1") << number(kMaxTransferBytes + 1) << false << qint64(0);
    QTest::newRow("INT64_MAX - 1") << number(top - 1) << false << qint64(0);
    QTest::newRow("INT64_MAX") << number(top) << false << qint64(0);
    QTest::newRow("INT64_MAX + 1") << QByteArray("9223372036854775808") << false << qint64(0);
    QTest::newRow("INT64_MAX as a fraction") << (number(top) + ".0") << false << qint64(0);
    QTest::newRow("-1") << QByteArray("-1") << false << qint64(0);
    QTest::newRow("negative fraction") << QByteArray("-3.7") << false << qint64(0);
    QTest::newRow("INT64_MIN") << number(std::numeric_limits<qint64>::min()) << false << qint64(0);
    QTest::newRow("400 digits") << QByteArray(400, '9') << false << qint64(0);
    QTest::newRow("400 digits, negative") << ("-" + QByteArray(400, '9')) << false << qint64(0);
    QTest::newRow("beyond any double") << QByteArray("1e999") << false << qint64(0);
}

void TestDownload::announcedSize()
{
    QFETCH(QByteArray, size);
    QFETCH(bool, accepted);
    QFETCH(qint64, value);
    DownloadState state;
    const QString path = temp_ + QStringLiteral("/n.txt");
    const HeaderResult result = askedHeader(state, header("n.txt", size));
    if (!accepted) {
        // Refused like any header that starts nothing: no file, nothing sent, and a chunk
        // that follows has nowhere to go.
        QCOMPARE(result, HeaderResult::SizeRefused);
        QVERIFY(sink_.sent.isEmpty());
        QVERIFY(!state.fileHandle);
        QCOMPARE(QDir(temp_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
        QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("abc")), ChunkResult::NoFile);
        QVERIFY(sink_.sent.isEmpty());
        QCOMPARE(downloadPercent(state), 0);
        return;
    }
    QCOMPARE(result, HeaderResult::Started);
    QCOMPARE(state.announcedSize, value);
    // A chunk of three bytes completes a file of three, is too much for a smaller one and is
    // counted toward a larger one, the bound's included.
    const ChunkResult expected =
        value < 3 ? ChunkResult::Overrun : value == 3 ? ChunkResult::Completed : ChunkResult::Written;
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("abc")), expected);
    QCOMPARE(sink_.texts().last(), value < 3 ? S("下载重新≌1") : value == 3 ? S("下载完成≌1") : kNext);
    QCOMPARE(state.bytesReceived, value < 3 ? qint64(0) : qint64(3));
    QCOMPARE(downloadPercent(state), value < 3 ? 0 : int(300 / value));
    if (state.fileHandle)
        state.fileHandle->flush();
    QCOMPARE(readFile(value == 3 ? path : state.partPath), value < 3 ? QByteArray() : QByteArray("abc"));
}

// Inflation is bounded by what a download still misses plus the one byte that shows an
// overrun: no limit, however large, makes that bound overflow.
void TestDownload::inflateLimitAtTheTop_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<InflateStatus>("status");
    QTest::addColumn<qint64>("produced");
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    QTest::newRow("INT64_MAX") << top << InflateStatus::Whole << qint64(100000);
    QTest::newRow("INT64_MAX - 1") << top - 1 << InflateStatus::Whole << qint64(100000);
    QTest::newRow("the bound") << kMaxTransferBytes << InflateStatus::Whole << qint64(100000);
    QTest::newRow("exactly the data") << qint64(100000) << InflateStatus::Whole << qint64(100000);
    QTest::newRow("one byte short") << qint64(99999) << InflateStatus::TooLarge << qint64(kInflatePieceBytes);
    QTest::newRow("0") << qint64(0) << InflateStatus::TooLarge << qint64(0);
    QTest::newRow("no limit") << qint64(-1) << InflateStatus::Whole << qint64(100000);
}

void TestDownload::inflateLimitAtTheTop()
{
    QFETCH(qint64, limit);
    QFETCH(InflateStatus, status);
    QFETCH(qint64, produced);
    const QByteArray data = noise(100000, 11);
    QByteArray out;
    qint64 got = -1;
    QCOMPARE(inflateInPieces(compressBlock(data), limit, [&out](const char *d, qsizetype n) {
                 out.append(d, n);
                 return true;
             }, &got),
             status);
    QCOMPARE(got, qint64(out.size()));
    QCOMPARE(out.size(), produced);
    if (status == InflateStatus::Whole)
        QCOMPARE(out, data);
}

// A chunk that would pass the announced size is answered like a bad digest and none of it is
// written; the right chunk sent again completes the file.
void TestDownload::pastAnnouncedSizeNeverCompletes()
{
    DownloadState state;
    const QString path = temp_ + QStringLiteral("/big.txt");
    QCOMPARE(askedHeader(state, header("big.txt", "10")), HeaderResult::Started);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("123456")), ChunkResult::Written);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("123456")), ChunkResult::Overrun);
    QCOMPARE(sink_.texts(), (QList<QByteArray>{kNext, kNext, S("下载重新≌1"), S("下载重新≌1"), S("下载重新≌1")}));
    QCOMPARE(state.bytesReceived, qint64(6));
    QCOMPARE(downloadPercent(state), 60);
    QVERIFY(state.fileHandle);
    state.fileHandle->flush();
    QCOMPARE(readFile(state.partPath), QByteArray("123456"));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("7890")), ChunkResult::Completed);
    QCOMPARE(readFile(path), QByteArray("1234567890"));
}

void TestDownload::blockThatDoesNotInflate_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<ChunkResult>("result");
    const QByteArray packed = compressBlock(noise(300000, 9));
    QTest::newRow("not zlib") << QByteArray("plain bytes, no stream") << ChunkResult::ReAsked;
    // Cut late: most of the data inflates, and is written, before the stream breaks.
    QTest::newRow("stream cut short") << packed.left(packed.size() - 40) << ChunkResult::ReAsked;
    QTest::newRow("bytes after the stream") << (packed + "x") << ChunkResult::ReAsked;
    QTest::newRow("two streams") << (compressBlock("ab") + compressBlock("cd")) << ChunkResult::ReAsked;
    QTest::newRow("stream of nothing") << compressBlock({}) << ChunkResult::Written;
    QTest::newRow("no block at all") << QByteArray() << ChunkResult::Written;
}

// Only a block that inflates to nothing may write nothing and go on; any other block that is no
// whole stream is asked for again, and what it wrote before it broke is taken back.
void TestDownload::blockThatDoesNotInflate()
{
    QFETCH(QByteArray, block);
    QFETCH(ChunkResult, result);
    DownloadState state;
    const QString path = temp_ + QStringLiteral("/f.bin");
    QCOMPARE(askedHeader(state, header("f.bin", "1000000")), HeaderResult::Started);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("first")), ChunkResult::Written);
    sink_.clear();
    QCOMPARE(receiveDownloadChunk(state, sink_, chunkAround(block)), result);
    QCOMPARE(sink_.texts(), QList<QByteArray>{result == ChunkResult::ReAsked ? S("下载重新≌1") : kNext});
    QCOMPARE(state.bytesReceived, qint64(5));
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("second")), ChunkResult::Written);
    state.fileHandle->flush();
    QCOMPARE(readFile(state.partPath), QByteArray("firstsecond"));
    QVERIFY(!QFile::exists(path));
}

// A link standing under the name would carry the download outside TEMP: it is replaced by the
// downloaded file, and what it pointed at stays as it was.
void TestDownload::headerReplacesLink_data()
{
    QTest::addColumn<QString>("target"); // relative to the program folder
    QTest::newRow("file outside TEMP") << QStringLiteral("sys1.ini");
    QTest::newRow("missing file") << QStringLiteral("nothing.here");
    QTest::newRow("folder") << QStringLiteral("pic");
}

void TestDownload::headerReplacesLink()
{
    QFETCH(QString, target);
    const QString outside = dir_->filePath(target);
    if (target == QStringLiteral("pic"))
        QVERIFY(QDir(dir_->path()).mkdir(target));
    else if (target == QStringLiteral("sys1.ini"))
        writeFile(outside, "keep");
    const QString link = temp_ + QStringLiteral("/客户端.TMP");
    QVERIFY(QFile::link(outside, link));
    DownloadState state;
    QCOMPARE(askedHeader(state, header(S("客户端.TMP"), "3")), HeaderResult::Started);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("new"), false), ChunkResult::Completed);
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(readFile(link), QByteArray("new"));
    if (target == QStringLiteral("sys1.ini"))
        QCOMPARE(readFile(outside), QByteArray("keep"));
    else if (target == QStringLiteral("pic"))
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    else
        QVERIFY(!QFileInfo::exists(outside));
}

// The same for the working windows' request, which deletes the stale copy first.
void TestDownload::requestRemovesLinkToFolder()
{
    const QString outside = dir_->filePath(QStringLiteral("pic"));
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("pic")));
    writeFile(outside + QStringLiteral("/tp.jpg"), "picture");
    QVERIFY(QFile::link(outside, temp_ + QStringLiteral("/a.doc")));
    DownloadState state;
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("a.doc"), "REQ"), DownloadRequestResult::Sent);
    QVERIFY(!QFileInfo(temp_ + QStringLiteral("/a.doc")).isSymLink());
    QVERIFY(!QFileInfo::exists(temp_ + QStringLiteral("/a.doc")));
    QCOMPARE(readFile(outside + QStringLiteral("/tp.jpg")), QByteArray("picture"));
}

void TestDownload::headerEmptiesOlderLongerFile()
{
    const QString path = temp_ + QStringLiteral("/old.txt");
    writeFile(path, QByteArray(5000, 'o'));
    DownloadState state;
    QCOMPARE(askedHeader(state, header("old.txt", "3")), HeaderResult::Started);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("new")), ChunkResult::Completed);
    QCOMPARE(readFile(path), QByteArray("new"));
}

void TestDownload::failedWriteSendsNothing()
{
    QVERIFY2(QFile::exists(QStringLiteral("/dev/full")), "needs a device that refuses every write");
    DownloadState state;
    QCOMPARE(askedHeader(state, header("x.txt", "5")), HeaderResult::Started);
    sink_.clear();
    state.fileHandle = std::make_unique<QFile>(QStringLiteral("/dev/full"));
    QVERIFY(state.fileHandle->open(QIODevice::WriteOnly));
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("abcde")), ChunkResult::WriteFailed);
    QVERIFY(sink_.sent.isEmpty());
    QCOMPARE(state.bytesReceived, qint64(0));
    // The download is dropped: nothing of it stays in TEMP, and a chunk after it goes nowhere.
    QCOMPARE(tempEntries(), QStringList{});
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("abcde")), ChunkResult::NoFile);
}

void TestDownload::requestRefusedWhileActive()
{
    DownloadState state;
    state.active = true;
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("a.txt"), "REQ"), DownloadRequestResult::Busy);
    QVERIFY(sink_.sent.isEmpty());
    QCOMPARE(state.headersOwed, 0);
}

// A folder where the old copy would be cannot be deleted, whoever runs the test.
void TestDownload::requestRefusedWhenOldCopyCannotGo()
{
    QVERIFY(QDir(temp_).mkdir(QStringLiteral("a.txt")));
    QVERIFY(QDir(temp_).mkdir(QStringLiteral("a.txt/inner")));
    DownloadState state;
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("a.txt"), "REQ"), DownloadRequestResult::LocalFileOpen);
    QVERIFY(sink_.sent.isEmpty());
    QVERIFY(!state.active);
    QCOMPARE(state.headersOwed, 0);
    QVERIFY(QFileInfo(temp_ + QStringLiteral("/a.txt/inner")).isDir());
}

void TestDownload::requestDeletesOldCopyAndSends()
{
    DownloadState state;
    // An earlier download left its file open: the request closes it first.
    QCOMPARE(askedHeader(state, header("a.txt", "99")), HeaderResult::Started);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("part")), ChunkResult::Written);
    state.active = false; // the window's timer cleared it
    sink_.clear();
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("a.txt"), S("请求下载≌1≌2≌a.txt≌u")), DownloadRequestResult::Sent);
    QCOMPARE(sink_.texts(), QList<QByteArray>{S("请求下载≌1≌2≌a.txt≌u")});
    QVERIFY(state.active);
    QVERIFY(!state.fileHandle);
    QVERIFY(!QFile::exists(temp_ + QStringLiteral("/a.txt")));
    QCOMPARE(tempEntries(), QStringList{}); // the unfinished part went with it
}

void TestDownload::requestNeverReachesOutsideTemp()
{
    const QString outside = dir_->filePath(QStringLiteral("sys1.ini"));
    writeFile(outside, "keep");
    writeFile(temp_ + QStringLiteral("/sys1.ini"), "stale");
    DownloadState state;
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("..\\sys1.ini"), "REQ"), DownloadRequestResult::Sent);
    QCOMPARE(readFile(outside), QByteArray("keep"));
    QVERIFY(!QFile::exists(temp_ + QStringLiteral("/sys1.ini")));
    state.active = false;
    // Names of folders are refused, as copies that cannot be let go, and nothing is sent.
    const qsizetype sent = sink_.sent.size();
    for (const QString &folder : {QStringLiteral(".."), QStringLiteral("."), QString(), QStringLiteral("TEMP\\")}) {
        QCOMPARE(requestDownload(state, sink_, temp_, folder, "REQ"), DownloadRequestResult::LocalFileOpen);
        QVERIFY(!state.active);
    }
    QCOMPARE(sink_.sent.size(), sent);
    QVERIFY(QFileInfo(temp_).isDir());
    QCOMPARE(readFile(outside), QByteArray("keep"));
}

void TestDownload::requestLeavesTheCopyAnUploadReads_data()
{
    QTest::addColumn<QString>("uploaded"); // the path the upload opened, under temp_'s folder
    QTest::addColumn<bool>("refused");
    QTest::newRow("the same path") << QStringLiteral("TEMP/a.doc") << true;
    QTest::newRow("another spelling of it") << QStringLiteral("TEMP/../TEMP/./a.doc") << true;
    QTest::newRow("a link to it") << QStringLiteral("link.doc") << true;
    QTest::newRow("another file") << QStringLiteral("TEMP/b.doc") << false;
}

// A copy that an upload of the window reads counts as open, though the system would let it be
// deleted: it stays as it is and nothing is asked. Once the upload has let it go, the request
// goes ahead.
void TestDownload::requestLeavesTheCopyAnUploadReads()
{
    QFETCH(QString, uploaded);
    QFETCH(bool, refused);
    const QString copy = temp_ + QStringLiteral("/a.doc");
    writeFile(copy, "edited");
    writeFile(temp_ + QStringLiteral("/b.doc"), "other");
    QVERIFY(QFile::link(copy, dir_->filePath(QStringLiteral("link.doc"))));
    UploadState upload;
    QVERIFY(announceUpload(upload, sink_, dir_->filePath(uploaded), "ANN"));
    sink_.clear();
    DownloadState state;
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("a.doc"), "REQ", uploadFileHeldOpen(upload)),
             refused ? DownloadRequestResult::LocalFileOpen : DownloadRequestResult::Sent);
    QCOMPARE(sink_.texts(), refused ? QList<QByteArray>{} : QList<QByteArray>{"REQ"});
    QCOMPARE(readFile(copy), refused ? QByteArray("edited") : QByteArray("<missing>"));
    QCOMPARE(bool(state.active), !refused);
    if (!refused)
        return;
    closeUploadFile(upload);
    QCOMPARE(uploadFileHeldOpen(upload), QString());
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("a.doc"), "REQ", uploadFileHeldOpen(upload)),
             DownloadRequestResult::Sent);
    QVERIFY(!QFile::exists(copy));
}

void TestDownload::percent()
{
    DownloadState state;
    QCOMPARE(downloadPercent(state), 0);
    state.announcedSize = 1300000;
    state.bytesReceived = 600000;
    QCOMPARE(downloadPercent(state), 46);
    state.bytesReceived = 1300000;
    QCOMPARE(downloadPercent(state), 100);
    // More than announced (a server that sends past the size) still shows a full bar.
    state.announcedSize = 1000;
    state.bytesReceived = 1012;
    QCOMPARE(downloadPercent(state), 100);
    state.announcedSize = 0;
    QCOMPARE(downloadPercent(state), 0);
}

// A window takes a header only while a download it asked for waits for one: any other header
// leaves the file of its name as it was, sends nothing and lets a running download go on.
void TestDownload::unaskedHeaderTouchesNothing_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("nothing asked") << QStringLiteral("nothing");
    QTest::newRow("a download runs") << QStringLiteral("running");
    QTest::newRow("the last download completed") << QStringLiteral("completed");
    QTest::newRow("the request was refused") << QStringLiteral("refused");
}

void TestDownload::unaskedHeaderTouchesNothing()
{
    QFETCH(QString, before);
    const QString copy = temp_ + QStringLiteral("/教案.doc");
    const QByteArray edited = S("用户改过的教案");
    writeFile(copy, edited);
    DownloadState state;
    if (before != QStringLiteral("nothing") && before != QStringLiteral("refused")) {
        QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("a.txt"), "REQ"), DownloadRequestResult::Sent);
        QCOMPARE(beginDownload(state, sink_, temp_, header("a.txt", "6")), HeaderResult::Started);
        if (before == QStringLiteral("completed"))
            QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("abcdef")), ChunkResult::Completed);
    } else if (before == QStringLiteral("refused")) {
        state.active = true; // a chunk came since the last tick
        QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("教案.doc"), "REQ"), DownloadRequestResult::Busy);
    }
    sink_.clear();
    QCOMPARE(beginDownload(state, sink_, temp_, header(S("教案.doc"), "999")), HeaderResult::Ignored);
    QVERIFY(sink_.sent.isEmpty());
    QCOMPARE(readFile(copy), edited);
    if (before == QStringLiteral("running")) {
        // The download that was asked for goes on into its own file.
        QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("abcdef")), ChunkResult::Completed);
        QCOMPARE(sink_.texts(), QList<QByteArray>{S("下载完成≌1")});
        QCOMPARE(readFile(temp_ + QStringLiteral("/a.txt")), QByteArray("abcdef"));
    } else {
        QVERIFY(!state.fileHandle);
        QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("abc")), ChunkResult::NoFile);
        QVERIFY(sink_.sent.isEmpty());
    }
    QCOMPARE(readFile(copy), edited);
}

// Until its last byte is in, a download stands under a hidden name of its own in TEMP: the name
// the user and every upload know finds no file (an old copy was deleted by the request), and an
// upload of it fails as for a file that cannot be opened. The whole file then takes the name.
void TestDownload::unfinishedDownloadNeverStandsUnderItsName()
{
    const QString path = temp_ + QStringLiteral("/作业.doc");
    writeFile(path, "old copy");
    const QByteArray data = noise(1300000, 5);
    DownloadState state;
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("作业.doc"), "REQ"), DownloadRequestResult::Sent);
    QCOMPARE(beginDownload(state, sink_, temp_, header(S("作业.doc"), "1300000")), HeaderResult::Started);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk(data.left(600000))), ChunkResult::Written);
    QVERIFY(!QFile::exists(path));
    UploadState upload;
    QVERIFY(!announceUpload(upload, sink_, path, "ANN"));
    QCOMPARE(QFileInfo(state.partPath).dir(), QDir(temp_));
    QVERIFY(QFileInfo(state.partPath).fileName().startsWith(u'.'));
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk(data.mid(600000, 600000))), ChunkResult::Written);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk(data.mid(1200000))), ChunkResult::Completed);
    QCOMPARE(readFile(path), data);
    QCOMPARE(tempEntries(), QStringList{QStringLiteral("作业.doc")});
    QVERIFY(announceUpload(upload, sink_, path, "ANN"));
    QCOMPARE(upload.fileSize, qint64(data.size()));
    closeUploadFile(upload);
}

void TestDownload::cutShortLeavesNothing_data()
{
    QTest::addColumn<QString>("cut");
    QTest::newRow("the window lets it go") << QStringLiteral("release");
    QTest::newRow("a new request") << QStringLiteral("request");
    QTest::newRow("the header of a later request") << QStringLiteral("header");
}

// A download cut short never stands under the file's name, and its part is removed as soon as
// the window lets it go or another download replaces it; a window that let go owes no header.
void TestDownload::cutShortLeavesNothing()
{
    QFETCH(QString, cut);
    DownloadState state;
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("a.doc"), "REQ a"), DownloadRequestResult::Sent);
    if (cut == QStringLiteral("header")) {
        state.active = false; // the window's timer
        QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("b.doc"), "REQ b"), DownloadRequestResult::Sent);
    }
    QCOMPARE(beginDownload(state, sink_, temp_, header("a.doc", "10")), HeaderResult::Started);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("12345")), ChunkResult::Written);
    const QString part = state.partPath;
    QVERIFY(QFile::exists(part));
    if (cut == QStringLiteral("release")) {
        releaseDownload(state);
        QCOMPARE(state.headersOwed, 0);
        QVERIFY(!state.active);
        QCOMPARE(beginDownload(state, sink_, temp_, header("a.doc", "10")), HeaderResult::Ignored);
    } else if (cut == QStringLiteral("request")) {
        state.active = false;
        QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("b.doc"), "REQ b"), DownloadRequestResult::Sent);
    } else {
        QCOMPARE(beginDownload(state, sink_, temp_, header("b.doc", "3")), HeaderResult::Started);
        QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("bbb")), ChunkResult::Completed);
    }
    QVERIFY(!state.fileHandle || cut == QStringLiteral("header"));
    QVERIFY(!QFile::exists(part));
    QVERIFY(!QFile::exists(temp_ + QStringLiteral("/a.doc")));
    QCOMPARE(tempEntries(), cut == QStringLiteral("header") ? QStringList{QStringLiteral("b.doc")} : QStringList{});
}

// Two requests out before the first is answered (the window's timer let the second through):
// each is owed its header, and the second header starts the second file afresh, so its bytes go
// into it and it opens under its own name. A header beyond the ones owed is still ignored.
void TestDownload::everyRequestedHeaderIsTaken()
{
    const QByteArray sheet(40, 's');
    const QByteArray photo(42, 'p');
    DownloadState state;
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("口算练习.xls"), "REQ 2"), DownloadRequestResult::Sent);
    state.active = false;
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("运动会照片.jpg"), "REQ 3"), DownloadRequestResult::Sent);
    QCOMPARE(beginDownload(state, sink_, temp_, header(S("口算练习.xls"), "40")), HeaderResult::Started);
    QCOMPARE(beginDownload(state, sink_, temp_, header(S("运动会照片.jpg"), "42")), HeaderResult::Started);
    QCOMPARE(state.fileName, QStringLiteral("运动会照片.jpg"));
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk(photo)), ChunkResult::Completed);
    QCOMPARE(readFile(temp_ + QStringLiteral("/运动会照片.jpg")), photo);
    QCOMPARE(tempEntries(), QStringList{QStringLiteral("运动会照片.jpg")});
    QCOMPARE(sink_.texts(), (QList<QByteArray>{"REQ 2", "REQ 3", kNext, kNext, S("下载完成≌1")}));
    sink_.clear();
    QCOMPARE(beginDownload(state, sink_, temp_, header(S("口算练习.xls"), "40")), HeaderResult::Ignored);
    QVERIFY(sink_.sent.isEmpty());
    QCOMPARE(tempEntries(), QStringList{QStringLiteral("运动会照片.jpg")});
}

void TestDownload::wholeFileThatCannotTakeItsName_data()
{
    QTest::addColumn<bool>("uploadReadsIt"); // else a folder of that name
    QTest::newRow("an upload of the window reads a copy of that name") << true;
    QTest::newRow("a folder of that name") << false;
}

// The last byte is in, but what now stands under the name cannot go: a copy an upload of the
// window reads (the system would let it be replaced under the upload), or a folder. It stays as
// it is, the part goes, and the window is told (NotPlaced).
void TestDownload::wholeFileThatCannotTakeItsName()
{
    QFETCH(bool, uploadReadsIt);
    const QString path = temp_ + QStringLiteral("/a.doc");
    DownloadState state;
    UploadState upload;
    QCOMPARE(requestDownload(state, sink_, temp_, QStringLiteral("a.doc"), "REQ", uploadFileHeldOpen(upload)),
             DownloadRequestResult::Sent);
    QCOMPARE(beginDownload(state, sink_, temp_, header("a.doc", "6")), HeaderResult::Started);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("abc"), true, &upload), ChunkResult::Written);
    if (uploadReadsIt) {
        writeFile(path, "edited");
        QVERIFY(announceUpload(upload, sink_, path, "ANN"));
    } else {
        QVERIFY(QDir(temp_).mkdir(QStringLiteral("a.doc")));
    }
    sink_.clear();
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("def"), true, &upload), ChunkResult::NotPlaced);
    QCOMPARE(sink_.texts(), QList<QByteArray>{S("下载完成≌1")});
    QVERIFY(!state.active);
    QVERIFY(!state.fileHandle);
    QCOMPARE(tempEntries(), QStringList{QStringLiteral("a.doc")});
    if (uploadReadsIt)
        QCOMPARE(readFile(path), QByteArray("edited"));
    else
        QVERIFY(QFileInfo(path).isDir());
    closeUploadFile(upload);
}

// The part's name is hidden, differs from the name it stands for, and fits in a folder however
// long that name is.
void TestDownload::partNames()
{
    QCOMPARE(partFileName(QStringLiteral("作业.doc")), QStringLiteral(".~作业.doc.part"));
    QVERIFY(partFileName(QStringLiteral("a.doc")) != partFileName(QStringLiteral("b.doc")));
    const QString longName = QString(83, u'汉') + QStringLiteral(".doc"); // 253 bytes in UTF-8
    const QString part = partFileName(longName);
    QVERIFY(part.startsWith(QStringLiteral(".~")));
    QVERIFY(QFile::encodeName(part).size() <= 255);
    QVERIFY(part != partFileName(QString(83, u'字') + QStringLiteral(".doc")));
    // Such a name still downloads, into a file of its own name.
    DownloadState state;
    QCOMPARE(askedHeader(state, header(S(longName.toUtf8().constData()), "2")), HeaderResult::Started);
    QCOMPARE(receiveDownloadChunk(state, sink_, buildDownloadChunk("ok")), ChunkResult::Completed);
    QCOMPARE(readFile(temp_ + u'/' + longName), QByteArray("ok"));
}

QTEST_GUILESS_MAIN(TestDownload)
#include "test_download.moc"
