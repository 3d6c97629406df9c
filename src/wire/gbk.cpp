/*
 * Converts between QString and GBK bytes through one shared codec, and finds separators in GBK
 * text without matching across character boundaries. gbkSplit builds on gbkIndexOf, while
 * byteSplit makes the same cut with plain byte search for binary data.
 */
#include "wire/gbk.h"

#include <QTextCodec>

#include <cstring>
#include <limits>

namespace wire {

namespace {
QTextCodec *codec()
{
    // The codec is looked up once, on first use, and shared by the converting functions.
    static QTextCodec *const c = QTextCodec::codecForName("GBK");
    return c;
}

bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
} // namespace

QByteArray toGbk(const QString &text) { return codec()->fromUnicode(text); }

QString fromGbk(const QByteArray &bytes) { return codec()->toUnicode(cutAtZero(bytes)); }

bool fitsGbk(const QString &text)
{
    // The codec counts in int; a text longer than that is no typed text.
    if (text.size() > std::numeric_limits<int>::max())
        return false;
    QTextCodec::ConverterState state;
    const QByteArray bytes = codec()->fromUnicode(text.constData(), static_cast<int>(text.size()), &state);
    // The round trip also fails a text whose bytes decode to something else even when no invalid
    // character was counted.
    return state.invalidChars == 0 && codec()->toUnicode(bytes) == text;
}

QByteArray cutAtZero(const QByteArray &bytes)
{
    const qsizetype z = bytes.indexOf('\0');
    return z < 0 ? bytes : bytes.left(z);
}

qsizetype gbkIndexOf(const QByteArray &text, const QByteArray &needle, qsizetype from)
{
    if (needle.isEmpty())
        return -1;
    const qsizetype n = text.size();
    const qsizetype m = needle.size();
    const char *t = text.constData();
    qsizetype i = from < 0 ? 0 : from;
    while (i + m <= n) {
        if (memcmp(t + i, needle.constData(), size_t(m)) == 0)
            return i;
        // A lead byte in 0x81..0xFE starts a two-byte character, so its trail byte is skipped: in
        // "\x81A" a needle "A" at index 1 is never matched.
        i += isLeadByte(static_cast<unsigned char>(t[i])) ? 2 : 1;
    }
    return -1;
}

QList<QByteArray> gbkSplit(const QByteArray &text, const QByteArray &sep)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    qsizetype pos;
    while ((pos = gbkIndexOf(text, sep, start)) >= 0) {
        out.append(text.mid(start, pos - start));
        // Moving start past the whole separator keeps it out of both fields; a separator at the
        // very end leaves a final empty field.
        start = pos + sep.size();
    }
    out.append(text.mid(start));
    return out;
}

QList<QByteArray> byteSplit(const QByteArray &bytes, const QByteArray &sep)
{
    // An empty separator is found everywhere without moving on: the text stays one field, as
    // gbkSplit keeps it.
    if (sep.isEmpty())
        return {bytes};
    QList<QByteArray> out;
    qsizetype start = 0;
    qsizetype pos;
    while ((pos = bytes.indexOf(sep, start)) >= 0) {
        out.append(bytes.mid(start, pos - start));
        start = pos + sep.size();
    }
    out.append(bytes.mid(start));
    return out;
}

bool hasPrefix(const QByteArray &text, const QByteArray &prefix) { return text.startsWith(prefix); }

QByteArray gbk(const char *utf8) { return toGbk(QString::fromUtf8(utf8)); }

} // namespace wire
