/*
 * Turns an upload announcement into an UploadPlan. A plan holds either a refusal word, or the
 * target path, the announced size, the reply to send once stored and, for a document, the record
 * to add. Fields are split on the QQCSWJ marker, and their count picks the form. An attachment
 * gets a fresh stored name, which is registered in the store already while planning.
 */
#include "docserver/uploadplan.h"

#include "wire/gbk.h"

#include <QDateTime>
#include <QFileInfo>

namespace docserver {

namespace {
using wire::gbk;

bool blank(const QByteArray &text) { return text.trimmed().isEmpty(); }

// A new name for an attachment, so that two uploads of one name never overwrite each other.
QByteArray newAttachmentName(const QByteArray &name, DataStore &store)
{
    // The stamp has one-second resolution. Within one second a taken name becomes stamp_2_name,
    // then stamp_3_name; both the store's list and the files on disk count as taken.
    const QByteArray stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    QByteArray stored = stamp + '_' + name;
    for (int n = 2; store.attachmentNames.contains(stored) || QFileInfo::exists(store.attachmentPath(stored)); ++n)
        stored = stamp + '_' + QByteArray::number(n) + '_' + name;
    // Recorded at once, so a plan made before this upload finishes already sees the name as taken.
    store.attachmentNames.append(stored);
    return stored;
}
} // namespace

UploadPlan planUpload(const QByteArray &announcement, DataStore &store)
{
    UploadPlan plan;
    QList<QByteArray> f = wire::gbkSplit(announcement, QByteArrayLiteral("QQCSWJ"));
    bool sized = false;
    // An announcement that starts with the marker splits into an empty first field. Dropping it
    // puts the size first and lines the indexes up with the three forms.
    if (f.size() > 1 && f.first().isEmpty()) {
        f.removeFirst();
        plan.size = f.first().toLongLong(&sized);
    }
    // With fewer than two fields, f.value(1) is empty and the announcement is refused.
    if (!sized || plan.size < 0 || blank(f.value(1)) || blank(f.last())) {
        plan.refusal = gbk("信息不全");
        return plan;
    }
    const QByteArray &name = f.at(1);
    const QByteArray written = gbk("传送完成");
    switch (f.size()) {
    case 7:
        if (blank(f.at(3)) || blank(f.at(4))) {
            plan.refusal = gbk("信息不全");
            return plan;
        }
        plan.path = store.documentPath(f.at(3), f.at(4), f.at(5), name);
        plan.finishedReply = written;
        // A blank third column is stored as a single space.
        plan.document = UploadedDocument{f.at(2), name, f.at(3), f.at(4), blank(f.at(5)) ? QByteArrayLiteral(" ") : f.at(5),
                                         f.at(6)};
        break;
    case 8:
        // A name with no safe component leaves the path empty, which the check at the end refuses
        // with 写文件错.
        if (safeComponent(name).isEmpty())
            break;
        {
            const QByteArray stored = newAttachmentName(name, store);
            plan.path = store.attachmentPath(stored);
            plan.finishedReply = written + gbk("≌") + name + gbk("≌") + stored;
        }
        break;
    case 9:
        // The modify form looks the record up by the file number in field 6 and overwrites that
        // record's own file.
        if (const FileRecord *record = store.findFile(f.at(6))) {
            plan.path = store.documentPath(*record);
            plan.finishedReply = written;
        } else {
            plan.refusal = gbk("文件不存在");
            return plan;
        }
        break;
    default:
        plan.refusal = gbk("信息不全");
        return plan;
    }
    if (plan.path.isEmpty())
        plan.refusal = gbk("写文件错"); // a name that would leave its folder
    return plan;
}

} // namespace docserver
