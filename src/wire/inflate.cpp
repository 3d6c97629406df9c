#include "wire/inflate.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

namespace wire {

namespace {

constexpr qsizetype kReadPieceBytes = 64 * 1024;

// One inflation, fed input piece by piece. Owns the zlib state for its lifetime.
class Inflater {
public:
    Inflater(qint64 limit, const InflateSink &sink)
        : limit_(limit)
        , sink_(sink)
    {
        ok_ = inflateInit(&zs_) == Z_OK;
    }
    ~Inflater()
    {
        if (ok_)
            inflateEnd(&zs_);
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Feeds one piece of input; Whole only once the stream has ended. While the stream wants
    // more input the answer is Broken, which `more` tells apart.
    InflateStatus feed(const char *data, qsizetype size, bool &more)
    {
        more = false;
        if (!ok_)
            return InflateStatus::Broken;
        if (ended_)
            return size > 0 ? InflateStatus::Broken : InflateStatus::Whole;
        zs_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        zs_.avail_in = static_cast<uInt>(size);
        for (;;) {
            // Never more room than the limit still allows, plus the one byte that shows an overrun.
            // Counted from what is left, never as limit + 1, which a limit near the top of
            // the 64-bit range would overflow.
            qsizetype room = kInflatePieceBytes;
            if (limit_ >= 0 && limit_ - produced_ < room)
                room = static_cast<qsizetype>(limit_ - produced_) + 1;
            zs_.next_out = reinterpret_cast<Bytef *>(out_.data());
            zs_.avail_out = static_cast<uInt>(room);
            const int rc = inflate(&zs_, Z_NO_FLUSH);
            const qsizetype got = room - static_cast<qsizetype>(zs_.avail_out);
            if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && got == 0))
                return InflateStatus::Broken;
            if (limit_ >= 0 && got > limit_ - produced_)
                return InflateStatus::TooLarge;
            if (got > 0) {
                if (!sink_(out_.data(), got))
                    return InflateStatus::SinkFailed;
                produced_ += got;
            }
            if (rc == Z_STREAM_END) {
                ended_ = true;
                return zs_.avail_in == 0 ? InflateStatus::Whole : InflateStatus::Broken;
            }
            if (zs_.avail_in == 0 && zs_.avail_out != 0) {
                more = true; // all input taken, output not full: the stream goes on in the next piece
                return InflateStatus::Broken;
            }
            if (rc == Z_BUF_ERROR && got == 0) {
                more = zs_.avail_in == 0;
                return InflateStatus::Broken;
            }
        }
    }

    qint64 produced() const { return produced_; }

private:
    z_stream zs_{};
    bool ok_ = false;
    bool ended_ = false;
    qint64 limit_;
    qint64 produced_ = 0;
    const InflateSink &sink_;
    std::array<char, kInflatePieceBytes> out_{};
};

} // namespace

InflateStatus inflateInPieces(const QByteArray &block, qint64 limit, const InflateSink &sink, qint64 *produced)
{
    Inflater inflater(limit, sink);
    InflateStatus status = InflateStatus::Broken;
    bool more = false;
    // zlib counts its input in 32 bits: a block is fed in pieces that fit.
    constexpr qsizetype step = qsizetype(std::numeric_limits<uInt>::max() / 2);
    qsizetype at = 0;
    do {
        const qsizetype n = std::min(step, block.size() - at);
        status = inflater.feed(block.constData() + at, n, more);
        at += n;
    } while (more && at < block.size());
    if (produced)
        *produced = inflater.produced();
    return status;
}

InflateStatus inflateDevice(QIODevice &in, qint64 limit, const InflateSink &sink, qint64 *produced)
{
    Inflater inflater(limit, sink);
    InflateStatus status = InflateStatus::Broken;
    std::array<char, kReadPieceBytes> piece{};
    bool more = true;
    bool readAny = false;
    while (more) {
        const qint64 n = in.read(piece.data(), qint64(piece.size()));
        if (n < 0 || (n == 0 && readAny)) {
            status = InflateStatus::Broken; // the stream ended before zlib's end, or a read failed
            break;
        }
        readAny = true;
        status = inflater.feed(piece.data(), qsizetype(n), more);
        if (status == InflateStatus::Whole) {
            // Nothing may follow the stream.
            char extra = 0;
            if (in.read(&extra, 1) != 0)
                status = InflateStatus::Broken;
            break;
        }
        if (n == 0)
            break;
    }
    if (produced)
        *produced = inflater.produced();
    return status;
}

} // namespace wire
