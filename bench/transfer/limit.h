#pragma once
// What a transfer cannot beat: the same file work without network or framing.
#include <QString>

namespace bench {

// Reads `source` in 600000-byte pieces, takes the digest of each piece twice (once for each
// side of a transfer) and writes it to `target`. Seconds taken, or -1 when a file failed.
double runLimit(const QString &source, const QString &target);

} // namespace bench
