// The submission window's commands: the column tree, the submitted-files list, the existence
// check, the registration of uploaded documents and the deletion of a submitted file.
#include "docserver/command.h"

#include "wire/digest.h"
#include "wire/gbk.h"

#include <QDateTime>
#include <QFile>

namespace docserver {

namespace {
using wire::gbk;

bool blank(const QByteArray &text) { return text.trimmed().isEmpty(); }

// A missing third level travels as " "; any blank form names the same place.
bool sameThirdLevel(const QByteArray &a, const QByteArray &b) { return blank(a) ? blank(b) : a == b; }

void columnTree(Request &r)
{
    const QByteArray sep = gbk("÷");
    QByteArray payload;
    for (const ColumnEntry &c : std::as_const(r.store().columns))
        payload += gbk("⊙") + c.columnName + sep + c.levelMark + sep + c.parentName;
    r.replyList(QByteArrayLiteral("LMLB"), payload);
}

// "YJ≌user": the files that user submitted, in the order they were stored.
void submittedList(Request &r)
{
    if (r.fields().size() != 2)
        return;
    QByteArray payload;
    for (const FileRecord &f : std::as_const(r.store().files))
        if (f.submitter == r.field(1))
            payload += gbk("⊙") + f.submittedRowFields().join(gbk("∝"));
    r.replyList(QByteArrayLiteral("YJLB"), payload);
}

// "WJCZ≌c1≌c2≌c3≌name" → "WJSFCZ≌是|否≌c1≌c2≌c3≌name", the place echoed as it was asked.
void existenceCheck(Request &r)
{
    if (r.fields().size() != 5)
        return;
    bool found = false;
    for (const FileRecord &f : std::as_const(r.store().files))
        found = found
            || (f.column1 == r.field(1) && f.column2 == r.field(2) && sameThirdLevel(f.column3, r.field(3))
                && f.fileName == r.field(4));
    QList<QByteArray> reply = r.fields();
    reply[0] = found ? gbk("是") : gbk("否");
    r.reply(gbk("WJSFCZ≌") + reply.join(gbk("≌")));
}

// "DJ≌∝≌digest≌∝≌⊙∝⊙record⊙∝⊙record…": a digest that does not match the records asks for the
// registration again ("DJCF"); otherwise each record that names an upload of this user that
// arrived whole becomes a submitted file, and "DJCG" lists their item indexes.
void registration(Request &r)
{
    const QList<QByteArray> parts = wire::gbkSplit(r.text(), gbk("≌∝≌"));
    if (parts.size() != 3 || wire::digestText(parts.at(2)) != parts.at(1)) {
        r.reply(QByteArrayLiteral("DJCF"));
        return;
    }
    DataStore &s = r.store();
    QByteArray reply = QByteArrayLiteral("DJCG");
    QList<QByteArray> records = wire::gbkSplit(parts.at(2), gbk("⊙∝⊙"));
    records.removeFirst();
    for (const QByteArray &record : std::as_const(records)) {
        const QList<QByteArray> f = wire::gbkSplit(record, gbk("∝∝"));
        if (f.size() != 9)
            continue;
        qsizetype upload = -1;
        for (qsizetype i = 0; i < s.uploads.size() && upload < 0; ++i) {
            const UploadedDocument &u = s.uploads.at(i);
            if (u.itemIndex == f.at(0) && u.fileName == f.at(1) && u.column1 == f.at(2) && u.column2 == f.at(3)
                && sameThirdLevel(u.column3, f.at(4)) && u.user == f.at(5))
                upload = i;
        }
        if (upload < 0)
            continue;
        s.uploads.removeAt(upload);
        FileRecord file;
        file.fileName = f.at(1);
        file.column1 = f.at(2);
        file.column2 = f.at(3);
        file.column3 = blank(f.at(4)) ? QByteArrayLiteral(" ") : f.at(4);
        // A file stored again at the same place replaces its old record.
        s.files.removeIf([&](const FileRecord &old) { return old.serverPath() == file.serverPath(); });
        file.fileNumber = QByteArray::number(s.nextFileNumber++);
        file.submitTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        file.submitter = f.at(5);
        file.firstLevelStatus = file.secondLevelStatus = gbk("未审核");
        file.publishState = gbk("未发布");
        file.publishType = f.at(6);
        file.reviewer = f.at(7);
        file.viewPermission = f.at(8);
        s.files.append(file);
        reply += gbk("≌") + f.at(0);
    }
    r.reply(reply);
}

// "SCWJ≌fileNumber≌gridRow" → "SCCG≌gridRow" once the record and its file are gone. An approved
// or unknown file is left alone and not answered.
void deleteFile(Request &r)
{
    if (r.fields().size() != 3)
        return;
    DataStore &s = r.store();
    const FileRecord *f = s.findFile(r.field(1));
    if (!f || f->firstLevelStatus == gbk("已通过"))
        return;
    const QString path = s.documentPath(*f);
    if (!path.isEmpty())
        QFile::remove(path);
    const QByteArray number = f->fileNumber;
    s.files.removeIf([&](const FileRecord &old) { return old.fileNumber == number; });
    r.reply(gbk("SCCG≌") + r.field(2));
}
} // namespace

void addSubmissionCommands(CommandTable &table)
{
    table.add(QByteArrayLiteral("HQLM"), columnTree);
    table.add(QByteArrayLiteral("YJ"), submittedList);
    table.add(QByteArrayLiteral("WJCZ"), existenceCheck);
    table.add(QByteArrayLiteral("DJ"), registration);
    table.add(QByteArrayLiteral("SCWJ"), deleteFile);
}

} // namespace docserver
