// "请求下载": a submitted document (by its number, else by its server path) or an attachment.
#include "docserver/command.h"

#include "wire/gbk.h"

namespace docserver {

namespace {
void requestDownload(Request &r)
{
    // Documents: "请求下载≌path≌提交者 or level≌number≌user"; attachments: "请求下载≌1≌2≌name≌user".
    // Names from the wire select a stored file; they are never joined into a path unchecked.
    if (r.fields().size() != 5)
        return;
    DataStore &s = r.store();
    if (r.field(1) == "1" && r.field(2) == "2") {
        r.startDownload(s.attachmentPath(r.field(3)), r.field(3));
        return;
    }
    const FileRecord *f = s.findFile(r.field(3));
    if (!f)
        f = s.findFileByServerPath(r.field(1));
    if (f)
        r.startDownload(s.documentPath(*f), f->fileName);
}
} // namespace

void addDownloadCommands(CommandTable &table) { table.add(wire::gbk("请求下载"), requestDownload); }

} // namespace docserver
