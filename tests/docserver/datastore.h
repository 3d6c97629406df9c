#pragma once
// The double's data: plain structs held in memory, with the files themselves under the data
// folder. Every text is GBK bytes, as it travels on the wire.
#include <QByteArray>
#include <QList>
#include <QString>

namespace docserver {

struct User {
    QByteArray userName;
    QByteArray permissionFlags; // "100" submit, "010" first-level review, "001" second-level
    QByteArray userGroup;       // "1组" … "15组"

    // Kept salted and hashed: the double never holds or hands out a password in clear.
    void setPassword(const QByteArray &password);
    bool checkPassword(const QByteArray &password) const;

private:
    QByteArray salt_;
    QByteArray hash_;
};

struct ColumnEntry {
    QByteArray columnName;
    QByteArray levelMark; // "1", "2" or "3"
    QByteArray parentName; // empty for a first-level column
};

// One submitted file with both review levels and its publishing state.
struct FileRecord {
    QByteArray fileNumber;
    QByteArray fileName;
    QByteArray submitTime;
    QByteArray submitter;
    QByteArray firstLevelStatus;   // "未审核", "已通过" or "未通过"
    QByteArray firstLevelReviewer;
    QByteArray secondLevelStatus;
    QByteArray secondLevelReviewer;
    QByteArray rejectReason;
    QByteArray publishState;       // "已发布" or "未发布"
    QByteArray publishTime;
    QByteArray column1;
    QByteArray column2;
    QByteArray column3;            // " " when the file sits at the second level
    // Registration data that no list carries.
    QByteArray publishType;
    QByteArray reviewer;
    QByteArray viewPermission;

    QList<QByteArray> fields() const;             // the 14 fields of the review lists
    QList<QByteArray> submittedRowFields() const; // the 12 fields of the submitted-files list
    // The answer to a row refresh: the 14 fields with "NEWMSG" in the place of the number.
    QByteArray refreshReply() const;
    QByteArray serverPath() const;                // column1\column2[\column3]\fileName
};

struct MessageRow {
    QByteArray sendTime;
    QByteArray sender;
    QByteArray recipient;   // the third field; the client does not show it
    QByteArray kind;        // "消息" for a text, "文件" for an attachment
    QByteArray content;
    QByteArray fileAddress; // the stored attachment name, "无" without one

    QList<QByteArray> fields() const;
};

// A document upload that arrived and waits for its registration.
struct UploadedDocument {
    QByteArray itemIndex;
    QByteArray fileName;
    QByteArray column1;
    QByteArray column2;
    QByteArray column3;
    QByteArray user;
};

struct DataStore {
    QString dataDir;
    QByteArray reviewMode; // 8 GBK bytes: "一级审核" or "二级审核"
    QList<User> users;
    QList<ColumnEntry> columns;
    QList<FileRecord> files;
    QList<MessageRow> messages;
    QList<UploadedDocument> uploads;
    QList<QByteArray> attachmentNames; // stored names handed out
    int nextFileNumber = 1;

    // The newer client build that "HQSJ" pushes; 0 when there is none.
    int updateBuild = 0;
    QString updateFile; // the compressed program file offered as "客户端.TMP"

    User *findUser(const QByteArray &name);
    FileRecord *findFile(const QByteArray &number);
    FileRecord *findFileByServerPath(const QByteArray &serverPath);

    // Where files live. Names from the wire pass through safeComponent first.
    QString documentPath(const QByteArray &column1, const QByteArray &column2, const QByteArray &column3,
                         const QByteArray &fileName) const;
    QString documentPath(const FileRecord &record) const;
    QString attachmentPath(const QByteArray &storedName) const;
};

// A name from the wire as one path component, or the empty string when it could leave its
// folder or name none: empty or blank, ".", "..", a slash, a backslash, a drive colon or a
// zero byte. Decoded before the test, since a GBK trail byte can be 0x5C.
QString safeComponent(const QByteArray &gbkName);

} // namespace docserver
