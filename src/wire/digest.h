#pragma once
#include <QByteArray>

namespace wire {

// MD5 of the bytes as 32 upper-case hex digits, as the server writes its digests.
QByteArray digestText(const QByteArray &bytes);

// Inflates one zlib stream (RFC 1950) whole. Streams, so no output size is guessed.
// Any error, a truncated stream or trailing garbage gives the empty block.
QByteArray decompressBlock(const QByteArray &block);

// The inverse: one zlib stream of the whole block. The server compresses this way.
QByteArray compressBlock(const QByteArray &data, int level = 6);

} // namespace wire
