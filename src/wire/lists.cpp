/*
 * Checks and splits list replies. verifyListReply sorts a reply into the exact empty form, a valid
 * list or an invalid one, and listPayload takes its last field. splitRecords cuts that payload at
 * "⊙" and each record at its list's field separator. It drops records whose field count does not
 * fit and gives each kept record its grid row.
 */
#include "wire/lists.h"

#include "wire/digest.h"
#include "wire/gbk.h"
#include "wire/protocol.h"

namespace wire {

namespace {
QByteArray emptyForm(const QByteArray &head)
{
    return head + kFieldSeparator + digestText({}) + kFieldSeparator;
}

bool isEmptyForm(const QByteArray &text, ListKind kind)
{
    switch (kind) {
    case ListKind::SubmittedFiles:
        return text == emptyForm(QByteArrayLiteral("YJLB"));
    case ListKind::ReviewFiles:
        return text == emptyForm(QByteArrayLiteral("SHLBCG") + kFieldSeparator + "WS")
            || text == emptyForm(QByteArrayLiteral("SHLBCG") + kFieldSeparator + "YS");
    case ListKind::Messages:
        return text == emptyForm(QByteArrayLiteral("HQXX"));
    case ListKind::Users:
    case ListKind::Columns:
        break;
    }
    return false;
}

bool fieldCountFits(qsizetype count, ListKind kind)
{
    switch (kind) {
    case ListKind::ReviewFiles:
        return count == 14;
    case ListKind::Messages:
        return count == 6;
    case ListKind::SubmittedFiles:
        return count >= 12;
    case ListKind::Columns:
    case ListKind::Users:
        return count >= 3;
    }
    return false;
}
} // namespace

ListCheck verifyListReply(const QByteArray &text, ListKind kind)
{
    // This runs first because the empty form, with its empty payload and the digest of nothing,
    // would also pass the digest test below and be reported as Valid.
    if (isEmptyForm(text, kind))
        return ListCheck::Empty;
    const QList<QByteArray> fields = splitReply(text);
    if (fields.size() != (kind == ListKind::ReviewFiles ? 4 : 3))
        return ListCheck::Invalid;
    // Counting from the end lets one test serve both layouts: "YJLB≌D≌P" and "SHLBCG≌WS≌D≌P" both
    // compare D with the digest of P.
    if (digestText(fields.at(fields.size() - 1)) != fields.at(fields.size() - 2))
        return ListCheck::Invalid;
    return ListCheck::Valid;
}

QByteArray listPayload(const QByteArray &text) { return splitReply(text).constLast(); }

const QByteArray &recordFieldSeparator(ListKind kind)
{
    return kind == ListKind::Columns ? kColumnFieldSeparator : kRecordFieldSeparator;
}

SplitList splitRecords(const QByteArray &payload, ListKind kind)
{
    const QList<QByteArray> pieces = gbkSplit(payload, kRecordMark);
    const QByteArray &sep = recordFieldSeparator(kind);
    SplitList out;
    if (kind == ListKind::Users) {
        for (const QByteArray &piece : pieces) {
            if (piece.isEmpty())
                continue;
            QList<QByteArray> fields = gbkSplit(piece, sep);
            // A rejected entry takes no number, because the row is the kept count plus one at the
            // moment of the append.
            if (fieldCountFits(fields.size(), kind))
                out.records.append({int(out.records.size()) + 1, std::move(fields)});
        }
        out.rowCount = int(out.records.size()) + 1;
        return out;
    }
    const int n = int(pieces.size());
    out.rowCount = n;
    // Piece 0 is never parsed. With pieces ["", "a", "b"], n is 3, so "a" goes to row 2 and "b" to
    // row 1.
    for (int j = 1; j < n; ++j) {
        QList<QByteArray> fields = gbkSplit(pieces.at(j), sep);
        if (fieldCountFits(fields.size(), kind))
            out.records.append({n - j, std::move(fields)});
    }
    return out;
}

} // namespace wire
