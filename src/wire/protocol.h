#pragma once
// Command texts and replies: GBK byte strings whose fields are separated by "≌". Every search
// here steps over whole GBK characters.
#include <QByteArray>
#include <QList>
#include <QString>

namespace wire {

// The separators, as their GBK bytes.
inline const QByteArray kFieldSeparator = QByteArrayLiteral("\xA1\xD5");              // "≌"
inline const QByteArray kRecordMark = QByteArrayLiteral("\xA1\xD1");                  // "⊙"
inline const QByteArray kRecordFieldSeparator = QByteArrayLiteral("\xA1\xD8");        // "∝"
inline const QByteArray kColumnFieldSeparator = QByteArrayLiteral("\xA1\xC2");        // "÷"
inline const QByteArray kRegistrationHead = QByteArrayLiteral("\xA1\xD5\xA1\xD8\xA1\xD5"); // "≌∝≌"
inline const QByteArray kRegistrationMark = QByteArrayLiteral("\xA1\xD1\xA1\xD8\xA1\xD1"); // "⊙∝⊙"
inline const QByteArray kRegistrationFieldSeparator = QByteArrayLiteral("\xA1\xD8\xA1\xD8"); // "∝∝"

// word + "≌" + field 1 + "≌" + field 2 …; the bare word when there are no fields. Fields go in
// as they are: typed texts must pass carriesForbiddenSeparator first.
QByteArray commandText(const QByteArray &word, const QList<QByteArray> &fields = {});

// Command: the field travels in a command text, so "≌" would split it. Record: it travels
// inside a record, where every separator above would; the grid cells of this level (title and
// columns) also travel in the upload announcement, whose fields "QQCSWJ" introduces, so that
// marker is barred too: a title holding it would shift the announcement's fields (size, item,
// columns, user) on the server.
enum class FieldLevel { Command, Record };

// The first separator of that level found in a typed or picked text (GBK bytes), or an empty
// text when it may be sent.
QByteArray forbiddenSeparatorIn(const QByteArray &gbkText, FieldLevel level);

// True when a typed or picked text may not be sent at that level; the window then refuses.
bool carriesForbiddenSeparator(const QByteArray &gbkText, FieldLevel level);
bool carriesForbiddenSeparator(const QString &text, FieldLevel level);

// Splits a reply at every "≌", keeping leading, doubled and trailing empty members. Field 1
// (index 0) is the word.
QList<QByteArray> splitReply(const QByteArray &text);

// Field n (1-based) of a split reply, empty when the reply is shorter.
QByteArray replyField(const QList<QByteArray> &fields, int n);

// Field 1 is exactly word (byte for byte, case-sensitive).
bool wordIs(const QList<QByteArray> &fields, const QByteArray &word);

// The user list's word test: the first 4 bytes of field 1 are "YHLB".
bool isUserListReply(const QList<QByteArray> &fields);

// The review mode a user list carries: bytes 5 to 12 of field 1 (one four-character word).
QByteArray userListReviewMode(const QList<QByteArray> &fields);

// "No newer build": the first 4 bytes of the text are "YWSJ".
bool isNoUpdateReply(const QByteArray &text);

} // namespace wire
