#pragma once
// The hand-off between the client and the updater: the client downloads the new build into
// TEMP under this name, and the updater installs that file and no other.
#include <QString>

namespace wire {

inline const QString kUpdateFileName = QStringLiteral("客户端.TMP");

} // namespace wire
