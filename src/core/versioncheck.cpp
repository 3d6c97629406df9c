#include "core/versioncheck.h"

#include "core/programstate.h"
#include "core/services.h"
#include "core/session.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "wire/gbk.h"
#include "wire/protocol.h"
#include "wire/replytable.h"
#include "wire/transfer.h"
#include "wire/transfermarkers.h"
#include "wire/updatefile.h"

namespace core {

QByteArray versionQueryText() { return wire::gbk("HQSJ⊙") + QByteArray(kBuildNumber); }

QString updaterProgramPath(const Services &services)
{
#ifdef Q_OS_WIN
    return services.path(QStringLiteral("升级.exe"));
#else
    return services.path(QStringLiteral("升级"));
#endif
}

VersionCheck::VersionCheck(AccountState &state, const Services &services, wire::MessageSink &sink,
                           std::function<void()> updateComplete)
    : state_(state)
    , services_(services)
    , sink_(sink)
    , updateComplete_(std::move(updateComplete))
{
}

void VersionCheck::addTo(wire::ReplyTable &table)
{
    table.prefix(QByteArrayLiteral("QQXZWJ"), [this](const wire::Reply &r) { takeUpdateHeader(r); })
        .prefix(wire::kBlockDelimiter, [this](const wire::Reply &r) { takeUpdateChunk(r); })
        .when(wire::isNoUpdateReply, [this](const wire::Reply &r) { takeNoUpdate(r); });
}

void VersionCheck::takeUpdateHeader(const wire::Reply &reply)
{
    // The updater installs TEMP/客户端.TMP and nothing else, and the header stays awaited for
    // the whole opening: a header naming any other file would empty a file of the user's in
    // TEMP and hand the updater whatever older update still lies there. It is passed over as
    // if it never came; the update's own header is still awaited.
    const QList<QByteArray> pieces = wire::gbkSplit(reply.text(), wire::kRecordMark);
    if (pieces.size() != 3 || wire::bareFileName(wire::fromGbk(pieces.at(1))) != wire::kUpdateFileName)
        return;
    // No request precedes the header and no older update is deleted first: the header empties
    // the file it opens.
    wire::beginDownload(state_.updateDownload, sink_, services_.tempFolder(), reply.text());
}

void VersionCheck::takeUpdateChunk(const wire::Reply &reply)
{
    // Only the update file's header opens a download here, so a complete one is the update.
    if (wire::receiveDownloadChunk(state_.updateDownload, sink_, reply.bytes(), false) == wire::ChunkResult::Completed)
        updateComplete_();
}

void VersionCheck::takeNoUpdate(const wire::Reply &) { sink_.sendText(QByteArrayLiteral("HQYH")); }

void handOffToUpdater(Session &session, const Services &services, QWidget *parent)
{
    services.prompts.message(parent, QStringLiteral("发现新版本，按确定升级程序！"));
    // Not waited for and not checked: the client ends either way.
    services.shell.startProgram(updaterProgramPath(services));
    session.endProgram();
}

} // namespace core
