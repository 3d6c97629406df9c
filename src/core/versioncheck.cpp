#include "core/versioncheck.h"

#include "core/programstate.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/serverconnection.h"
#include "wire/transfer.h"

namespace core {

const QString kUpdateFileName = QStringLiteral("客户端.TMP");

QByteArray versionQueryText() { return wire::gbk("HQSJ⊙") + QByteArray(kBuildNumber); }

QString updaterProgramPath(const ProgramState &state)
{
#ifdef Q_OS_WIN
    return state.path(QStringLiteral("升级.exe"));
#else
    return state.path(QStringLiteral("升级"));
#endif
}

VersionReply serveVersionReply(ProgramState &state, wire::MessageSink &sink, const wire::FetchedArrival &arrival)
{
    if (wire::isDownloadHeader(arrival.text)) {
        // No request precedes the header and no older update is deleted first: the header
        // empties the file it opens.
        wire::beginDownload(state.updateDownload, sink, state.tempFolder(), arrival.text);
        return VersionReply::Downloading;
    }
    if (wire::isDownloadChunk(arrival.bytes)) {
        const wire::ChunkResult r = wire::receiveDownloadChunk(state.updateDownload, sink, arrival.bytes, false);
        if (r != wire::ChunkResult::Completed)
            return VersionReply::Downloading;
        // The updater installs TEMP/客户端.TMP and nothing else: a download under any other name
        // would have it install whatever older update still lies there.
        return state.updateDownload.fileName == kUpdateFileName ? VersionReply::UpdateComplete
                                                                : VersionReply::OtherFileComplete;
    }
    if (wire::isNoUpdateReply(arrival.text)) {
        sink.sendText(QByteArrayLiteral("HQYH"));
        return VersionReply::NoUpdate;
    }
    return VersionReply::NotMine;
}

void handOffToUpdater(ProgramState &state, QWidget *parent)
{
    state.prompts->message(parent, QStringLiteral("发现新版本，按确定升级程序！"));
    // Not waited for and not checked: the client ends either way.
    state.shell->startProgram(updaterProgramPath(state));
    state.endProgram();
}

} // namespace core
