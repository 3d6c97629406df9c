#pragma once
// A zlib stream of many zero bytes, built in small pieces: a megabyte of stream that inflates to
// a gigabyte, without the test ever holding the gigabyte. And the process's peak memory.
#include <QByteArray>

#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>

namespace zerobomb {

inline QByteArray zeroStream(qint64 zeros)
{
    z_stream zs{};
    deflateInit(&zs, 9);
    QByteArray in(1 << 20, '\0');
    QByteArray out;
    QByteArray buf(1 << 16, Qt::Uninitialized);
    for (qint64 left = zeros;;) {
        const qint64 n = std::min<qint64>(left, in.size());
        left -= n;
        zs.next_in = reinterpret_cast<Bytef *>(in.data());
        zs.avail_in = static_cast<uInt>(n);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buf.data());
            zs.avail_out = static_cast<uInt>(buf.size());
            rc = deflate(&zs, flush);
            out.append(buf.constData(), buf.size() - static_cast<qsizetype>(zs.avail_out));
        } while (zs.avail_out == 0);
        if (flush == Z_FINISH && rc == Z_STREAM_END)
            break;
    }
    deflateEnd(&zs);
    return out;
}

// The highest resident size the process has had, in MiB.
inline qint64 peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<qint64>(usage.ru_maxrss) / 1024; // kilobytes on Linux
}

constexpr qint64 kGiB = 1024LL * 1024 * 1024;
constexpr qint64 kMiB = 1024LL * 1024;
// Generous: the steps themselves need a few hundred kilobytes.
constexpr qint64 kAllowedGrowthMiB = 64;

} // namespace zerobomb
