/*
 * Builds command texts and reads replies. A command is its word followed by "≌"-joined fields, and
 * a reply is split at "≌" into 1-based fields. Typed text is screened for the separators of its
 * level before it may go into a command or a record.
 */
#include "wire/protocol.h"

#include "wire/gbk.h"
#include "wire/transfermarkers.h"

namespace wire {

QByteArray commandText(const QByteArray &word, const QList<QByteArray> &fields)
{
    // There is no trailing separator: commandText("NEWMSG", {"7"}) gives "NEWMSG≌7", and an empty
    // field still adds its "≌".
    QByteArray out = word;
    for (const QByteArray &f : fields)
        out += kFieldSeparator + f;
    return out;
}

QByteArray forbiddenSeparatorIn(const QByteArray &gbkText, FieldLevel level)
{
    if (level == FieldLevel::Command)
        return gbkIndexOf(gbkText, kFieldSeparator) >= 0 ? kFieldSeparator : QByteArray();
    // The composite separators are made of the single ones, but listing them keeps the rule
    // readable against the table of separators.
    for (const QByteArray *sep : {&kFieldSeparator, &kRecordMark, &kRecordFieldSeparator,
                                  &kColumnFieldSeparator, &kRegistrationHead, &kRegistrationMark,
                                  &kRegistrationFieldSeparator, &kAnnouncementMarker}) {
        // The first separator in list order is returned, not the earliest one in the text.
        if (gbkIndexOf(gbkText, *sep) >= 0)
            return *sep;
    }
    return {};
}

bool carriesForbiddenSeparator(const QByteArray &gbkText, FieldLevel level)
{
    return !forbiddenSeparatorIn(gbkText, level).isEmpty();
}

bool carriesForbiddenSeparator(const QString &text, FieldLevel level)
{
    return carriesForbiddenSeparator(toGbk(text), level);
}

QList<QByteArray> splitReply(const QByteArray &text) { return gbkSplit(text, kFieldSeparator); }

QByteArray replyField(const QList<QByteArray> &fields, int n)
{
    // n is 1-based, so 0, negative values and anything past the end give an empty field.
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QByteArray();
}

bool wordIs(const QList<QByteArray> &fields, const QByteArray &word)
{
    return !fields.isEmpty() && fields.first() == word;
}

bool isUserListReply(const QList<QByteArray> &fields)
{
    return !fields.isEmpty() && hasPrefix(fields.first(), QByteArrayLiteral("YHLB"));
}

QByteArray userListReviewMode(const QList<QByteArray> &fields)
{
    // These are the up to 8 bytes after the 4-byte "YHLB"; a shorter field 1 gives a shorter or
    // empty text.
    return replyField(fields, 1).mid(4, 8);
}

bool isNoUpdateReply(const QByteArray &text) { return hasPrefix(text, QByteArrayLiteral("YWSJ")); }

} // namespace wire
