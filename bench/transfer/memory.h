#pragma once
// This process's resident memory as the system reports it.
#include <QtGlobal>

namespace bench {

// A field of /proc/self/status in KiB ("VmRSS": now, "VmHWM": the peak so far); -1 where the
// system has no such file.
qint64 statusKib(const char *field);

} // namespace bench
