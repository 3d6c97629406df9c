/*
 * Fills a DataStore with the demo records and writes each document and attachment file they refer
 * to, skipping files that already exist so that a reused data folder keeps its content. Documents
 * are numbered from 1 in the order of kFiles, and nextFileNumber is left one past the last. Users,
 * columns, files, attachment names and messages are assigned anew and pending uploads are cleared.
 * Seeding twice therefore gives the same records, though each password gets a fresh salt.
 */
#include "docserver/demodata.h"

#include "wire/gbk.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace docserver {

namespace {
using wire::gbk;

// The permission flags are plain digits and are stored as given, not GBK-encoded. Every user gets
// the same password through setPassword, so each gets a new random salt.
User user(const char *name, const char *flags, const char *group)
{
    User u;
    u.userName = gbk(name);
    u.permissionFlags = flags;
    u.userGroup = gbk(group);
    u.setPassword(QByteArrayLiteral("123456"));
    return u;
}

ColumnEntry column(const char *name, const char *level, const char *parent)
{
    return {gbk(name), QByteArray(level), gbk(parent)};
}

// One row of text for a FileRecord; the fields follow the record's order, and type becomes
// publishType.
struct FileSeed {
    const char *name, *time, *submitter, *first, *firstReviewer, *second, *secondReviewer, *reason, *publish,
        *publishTime, *c1, *c2, *c3, *type;
};

// Every review and publishing state once.
const FileSeed kFiles[] = {
    {"古诗教案.pdf", "2024-03-01 08:30:00", "张老师", "未审核", "", "未审核", "", "", "未发布", "",
     "教学资源", "语文", "一年级", ".pdf"},
    {"口算练习.xls", "2024-03-02 09:10:00", "张老师", "已通过", "李主任", "未审核", "", "", "未发布", "",
     "教学资源", "数学", "一年级", ".xls"},
    {"运动会照片.jpg", "2024-03-03 14:05:00", "赵老师", "未通过", "李主任", "未审核", "", "图片不清晰", "未发布",
     "", "学校新闻", "校园动态", " ", ".jpg"},
    {"开学通知.pdf", "2024-02-25 16:40:00", "admin", "已通过", "李主任", "已通过", "王校长", "", "已发布",
     "2024-02-26 10:00:00", "学校新闻", "通知公告", " ", ".pdf"},
    {"公开课实录.flv", "2024-03-04 10:20:00", "赵老师", "已通过", "李主任", "未通过", "王校长", "视频太长",
     "未发布", "", "教研活动", "公开课", "听课记录", ".flv"},
    {"期中复习资料.pdf", "2024-03-05 11:00:00", "刘老师", "已通过", "李主任", "已通过", "王校长", "", "未发布",
     "", "教学资源", "语文", "二年级", ".pdf"},
    {"教学计划汇编.pdf", "2024-03-06 15:30:00", "张老师", "未审核", "", "未审核", "", "", "未发布", "",
     "教学资源", "数学", " ", ".pdf"},
};

QByteArray demoContent(const FileRecord &f)
{
    const QByteArray line = gbk("演示文件：") + f.fileName + gbk("，提交人：") + f.submitter + "\r\n";
    // Only file 7 gets large content; every other file holds one line naming the file and its
    // submitter.
    if (f.fileNumber != "7")
        return line;
    // Large enough for three chunks; varied so that it does not compress to nothing.
    QByteArray big;
    big.reserve(1300000);
    // Each line adds a running number and a value computed from it, so no two lines are alike. The
    // loop stops once 1300000 bytes are reached, and truncate trims the overshoot. That gives
    // pieces of 600000, 600000 and 100000 bytes.
    for (int i = 0; big.size() < 1300000; ++i)
        big += line + gbk("第") + QByteArray::number(i) + gbk("周教学计划 ") + QByteArray::number(i * 7919 % 104729)
            + "\r\n";
    big.truncate(1300000);
    return big;
}
} // namespace

bool writeDataFile(const QString &path, const QByteArray &content)
{
    // An empty path, as documentPath returns for a rejected name, fails here before any folder is
    // made.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only on commit. After a short write
    // commit is never called, so no partial file is left behind.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

void seedDemoData(DataStore &store)
{
    store.reviewMode = gbk("二级审核");
    store.users = {user("admin", "111", "1组"),  user("张老师", "100", "1组"), user("李主任", "010", "3组"),
                   user("王校长", "001", "3组"), user("赵老师", "110", "2组"), user("刘老师", "100", "3组")};
    store.columns = {column("教学资源", "1", ""),   column("语文", "2", "教学资源"), column("数学", "2", "教学资源"),
                     column("一年级", "3", "语文"), column("二年级", "3", "语文"),   column("一年级", "3", "数学"),
                     column("学校新闻", "1", ""),   column("校园动态", "2", "学校新闻"),
                     column("通知公告", "2", "学校新闻"), column("教研活动", "1", ""),
                     column("公开课", "2", "教研活动"), column("听课记录", "3", "公开课")};
    // Names in all three levels that use the whole GBK range: lead bytes 0x81 to 0xF7, trail bytes
    // 0x40, 0x5C (a backslash), 0x7C (a bar), 0x7E, 0x80 and 0xFE, and a trail byte 0xA1 before
    // the lead byte of the next character, which a search that does not step over whole
    // characters would take for "≌", "÷", "⊙" or "∝".
    store.columns += {column("丂啊罩園地", "1", ""), column("億乗啊侣", "2", "丂啊罩園地"),
                      column("齄啊压亊", "3", "億乗啊侣"), column("啊亓亐〓", "3", "億乗啊侣")};

    store.files.clear();
    int number = 1;
    for (const FileSeed &s : kFiles) {
        FileRecord f;
        f.fileNumber = QByteArray::number(number++);
        f.fileName = gbk(s.name);
        f.submitTime = s.time;
        f.submitter = gbk(s.submitter);
        f.firstLevelStatus = gbk(s.first);
        f.firstLevelReviewer = gbk(s.firstReviewer);
        f.secondLevelStatus = gbk(s.second);
        f.secondLevelReviewer = gbk(s.secondReviewer);
        f.rejectReason = gbk(s.reason);
        f.publishState = gbk(s.publish);
        f.publishTime = s.publishTime;
        f.column1 = gbk(s.c1);
        f.column2 = gbk(s.c2);
        f.column3 = gbk(s.c3);
        f.publishType = s.type;
        f.reviewer = gbk("李主任");
        f.viewPermission = gbk("公开");
        // The path depends on the record's columns and name, so it is taken after they are set. An
        // existing file is kept, and a failed write is ignored.
        const QString path = store.documentPath(f);
        if (!QFileInfo::exists(path))
            writeDataFile(path, demoContent(f));
        store.files.append(f);
    }
    store.nextFileNumber = number;

    // A stored attachment name is a timestamp prefix plus the shown name. Messages refer to it in
    // fileAddress, and downloads find the file through attachmentPath.
    const QByteArray plan = QByteArrayLiteral("20240305112000_") + gbk("课件模板.txt");
    const QByteArray rules = QByteArrayLiteral("20240307090000_") + gbk("考勤制度.txt");
    store.attachmentNames = {plan, rules};
    for (const QByteArray &name : std::as_const(store.attachmentNames))
        if (!QFileInfo::exists(store.attachmentPath(name)))
            writeDataFile(store.attachmentPath(name), gbk("演示附件：") + name + "\r\n");
    const QByteArray none = gbk("无");
    store.messages = {
        {"2024-03-05 10:00:00", gbk("admin"), gbk("张老师"), gbk("消息"), gbk("请本周五前提交教案。"), none},
        {"2024-03-05 11:20:00", gbk("李主任"), gbk("张老师"), gbk("文件"), gbk("课件模板.txt"), plan},
        {"2024-03-06 08:45:00", gbk("王校长"), gbk("admin"), gbk("消息"), gbk("下周一召开教研会。"), none},
        {"2024-03-07 09:00:00", gbk("admin"), gbk("李主任"), gbk("文件"), gbk("考勤制度.txt"), rules},
    };
    store.uploads.clear();
}

} // namespace docserver
