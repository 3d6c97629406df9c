#include "wire/transfer.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/transfermarkers.h"

#include <algorithm>

namespace wire {

int transferPercent(qint64 part, qint64 whole)
{
    // A bar cannot show more than the whole: a transfer past its size stays at 100.
    if (whole <= 0 || part <= 0)
        return 0;
    if (part >= whole)
        return 100;
    if (whole <= kMaxTransferBytes)
        return int(part * 100 / whole); // part < whole: the product fits
    // A whole beyond the bound (only a local file could be one): dividing by its hundredth is
    // off by far less than one percent.
    return int(std::min<qint64>(part / (whole / 100), 99));
}

bool isDownloadHeader(const QByteArray &text) { return hasPrefix(text, QByteArrayLiteral("QQXZWJ")); }

bool isDownloadChunk(const QByteArray &bytes) { return hasPrefix(bytes, kBlockDelimiter); }

QByteArray buildDownloadChunk(const QByteArray &data, int level)
{
    QByteArray head = kBlockDelimiter + compressBlock(data, level) + kBlockDelimiter;
    return head + kDigestSeparator + digestText(head);
}

QByteArray uploadAnnouncement(const QList<QByteArray> &fields)
{
    QByteArray out;
    for (const QByteArray &f : fields)
        out += kAnnouncementMarker + f;
    return out;
}

} // namespace wire
