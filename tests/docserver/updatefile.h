#pragma once
#include <QString>

namespace docserver {

// Writes `to` as one zlib stream of the whole file `from`, the form in which the update is
// offered; read and deflated piece by piece. False when either file fails.
bool compressFile(const QString &from, const QString &to);

} // namespace docserver
