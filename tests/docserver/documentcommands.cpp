// Commands on one submitted document that both the submission and the review window send:
// the row refresh "NEWMSG", the published page "DKFB" and "CXSH", which puts a re-uploaded
// document back into review.
#include "docserver/command.h"

#include "wire/gbk.h"

namespace docserver {

namespace {
using wire::gbk;

// "NEWMSG≌number": the document's row again, its fields after the word in list order. A number
// the double does not know gets no answer, as a deleted document's does.
void refreshRow(Request &r)
{
    if (r.fields().size() != 2)
        return;
    const FileRecord *f = r.store().findFile(r.field(1));
    if (!f)
        return;
    r.reply(f->refreshReply());
}

// "DKFB≌number": "FBWZ≌address" for a published document; a document that is not published
// (or not known) has no page, and the answer carries no address.
void publishedPage(Request &r)
{
    const FileRecord *f = r.fields().size() == 2 ? r.store().findFile(r.field(1)) : nullptr;
    if (!f || f->publishState != gbk("已发布")) {
        r.reply(QByteArrayLiteral("FBWZ"));
        return;
    }
    r.reply(gbk("FBWZ≌") + publishedPageAddress(*f));
}

// "CXSH≌number≌row" from the submission window: the submitter re-uploaded a document the first
// level rejected, and it starts again at the first level. "CXSH≌number≌一级审核" from the review
// window: a first-level reviewer re-uploaded a document the second level rejected (which the
// double also marks rejected at the first level), and it goes back to the second level, passed
// at the first. No answer.
void backIntoReview(Request &r)
{
    FileRecord *f = r.fields().size() == 3 ? r.store().findFile(r.field(1)) : nullptr;
    if (!f)
        return;
    const QByteArray waiting = gbk("未审核");
    const QByteArray level = r.field(2);
    if (level == gbk("一级审核"))
        f->firstLevelStatus = gbk("已通过"); // the first level sent it on itself
    else if (level != gbk("二级审核"))
        f->firstLevelStatus = waiting;
    f->secondLevelStatus = waiting;
    f->rejectReason.clear();
}
} // namespace

QByteArray publishedPageAddress(const FileRecord &record)
{
    return QByteArrayLiteral("http://127.0.0.1/fb/") + record.fileNumber + QByteArrayLiteral(".html");
}

void addDocumentCommands(CommandTable &table)
{
    table.add(QByteArrayLiteral("NEWMSG"), refreshRow);
    table.add(QByteArrayLiteral("DKFB"), publishedPage);
    table.add(QByteArrayLiteral("CXSH"), backIntoReview);
}

} // namespace docserver
