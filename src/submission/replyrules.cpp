/*
 * Interprets the submission window's server replies without touching any widget. Each function
 * takes a reply's text or fields and returns plain values, with nullopt meaning a reply to ignore
 * or, for the column list, to ask for again. Numeric fields go through truncatedNumber, so a
 * malformed number never becomes a row or item. abortSteps looks an abort word up in a fixed table
 * of the steps the window runs.
 */
#include "submission/replyrules.h"

#include "core/webpage.h"

#include "wire/gbk.h"
#include "wire/lists.h"
#include "wire/protocol.h"
#include "wire/transfer.h"


#include <cmath>

namespace submission {

namespace {
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// The number a field names, truncated toward zero; nullopt when it is no number or too large
// to name a row or item.
std::optional<int> truncatedNumber(const QByteArray &field)
{
    bool ok = false;
    const double value = field.toDouble(&ok);
    // Rejects a failed parse, NaN, infinity and anything beyond ±2147483647. For example, "12.9"
    // gives 12, "-3.7" gives -3 and "3e10" gives nullopt.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(std::trunc(value));
}
} // namespace

std::optional<ColumnTable> columnTableFill(const QByteArray &text)
{
    if (wire::verifyListReply(text, wire::ListKind::Columns) != wire::ListCheck::Valid)
        return std::nullopt;
    ColumnTable table(core::kColumnTableSize);
    const wire::SplitList list = wire::splitRecords(wire::listPayload(text), wire::ListKind::Columns);
    for (const wire::ListRecord &record : list.records) {
        // With rowCount 10, row 9 gives k 1, which fills entry 0. A k past kColumnTableSize is
        // skipped rather than written out of range.
        const int k = list.rowCount - record.row; // 1-based place in the reply
        if (k > core::kColumnTableSize)
            continue;
        core::ColumnEntry &e = table[k - 1];
        e.columnName = wire::fromGbk(record.fields.at(0));
        e.levelMark = wire::fromGbk(record.fields.at(1));
        e.parentName = wire::fromGbk(record.fields.at(2));
    }
    return table;
}

QList<int> registeredItems(const QList<QByteArray> &fields)
{
    QList<int> items;
    // Field 0 is the word itself. A field that does not parse is skipped instead of counting as
    // item 0.
    for (qsizetype i = 1; i < fields.size(); ++i)
        if (const auto n = truncatedNumber(fields.at(i)))
            items << *n;
    return items;
}

std::optional<int> deletedRowField(const QList<QByteArray> &fields)
{
    // A reply with only the word carries no row to delete.
    if (fields.size() < 2)
        return std::nullopt;
    return truncatedNumber(fields.at(1));
}

int rowToDelete(const QStringList &fileNumbers, int answeredRow, const QString &askedFileNumber)
{
    // Row 0 is the title row, so only rows 1 to size-1 can hold data.
    const auto dataRow = [&](int r) { return r >= 1 && r < fileNumbers.size(); };
    // The answered row is trusted only if it still holds the asked file. Otherwise the list is
    // searched: if the answer says row 5 but sorting has moved the file to row 3, row 3 is
    // returned.
    if (dataRow(answeredRow) && fileNumbers.at(answeredRow) == askedFileNumber)
        return answeredRow;
    for (int r = 1; r < fileNumbers.size(); ++r)
        if (fileNumbers.at(r) == askedFileNumber)
            return r;
    return -1;
}

std::optional<ExistsAnswer> existsAnswer(const QList<QByteArray> &fields)
{
    // The six fields are the word, the flag and the four parts of the key.
    if (fields.size() != 6)
        return std::nullopt;
    const QByteArray &sep = wire::kFieldSeparator;
    // The key is the four fields joined again with the field separator.
    return ExistsAnswer{fields.at(1), fields.at(2) + sep + fields.at(3) + sep + fields.at(4) + sep + fields.at(5)};
}

std::optional<QString> publishedPageAddress(const QList<QByteArray> &fields)
{
    if (fields.size() != 2)
        return std::nullopt;
    // Whether the address is usable is decided by core::webPageAddress.
    return core::webPageAddress(wire::fromGbk(fields.at(1)));
}

std::optional<AbortSteps> abortSteps(const QByteArray &word)
{
    using wire::UploadAbort;
    struct Row {
        UploadAbort abort;
        AbortSteps steps;
    };
    // Each abort is listed once, so the first row that matches is the only one.
    static const Row kRows[] = {
        {UploadAbort::Incomplete, {u("信息不全"), true, false, false, false}},
        {UploadAbort::NoSuchFile, {u("服务器此文件不存在或者读取错误"), false, false, false, false}},
        {UploadAbort::WriteError, {u("写文件错"), true, false, false, false}},
        {UploadAbort::WriteFailed, {u("写入失败"), true, false, false, false}},
        {UploadAbort::ServerBusy, {u("服务器忙，请稍后再试……"), false, false, false, false}},
        {UploadAbort::UnderReview, {u("此文件正在审核，不能修改！"), false, true, false, true}},
        {UploadAbort::BeingChanged, {u("此文件有人正在提交，请稍后再试……"), false, false, true, true}},
    };
    // A word that maps to no abort, or to one missing from the table, gives nullopt and the window
    // ignores it.
    const std::optional<UploadAbort> abort = wire::uploadAbortOf(word, true);
    for (const Row &r : kRows)
        if (abort == r.abort)
            return r.steps;
    return std::nullopt;
}

} // namespace submission
