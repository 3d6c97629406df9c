#pragma once
// The record layouts that lists and replies carry. Each takes the fields of one split record
// in order; fields the record lacks stay empty and further fields are ignored, so a window
// checks the field count (lists.h) before it builds one.
#include <QByteArray>
#include <QList>

namespace wire {

// One submitted file as the review list ("SHLBCG") delivers it; review grid columns 0 to 13.
struct FileRecord {
    static constexpr int kFields = 14;
    QByteArray fileNumber, fileName, submitTime, submitter, firstLevelStatus, firstLevelReviewer,
        secondLevelStatus, secondLevelReviewer, rejectReason, publishState, publishTime, column1,
        column2, column3;

    FileRecord() = default;
    explicit FileRecord(const QList<QByteArray> &fields);
    QList<QByteArray> fields() const;
};

// A FileRecord without the two reviewer fields, as the submitted-files list ("YJLB") delivers
// it; submitted-files grid columns 0 to 11.
struct SubmittedFileRow {
    static constexpr int kFields = 12;
    QByteArray fileNumber, fileName, submitTime, submitter, firstLevelStatus, secondLevelStatus,
        rejectReason, publishState, publishTime, column1, column2, column3;

    SubmittedFileRow() = default;
    explicit SubmittedFileRow(const QList<QByteArray> &fields);
    QList<QByteArray> fields() const;
};

// One user of the user list ("YHLB").
struct UserEntry {
    static constexpr int kFields = 3;
    QByteArray userName, permissionFlags, userGroup;

    UserEntry() = default;
    explicit UserEntry(const QList<QByteArray> &fields);
    // The second permission character is "1".
    bool isFirstLevelReviewer() const;
    // name + "|" + group, as the recipients' list keeps it.
    QByteArray groupEntry() const;
};

// One column of the column tree ("LMLB"). Named apart from the program-wide table's entry,
// which holds widget texts.
struct ColumnRecord {
    static constexpr int kFields = 3;
    QByteArray columnName, levelMark, parentName; // levelMark "1": a first-level column

    ColumnRecord() = default;
    explicit ColumnRecord(const QList<QByteArray> &fields);
};

// One message of the message list ("HQXX").
struct MessageRow {
    static constexpr int kFields = 6;
    QByteArray sendTime, sender, unused, kind, content, fileAddress; // kind "消息": text only

    MessageRow() = default;
    explicit MessageRow(const QList<QByteArray> &fields);
    QList<QByteArray> fields() const;
};

// One file of a registration ("DJ"), its fields joined by "∝∝".
struct RegistrationRecord {
    static constexpr int kFields = 9;
    QByteArray itemIndex, fileName, column1, column2, column3, userName, publishType, reviewer,
        viewPermission;

    RegistrationRecord() = default;
    explicit RegistrationRecord(const QList<QByteArray> &fields);
    QList<QByteArray> fields() const;
    QByteArray joined() const;
};

// "DJ≌∝≌" + digest of the record run + "≌∝≌" + the run, each record introduced by "⊙∝⊙".
QByteArray registrationText(const QList<RegistrationRecord> &records);

} // namespace wire
