/*
 * Times the file work alone: the source is read in upload-sized pieces, each piece is digested
 * twice and written to the target; returns seconds, or -1 on any failure.
 */
#include "limit.h"

#include "wire/digest.h"
#include "wire/transfer.h"

#include <QElapsedTimer>
#include <QFile>

namespace bench {

double runLimit(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out(target);
    // Both files are opened before the clock starts, so opening is not timed.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QElapsedTimer clock;
    clock.start();
    // One uninitialised buffer is reused for every piece, since each read overwrites it.
    QByteArray piece(qsizetype(wire::kUploadChunkBytes), Qt::Uninitialized);
    qsizetype digests = 0; // used, so that the digests cannot be optimised away
    for (;;) {
        const qint64 got = in.read(piece.data(), wire::kUploadChunkBytes);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        // Wraps the buffer without copying it.
        const QByteArray data = QByteArray::fromRawData(piece.constData(), qsizetype(got));
        digests += wire::digestText(data).size() + wire::digestText(data).size();
        if (out.write(data) != got)
            return -1;
    }
    // Flushing is timed, so writes still held in QFile's buffer count.
    if (!out.flush() || digests < 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace bench
