#pragma once
// Inflating zlib streams (RFC 1950) in bounded pieces, so that what a peer sends decides how
// many bytes come out but never how much memory it takes to get them: a few hundred kilobytes
// of a stream can stand for gigabytes.
#include <QByteArray>

#include <functional>

class QIODevice;

namespace wire {

enum class InflateStatus {
    Whole,    // one complete stream, nothing after it, at most `limit` bytes out
    Broken,   // not a zlib stream, cut short, or followed by other bytes
    TooLarge, // the stream would give more than `limit` bytes; inflating stopped there
    SinkFailed, // the piece sink refused a piece
};

// Takes each inflated piece (at most kInflatePieceBytes); false stops the inflation.
using InflateSink = std::function<bool(const char *data, qsizetype size)>;

constexpr qsizetype kInflatePieceBytes = 64 * 1024;

// Inflates `block` and hands the output to `sink` piece by piece. At most limit + 1 bytes are
// ever produced (the one past the limit shows the overrun and is not handed on); a negative
// limit means no limit. `produced` receives the bytes handed to the sink.
InflateStatus inflateInPieces(const QByteArray &block, qint64 limit, const InflateSink &sink,
                              qint64 *produced = nullptr);

// The same for a stream read from `in` in pieces: memory stays flat whatever the stream holds.
InflateStatus inflateDevice(QIODevice &in, qint64 limit, const InflateSink &sink, qint64 *produced = nullptr);

} // namespace wire
