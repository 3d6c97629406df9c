/*
 * Holds the double's in-memory records and turns them into wire rows and disk paths. Passwords are
 * kept as a random 16-byte salt and a SHA-256 of salt plus password. Lookups scan their list in
 * order and return a pointer into that list, which stays valid only until the list changes. Every
 * disk path is assembled from components that safeComponent accepted; one rejected component makes
 * the whole path empty.
 */
#include "docserver/datastore.h"

#include "wire/gbk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>

namespace docserver {

namespace {
QByteArray saltedHash(const QByteArray &salt, const QByteArray &password)
{
    return QCryptographicHash::hash(salt + password, QCryptographicHash::Sha256);
}

bool isBlank(const QByteArray &text) { return text.trimmed().isEmpty(); }
} // namespace

void User::setPassword(const QByteArray &password)
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    salt_ = QByteArray(reinterpret_cast<const char *>(words), sizeof words);
    hash_ = saltedHash(salt_, password);
}

bool User::checkPassword(const QByteArray &password) const
{
    // A user whose password was never set has an empty hash and never passes, not even with an
    // empty password.
    return !hash_.isEmpty() && saltedHash(salt_, password) == hash_;
}

QList<QByteArray> FileRecord::fields() const
{
    return {fileNumber,        fileName,           submitTime,   submitter,    firstLevelStatus,
            firstLevelReviewer, secondLevelStatus, secondLevelReviewer, rejectReason, publishState,
            publishTime,       column1,            column2,      column3};
}

QByteArray FileRecord::refreshReply() const
{
    QList<QByteArray> row = fields();
    // Only the first field is replaced, so the reply keeps all 14 fields joined by "≌", with
    // NEWMSG in front and no file number.
    row[0] = QByteArrayLiteral("NEWMSG");
    return row.join(wire::toGbk(QStringLiteral("≌")));
}

QList<QByteArray> FileRecord::submittedRowFields() const
{
    return {fileNumber,   fileName,     submitTime,  submitter, firstLevelStatus, secondLevelStatus,
            rejectReason, publishState, publishTime, column1,   column2,          column3};
}

QByteArray FileRecord::serverPath() const
{
    QByteArray p = column1 + '\\' + column2 + '\\';
    // A single space in column3 marks a second-level file, and that level is left out. Columns A,
    // B and " " with file f.pdf give A\B\f.pdf; with C as column3 they give A\B\C\f.pdf.
    if (column3 != " ")
        p += column3 + '\\';
    return p + fileName;
}

QList<QByteArray> MessageRow::fields() const
{
    return {sendTime, sender, recipient, kind, content, fileAddress};
}

User *DataStore::findUser(const QByteArray &name)
{
    for (User &u : users)
        if (u.userName == name)
            return &u;
    return nullptr;
}

FileRecord *DataStore::findFile(const QByteArray &number)
{
    for (FileRecord &f : files)
        if (f.fileNumber == number)
            return &f;
    return nullptr;
}

FileRecord *DataStore::findFileByServerPath(const QByteArray &serverPath)
{
    for (FileRecord &f : files)
        if (f.serverPath() == serverPath)
            return &f;
    return nullptr;
}

QString DataStore::documentPath(const QByteArray &column1, const QByteArray &column2, const QByteArray &column3,
                                const QByteArray &fileName) const
{
    QStringList parts{safeComponent(column1), safeComponent(column2)};
    // Any blank column3 drops the third level here, not just the single space that serverPath
    // tests for.
    if (!isBlank(column3))
        parts.append(safeComponent(column3));
    parts.append(safeComponent(fileName));
    // One rejected component yields an empty path, so callers get nothing rather than a partial
    // path.
    for (const QString &p : std::as_const(parts))
        if (p.isEmpty())
            return {};
    return dataDir + QStringLiteral("/files/") + parts.join(QLatin1Char('/'));
}

QString DataStore::documentPath(const FileRecord &record) const
{
    return documentPath(record.column1, record.column2, record.column3, record.fileName);
}

QString DataStore::attachmentPath(const QByteArray &storedName) const
{
    const QString name = safeComponent(storedName);
    return name.isEmpty() ? QString() : dataDir + QStringLiteral("/attachments/") + name;
}

QString safeComponent(const QByteArray &gbkName)
{
    if (gbkName.contains('\0') || isBlank(gbkName))
        return {};
    const QString name = wire::fromGbk(gbkName);
    if (name == QStringLiteral(".") || name == QStringLiteral("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return {};
    return name;
}

} // namespace docserver
