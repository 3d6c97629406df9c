/*
 * Writes a test file of any size in 1 MiB blocks, alternating text lines and random bytes. Both
 * come from one splitmix64 generator with a fixed seed, so every run gives the same file and the
 * same MD5. The digest is computed while writing, and fileDigest computes it again from a file
 * read back, so the two can be compared after a transfer. describeTestContent builds one text
 * block with another seed to report how well the text compresses. The vocabulary is converted to
 * GBK once, on first use.
 */
#include "testfile.h"

#include "wire/digest.h"
#include "wire/gbk.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstring>

namespace bench {

namespace {
constexpr qsizetype kBlockBytes = 1 << 20;

// splitmix64: fast, and the same bytes on every run and every system.
struct Random {
    quint64 state;
    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

const QList<QByteArray> &vocabulary()
{
    static const QList<QByteArray> words = [] {
        const char *utf8[] = {"教学", "计划", "第",   "周",     "单元",   "课时", "目标", "重点",
                              "难点", "学生", "老师", "练习",   "作业",   "复习", "考试", "成绩",
                              "语文", "数学", "英语", "科学",   "实验",   "讨论", "阅读", "写作",
                              "口算", "古诗", "课文", "生字",   "总结",   "反思", "，",   "。",
                              "：",   "、",   "（一）", "（二）", "page", "Unit", "lesson", "the",
                              "and",  "of",   "to",   "in",     "2024",   "03",   "15",   "  "};
        QList<QByteArray> w;
        for (const char *s : utf8)
            w.append(wire::gbk(s));
        return w;
    }();
    return words;
}

// Lines of words picked at random with a number now and then, like a lesson plan or a table
// exported as text.
void fillText(QByteArray &block, Random &rnd)
{
    const QList<QByteArray> &words = vocabulary();
    block.resize(0); // keeps the capacity, unlike clear()
    while (block.size() < kBlockBytes) {
        // Each line holds 6 to 23 words.
        const int count = 6 + int(rnd.next() % 18);
        for (int i = 0; i < count; ++i) {
            const quint64 r = rnd.next();
            block += words.at(qsizetype(r % quint64(words.size())));
            // The high bits of the same random value decide, about once in seven, to append a
            // number from 0 to 999 after the word.
            if ((r >> 32) % 7 == 0)
                block += QByteArray::number((r >> 40) % 1000);
        }
        block += "\r\n";
    }
    // The last line usually runs past the block size; truncating keeps every text block exactly
    // kBlockBytes long.
    block.truncate(kBlockBytes);
}

// Random bytes stand for pictures, archives and other already compressed data.
void fillRandom(QByteArray &block, Random &rnd)
{
    block.resize(kBlockBytes);
    char *p = block.data();
    // kBlockBytes is a multiple of 8, so the last 8-byte copy ends exactly at the end of the
    // block.
    for (qsizetype i = 0; i < kBlockBytes; i += 8) {
        const quint64 v = rnd.next();
        memcpy(p + i, &v, 8);
    }
}
} // namespace

bool writeTestFile(const QString &path, qint64 size, TestFile &out)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    Random rnd{20240315};
    QByteArray block;
    block.reserve(kBlockBytes + 256);
    // n counts blocks: even ones are text and odd ones are random. For a size of 2.5 MiB that
    // gives text, random, then half a text block.
    for (qint64 written = 0, n = 0; written < size; ++n) {
        if (n % 2 == 0)
            fillText(block, rnd);
        else
            fillRandom(block, rnd);
        // Only the last block can be shorter than 1 MiB, and only the bytes actually written are
        // hashed.
        const qsizetype take = qsizetype(std::min<qint64>(kBlockBytes, size - written));
        if (file.write(block.constData(), take) != take)
            return false;
        hash.addData(QByteArrayView(block.constData(), take));
        written += take;
    }
    if (!file.flush())
        return false;
    out.path = path;
    out.size = size;
    // Upper-case hex, the same form fileDigest returns, so the two compare directly.
    out.digest = hash.result().toHex().toUpper();
    return true;
}

QString describeTestContent()
{
    Random rnd{1};
    QByteArray text;
    fillText(text, rnd);
    // The percentage is compressed size over original size for one text block.
    const double percent = 100.0 * double(wire::compressBlock(text).size()) / double(text.size());
    return QStringLiteral("alternating 1 MiB blocks: half GBK text lines from a %1-word list "
                          "(zlib level 6 keeps %2%), half random bytes like pictures (incompressible)")
        .arg(vocabulary().size())
        .arg(percent, 0, 'f', 0);
}

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray buffer(kBlockBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), kBlockBytes);
        // A read error gives an empty digest rather than the digest of a partial file.
        if (got < 0)
            return {};
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), qsizetype(got)));
    }
    return hash.result().toHex().toUpper();
}

} // namespace bench
