/*
 * Turns one split record into its layout struct and back. Each constructor reads fields strictly
 * in member order through FieldReader, and each fields() lists the same members in the same order,
 * so a record rebuilt from fields() round-trips. registrationText goes the other way: it joins
 * registration records into a "DJ" command guarded by the digest of their run.
 */
#include "wire/records.h"

#include "wire/digest.h"
#include "wire/protocol.h"

namespace wire {

namespace {
// Reads the fields in order into the members; a short record leaves the rest empty.
class FieldReader {
public:
    // The reader holds a reference to the list, so it must not outlive it; here each reader lives
    // only inside one constructor.
    explicit FieldReader(const QList<QByteArray> &fields) : fields_(fields) {}
    // Past the end it returns an empty field without advancing, so a 3-field list read into 14
    // members leaves the last 11 empty.
    QByteArray next() { return i_ < fields_.size() ? fields_.at(i_++) : QByteArray(); }

private:
    const QList<QByteArray> &fields_;
    qsizetype i_ = 0;
};
} // namespace

FileRecord::FileRecord(const QList<QByteArray> &fields)
{
    FieldReader r(fields);
    // The order of this list is the wire order and must stay the same as in fields().
    for (QByteArray *m : {&fileNumber, &fileName, &submitTime, &submitter, &firstLevelStatus,
                          &firstLevelReviewer, &secondLevelStatus, &secondLevelReviewer,
                          &rejectReason, &publishState, &publishTime, &column1, &column2, &column3})
        *m = r.next();
}

QList<QByteArray> FileRecord::fields() const
{
    return {fileNumber, fileName, submitTime, submitter, firstLevelStatus, firstLevelReviewer,
            secondLevelStatus, secondLevelReviewer, rejectReason, publishState, publishTime,
            column1, column2, column3};
}

SubmittedFileRow::SubmittedFileRow(const QList<QByteArray> &fields)
{
    FieldReader r(fields);
    for (QByteArray *m : {&fileNumber, &fileName, &submitTime, &submitter, &firstLevelStatus,
                          &secondLevelStatus, &rejectReason, &publishState, &publishTime, &column1,
                          &column2, &column3})
        *m = r.next();
}

QList<QByteArray> SubmittedFileRow::fields() const
{
    return {fileNumber, fileName, submitTime, submitter, firstLevelStatus, secondLevelStatus,
            rejectReason, publishState, publishTime, column1, column2, column3};
}

UserEntry::UserEntry(const QList<QByteArray> &fields)
{
    FieldReader r(fields);
    userName = r.next();
    permissionFlags = r.next();
    userGroup = r.next();
}

bool UserEntry::isFirstLevelReviewer() const
{
    // Only the second byte counts: "01" marks a first-level reviewer, while a lone "1" or an empty
    // text does not.
    return permissionFlags.size() >= 2 && permissionFlags.at(1) == '1';
}

QByteArray UserEntry::groupEntry() const { return userName + '|' + userGroup; }

ColumnRecord::ColumnRecord(const QList<QByteArray> &fields)
{
    FieldReader r(fields);
    columnName = r.next();
    levelMark = r.next();
    parentName = r.next();
}

MessageRow::MessageRow(const QList<QByteArray> &fields)
{
    FieldReader r(fields);
    // unused is still read so that kind, content and fileAddress land on fields 4 to 6.
    for (QByteArray *m : {&sendTime, &sender, &unused, &kind, &content, &fileAddress})
        *m = r.next();
}

QList<QByteArray> MessageRow::fields() const
{
    return {sendTime, sender, unused, kind, content, fileAddress};
}

RegistrationRecord::RegistrationRecord(const QList<QByteArray> &fields)
{
    FieldReader r(fields);
    for (QByteArray *m : {&itemIndex, &fileName, &column1, &column2, &column3, &userName,
                          &publishType, &reviewer, &viewPermission})
        *m = r.next();
}

QList<QByteArray> RegistrationRecord::fields() const
{
    return {itemIndex, fileName, column1, column2, column3, userName, publishType, reviewer,
            viewPermission};
}

QByteArray RegistrationRecord::joined() const
{
    const QList<QByteArray> f = fields();
    return f.join(kRegistrationFieldSeparator);
}

QByteArray registrationText(const QList<RegistrationRecord> &records)
{
    QByteArray run;
    for (const RegistrationRecord &r : records)
        run += kRegistrationMark + r.joined();
    // The digest covers the whole run, marks included. With no records the run is empty, and only
    // "DJ", the heads and the digest remain.
    return QByteArrayLiteral("DJ") + kRegistrationHead + digestText(run) + kRegistrationHead + run;
}

} // namespace wire
