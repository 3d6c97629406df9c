#pragma once
// The updater's whole job, run once: wait for the client to end, install the downloaded build,
// wait, start the client again.
#include "updater/install.h"
#include "wire/timing.h"

#include <QString>

#include <functional>

namespace updater {

// Starts a program detached, without arguments; true when it started.
using ProgramStarter = std::function<bool(const QString &program)>;

// The real starter: QProcess::startDetached with the program's own folder as working folder.
bool startDetached(const QString &program);

// The waits come from timing (the programs pass wire::Timing{}). The client is started
// whatever the install gave, an install that threw included.
InstallResult runUpdateSequence(const QString &programDir, const ProgramStarter &start,
                                const wire::Timing &timing);

} // namespace updater
