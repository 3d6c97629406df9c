/*
 * Compresses a whole file into one zlib stream, the form in which the update is offered. The
 * source is read and deflated in 64 KiB pieces. The output goes through a QSaveFile, so the target
 * appears only when commit succeeds, and then whole.
 */
#include "docserver/updatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zlib.h>

namespace docserver {

bool compressFile(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(to).absolutePath()))
        return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    z_stream zs{};
    if (deflateInit(&zs, 6) != Z_OK)
        return false;
    bool ok = true;
    int flush = Z_NO_FLUSH;
    char outBuf[1 << 16];
    while (ok && flush != Z_FINISH) {
        const QByteArray piece = in.read(1 << 16);
        if (in.error() != QFileDevice::NoError) {
            ok = false;
            break;
        }
        // The piece that reaches the end is deflated with Z_FINISH, which also ends the outer
        // loop. An empty source gives one empty piece with atEnd true, so it still yields a
        // complete, empty zlib stream.
        flush = in.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.constData()));
        zs.avail_in = uInt(piece.size());
        // Output is drained buffer by buffer until deflate leaves room free, which means nothing
        // is pending for this input.
        do {
            zs.next_out = reinterpret_cast<Bytef *>(outBuf);
            zs.avail_out = sizeof outBuf;
            if (deflate(&zs, flush) == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            const qint64 have = qint64(sizeof outBuf) - zs.avail_out;
            ok = out.write(outBuf, have) == have;
        } while (ok && zs.avail_out == 0);
    }
    deflateEnd(&zs);
    // On any earlier return the QSaveFile is never committed, so its temporary file is discarded
    // and an older target stays.
    return ok && out.commit();
}

} // namespace docserver
