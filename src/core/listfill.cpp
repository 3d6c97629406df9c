#include "core/listfill.h"

#include "core/reviewwords.h"
#include "platform/grid.h"
#include "wire/gbk.h"
#include "wire/protocol.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace core {

namespace {

// The texts of the fields, as wire::fromGbk reads them, made straight from the payload's bytes.
// Statuses, names and columns repeat down a list, so the last few texts of each column are kept
// and a field with the same bytes is not read again.
class FieldTexts {
public:
    explicit FieldTexts(int columns) : recent_(size_t(std::max(columns, 0))) {}

    // Valid until the next text of the same column.
    const QString &text(int column, const char *bytes, qsizetype size)
    {
        Column &seen = recent_[size_t(column)];
        for (const Seen &s : seen.texts)
            if (s.size == size && std::memcmp(s.bytes, bytes, size_t(size)) == 0)
                return s.text;
        if (seen.texts.size() < kKept) {
            seen.texts.push_back({bytes, size, decoded(bytes, size)});
            return seen.texts.back().text;
        }
        Seen &replaced = seen.texts[seen.next];
        seen.next = (seen.next + 1) % kKept;
        replaced = {bytes, size, decoded(bytes, size)};
        return replaced.text;
    }

private:
    static constexpr size_t kKept = 8;
    struct Seen {
        const char *bytes;
        qsizetype size;
        QString text;
    };
    struct Column {
        std::vector<Seen> texts;
        size_t next = 0;
    };

    static QString decoded(const char *bytes, qsizetype size)
    {
        // ASCII reads the same in GBK; zero bytes and everything else go through the codec.
        const bool ascii = std::all_of(bytes, bytes + size, [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b != 0 && b < 0x80;
        });
        if (ascii)
            return QString::fromLatin1(bytes, size);
        return wire::fromGbk(QByteArray::fromRawData(bytes, size));
    }

    std::vector<Column> recent_;
};

// Where each occurrence of `needle` starts in `text`, searched as wire::gbkSplit searches.
std::vector<qsizetype> occurrences(const QByteArray &text, const QByteArray &needle, qsizetype limit)
{
    std::vector<qsizetype> at;
    for (qsizetype i = wire::gbkIndexOf(text, needle); i >= 0 && qsizetype(at.size()) < limit;
         i = wire::gbkIndexOf(text, needle, i + needle.size()))
        at.push_back(i);
    return at;
}

} // namespace

quint32 statusColour(QStringView status, StatusPalette palette)
{
    if (status == kRejected)
        return kStatusRed;
    if (palette == StatusPalette::RejectedAndApproved && status == kApproved)
        return kStatusGreen;
    return kStatusBlack;
}

void colourStatusCells(platform::Grid &grid, int row, const QList<int> &statusColumns, StatusPalette palette)
{
    for (int c : statusColumns)
        grid.setCellTextColor(row, c, statusColour(grid.cellTextView(row, c), palette));
}

void fillListGrid(platform::Grid &grid, const QByteArray &payload, const ListFill &how)
{
    const QByteArray &mark = wire::kRecordMark;
    const QByteArray &separator = wire::recordFieldSeparator(how.kind);
    // A reply is at most 64 MiB, so its pieces fit an int.
    const std::vector<qsizetype> marks = occurrences(payload, mark, std::numeric_limits<int>::max() - 1);
    const int n = int(marks.size()) + 1;
    grid.setGridRowCount(n);

    const platform::Grid::Batch batch(grid);
    // Each row is written once: a record's fields, and empty texts for the columns to empty that
    // it does not fill; a row without a record only has those columns emptied.
    const int width = std::max(how.clearedColumns, how.writtenFields);
    QVarLengthArray<QStringView, 16> cells(std::max(width, 0));
    const std::span<const QStringView> emptied(cells.constData(), size_t(std::max(how.clearedColumns, 0)));
    std::vector<bool> written(size_t(n), false);
    FieldTexts texts(how.writtenFields);
    std::vector<qsizetype> starts; // of the record's fields, as far as the field after the last written
    for (int j = 1; j < n; ++j) {
        const qsizetype begin = marks[size_t(j - 1)] + mark.size();
        const qsizetype end = j < n - 1 ? marks[size_t(j)] : payload.size();
        // The record alone, searched from its own start as a split piece is.
        const QByteArray record = QByteArray::fromRawData(payload.constData() + begin, end - begin);
        starts.assign(1, 0);
        qsizetype fields = 1;
        for (qsizetype at = wire::gbkIndexOf(record, separator); at >= 0;
             at = wire::gbkIndexOf(record, separator, at + separator.size())) {
            ++fields;
            if (qsizetype(starts.size()) <= how.writtenFields)
                starts.push_back(at + separator.size());
        }
        if (fields < how.minFields || fields > how.maxFields)
            continue;
        const int row = n - j;
        const int filled = int(std::min<qsizetype>(fields, how.writtenFields));
        for (int c = 0; c < width; ++c) {
            if (c >= filled) {
                cells[c] = QStringView();
                continue;
            }
            const qsizetype from = starts[size_t(c)];
            const qsizetype to =
                size_t(c) + 1 < starts.size() ? starts[size_t(c) + 1] - separator.size() : record.size();
            cells[c] = texts.text(c, record.constData() + from, to - from);
        }
        const int shown = std::max(filled, how.clearedColumns);
        grid.setRowTexts(row, std::span<const QStringView>(cells.constData(), size_t(shown)));
        colourStatusCells(grid, row, how.statusColumns, how.palette);
        written[size_t(row)] = true;
    }
    std::fill(cells.begin(), cells.end(), QStringView());
    for (int r = 1; r < n; ++r)
        if (!written[size_t(r)] && !emptied.empty())
            grid.setRowTexts(r, emptied);
}

} // namespace core
