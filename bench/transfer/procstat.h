#pragma once
// What the system says about a process: resident memory and CPU time. Only Linux has the
// /proc files these read; elsewhere every figure is unknown (-1) and printed as "n/a".
#include <QtGlobal>

namespace bench {

// A memory field of this process's /proc/self/status in KiB: "VmRSS" (now) or "VmHWM" (the
// peak so far); -1 when unknown.
qint64 statusKib(const char *field);

// User plus system CPU seconds that process `pid` (0: this one) has used so far; -1 when
// unknown. Ticks of 10 ms on most systems: fine for transfers of a second or more.
double cpuSeconds(qint64 pid = 0);

} // namespace bench
