#pragma once
// The updater's whole job, run once: wait for the client to end, install the downloaded build,
// wait, start the client again.
#include "updater/install.h"

#include <QString>

#include <functional>

namespace updater {

// Starts a program detached, without arguments; true when it started.
using ProgramStarter = std::function<bool(const QString &program)>;

// The real starter: QProcess::startDetached with the program's own folder as working folder.
bool startDetached(const QString &program);

// The waits come from wire::timing(). The client is started whatever the install gave.
InstallResult runUpdateSequence(const QString &programDir, const ProgramStarter &start);

} // namespace updater
