/*
 * Wraps MD5 and zlib for whole blocks held in memory: digestText hashes bytes to upper-case hex,
 * decompressBlock inflates one stream into a growing buffer, and compressBlock deflates a block
 * into a buffer sized by compressBound.
 */
#include "wire/digest.h"

#include <QCryptographicHash>

#include <zlib.h>

namespace wire {

QByteArray digestText(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper();
}

QByteArray decompressBlock(const QByteArray &block)
{
    if (block.isEmpty())
        return {};
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return {};
    QByteArray out;
    char buf[64 * 1024];
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.constData()));
    zs.avail_in = uInt(block.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buf, qsizetype(sizeof buf - zs.avail_out));
        // Input used up while buf still has room means the stream needs more than the block holds;
        // this ends the loop as a failure.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            rc = Z_BUF_ERROR; // input ended before the stream did
    }
    const bool whole = rc == Z_STREAM_END && zs.avail_in == 0;
    inflateEnd(&zs);
    return whole ? out : QByteArray();
}

QByteArray compressBlock(const QByteArray &data, int level)
{
    // compressBound gives the worst-case size, so compress2 cannot run out of room; cap then
    // shrinks to the bytes written.
    uLongf cap = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(cap), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &cap,
                  reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), level)
        != Z_OK)
        return {};
    out.resize(qsizetype(cap));
    return out;
}

} // namespace wire
