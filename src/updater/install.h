#pragma once
// Turning the downloaded update into the installed client. Used by the updater's sequence;
// a pure file operation so that tests can run it on a temporary program folder.
#include <QString>

#include <functional>

namespace updater {

// The installed client beside the updater: "客户端", with ".exe" on Windows.
QString clientProgramPath(const QString &programDir);
// Where the client leaves the downloaded build: TEMP/客户端.TMP.
QString updateFilePath(const QString &programDir);

enum class InstallResult {
    Installed, // the client now holds the decompressed update
    NoUpdate,  // missing, unreadable or undecodable update: the client was not touched
    Failed,    // the new build could not be written or put in place: the old client stays
};

// The points the swap passes, in order. Tests stop the swap at each of them.
enum class SwapPoint {
    Writing,  // part of the new build is in the work file beside the client
    Written,  // the whole new build is in the work file, not yet forced to disk
    Synced,   // the work file is on disk with the client's rights; next, it takes the client's name
    Replaced, // the new build stands at the client's name
};

// Told each point as it is reached; false makes the swap stop there as when its next file
// operation fails. Replaced is past the last one. The updater passes none.
using SwapObserver = std::function<bool(SwapPoint)>;

// Inflates the update and, when that gives a non-empty build, replaces the client with it. The
// update is inflated piece by piece straight into a work file beside the client, so memory stays
// flat whatever the update holds; the work file is forced to disk and then, after replaceWaitMs,
// renamed over the client in one step. At every instant the client's name holds a whole client,
// the old one or the new one. A work file or a moved-aside client left by an interrupted run is
// cleared, or put back where the client is missing, first, whether or not an update waits.
// The update file stays.
InstallResult installUpdate(const QString &programDir, int replaceWaitMs, const SwapObserver &observer = {});

} // namespace updater
