#pragma once
// What a window uses of the world around it: the boxes and dialogs, the desktop, the timings,
// and the program folder. Given to every window through its constructor; the program creates
// the real ones, tests create scripted ones (tests/support). A window never reaches for a global.
#include <QString>

namespace wire {
struct Timing;
}
namespace platform {
class Prompts;
class Shell;
}

namespace core {

struct Services {
    platform::Prompts &prompts;
    platform::Shell &shell;
    const wire::Timing &timing;
    QString programDir; // where sys1.ini, pic and TEMP live
    // Where the single-instance lock lives; empty means the user's own runtime folder. Tests
    // point it at a folder of their own so that they never meet a client the user runs.
    QString instanceGuardFolder{};

    QString path(const QString &name) const; // programDir + "/" + name
    QString tempFolder() const;              // programDir + "/TEMP"
};

} // namespace core
