#pragma once
// GBK text helpers. Everything on the wire and in the INI files is GBK; widgets hold QString.
#include <QByteArray>
#include <QList>
#include <QString>

namespace wire {

QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);

// True when GBK holds every character of the text, so that the bytes sent decode to exactly what
// was typed. The codec writes "?" for what it cannot hold, which would make two different
// passwords the same bytes.
bool fitsGbk(const QString &text);

// A GBK byte string ends at its first zero byte.
QByteArray cutAtZero(const QByteArray &bytes);

// Position of needle in text at or after `from`, stepping over whole GBK characters so that a
// trail byte and the next lead byte never make a false match. `from` must lie on a character
// boundary (0, or a position this function returned plus the needle's length). -1 when absent.
qsizetype gbkIndexOf(const QByteArray &text, const QByteArray &needle, qsizetype from = 0);

// Splits at every occurrence of sep (character-stepping), keeping empty members:
// "" gives one empty member, a leading/trailing/doubled separator gives empty members; an
// empty separator gives the whole text as one member.
QList<QByteArray> gbkSplit(const QByteArray &text, const QByteArray &sep);

// The same split, byte for byte, for binary frames whose content is not GBK.
QList<QByteArray> byteSplit(const QByteArray &bytes, const QByteArray &sep);

// First n bytes equal to prefix (byte-wise, case-sensitive).
bool hasPrefix(const QByteArray &text, const QByteArray &prefix);

// GBK literal from UTF-8 source text, for the protocol's fixed words.
QByteArray gbk(const char *utf8);

} // namespace wire
