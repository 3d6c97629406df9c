#pragma once
// Turning the downloaded update into the installed client. Used by the updater's sequence;
// a pure file operation so that tests can run it on a temporary program folder.
#include <QString>

namespace updater {

// The installed client beside the updater: "客户端", with ".exe" on Windows.
QString clientProgramPath(const QString &programDir);
// Where the client leaves the downloaded build: TEMP/客户端.TMP.
QString updateFilePath(const QString &programDir);

enum class InstallResult {
    Installed, // the client now holds the decompressed update
    NoUpdate,  // missing, unreadable or undecodable update: nothing was touched
    Failed,    // the new build could not be written or put in place: the old client stays
};

// Inflates the update and, when that gives a non-empty build, replaces the client with it. The
// update is inflated piece by piece straight into a new file beside the client, so memory stays
// flat whatever the update holds, and swapped in only once it is whole (after replaceWaitMs),
// so that neither a failed write nor a broken update ever leaves the folder without a client.
// The update file stays.
InstallResult installUpdate(const QString &programDir, int replaceWaitMs);

} // namespace updater
