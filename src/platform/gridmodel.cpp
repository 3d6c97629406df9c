/*
 * Stores the grid's data rows, numbered from 0, each as one QString. The string holds a header of
 * two UTF-16 units per column, giving where that column's text ends, followed by all the cell
 * texts back to back. A row whose cells are all empty is a null string with no header. Colours are
 * kept per column in a list that stays empty until a colour is first set in that column, and
 * kNoColour marks an unset cell. Each write repacks its row with packed. cell reads the header
 * using the current columns_, so every row must be packed for the current column count.
 */
#include "platform/gridmodel.h"

#include "platform/grid.h"

#include <QBrush>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace platform {

namespace {
// No colour set: the text is drawn in the view's own colour. Colour values have 24 bits.
constexpr quint32 kNoColour = 0xFFFFFFFFu;
// UTF-16 units that hold where one cell's text ends in its row's string.
constexpr int kEndUnits = 2;

using Cells = QVarLengthArray<QStringView, 16>;

std::optional<quint32> colourOf(quint32 stored)
{
    return stored == kNoColour ? std::nullopt : std::optional<quint32>(stored);
}

QVariant brushOf(quint32 stored)
{
    return stored == kNoColour ? QVariant() : QVariant(QBrush(colorFromBgr(stored)));
}

quint32 endOf(const QString &row, int column)
{
    // The end offset is a 32-bit count stored low unit first. It counts from the start of the
    // texts, not from the start of the string.
    const QChar *end = row.constData() + qsizetype(kEndUnits) * column;
    return quint32(end[0].unicode()) | (quint32(end[1].unicode()) << 16);
}

std::span<const QStringView> all(const Cells &cells) { return {cells.constData(), size_t(cells.size())}; }
} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns_; }

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // An empty cell holds no data at all, as an empty cell of a table widget.
        const QStringView t = text(index.row(), index.column());
        // An empty cell yields an invalid QVariant rather than an empty string.
        return t.isEmpty() ? QVariant() : QVariant(t.toString());
    }
    case Qt::ForegroundRole: {
        const std::optional<quint32> c = colour(index.row(), index.column());
        // A column with no colour list, or a cell holding kNoColour, gives no brush, so the view's
        // own colour is used.
        return c ? brushOf(*c) : QVariant();
    }
    default:
        return QVariant();
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    // Any valid cell accepts the text, and the model signals the change itself.
    setText(index.row(), index.column(), value.toString(), true);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers keep the base class's row numbers.
    if (orientation == Qt::Vertical)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= columns_)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return titles_.at(section);
    case Qt::ForegroundRole:
        return brushOf(titleColours_.at(section));
    default:
        return QVariant();
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEditable | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
         | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

bool GridModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > rows_)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    texts_.remove(row, count);
    // Colour lists that were never filled stay empty; filled ones shrink with the rows.
    for (QList<quint32> &column : colours_)
        if (!column.isEmpty())
            column.remove(row, count);
    rows_ -= count;
    endRemoveRows();
    return true;
}

void GridModel::setRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        // New rows are null strings, that is, empty rows. Only the colour lists already filled are
        // padded with kNoColour.
        texts_.resize(rows);
        for (QList<quint32> &column : colours_)
            if (!column.isEmpty())
                column.resize(rows, kNoColour);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        removeRows(rows, rows_ - rows);
    }
}

void GridModel::setColumns(int columns)
{
    columns = std::max(columns, 0);
    if (columns == columns_)
        return;
    if (columns > columns_)
        beginInsertColumns(QModelIndex(), columns_, columns - 1);
    else
        beginRemoveColumns(QModelIndex(), columns, columns_ - 1);
    const bool adding = columns > columns_;
    Cells cells(columns);
    for (QString &row : texts_) {
        if (row.isNull())
            continue;
        // cell still reads the old layout here because columns_ changes only after the loop. New
        // columns get empty text, and removed columns are dropped.
        for (int c = 0; c < columns; ++c)
            cells[c] = c < columns_ ? cell(row, c) : QStringView();
        row = packed(all(cells));
    }
    // New columns get an empty colour list, an untitled title and an unset title colour.
    colours_.resize(columns);
    // New columns are untitled: they show nothing, not numbers as a header without data would.
    titles_.resize(columns);
    titleColours_.resize(columns, kNoColour);
    columns_ = columns;
    if (adding)
        endInsertColumns();
    else
        endRemoveColumns();
}

QString GridModel::packed(std::span<const QStringView> cells)
{
    qsizetype total = 0;
    for (QStringView c : cells)
        total += c.size();
    // When every cell is empty the result is a null string, with no header.
    if (total == 0)
        return QString();
    const qsizetype header = qsizetype(kEndUnits) * qsizetype(cells.size());
    QString out(header + total, Qt::Uninitialized);
    QChar *end = out.data();
    QChar *text = end + header;
    quint32 at = 0;
    for (QStringView c : cells) {
        // Example: {"ab", "", "c"} gives a 6-unit header holding the ends 2, 2 and 3, followed by
        // "abc".
        std::copy(c.begin(), c.end(), text + at);
        at += quint32(c.size());
        *end++ = QChar(char16_t(at & 0xFFFFu));
        *end++ = QChar(char16_t(at >> 16));
    }
    return out;
}

QStringView GridModel::cell(const QString &row, int column) const
{
    if (row.isNull())
        return QStringView();
    // Column c runs from the end of column c - 1 (0 for the first column) to its own end, counted
    // past the header. Example: in the row {"ab", "", "c"}, column 2 begins at 2 and ends at 3, so
    // it is the "c" at index 6 + 2.
    const quint32 begin = column == 0 ? 0 : endOf(row, column - 1);
    const quint32 end = endOf(row, column);
    return QStringView(row).mid(qsizetype(kEndUnits) * columns_ + qsizetype(begin), qsizetype(end - begin));
}

QString GridModel::replaced(int row, std::span<const QStringView> texts) const
{
    const QString &old = texts_.at(row);
    Cells cells(columns_);
    for (int c = 0; c < columns_; ++c)
        cells[c] = size_t(c) < texts.size() ? texts[size_t(c)] : cell(old, c);
    return packed(all(cells));
}

QStringView GridModel::text(int row, int column) const { return cell(texts_.at(row), column); }

void GridModel::setText(int row, int column, QStringView text, bool notify)
{
    const QString &old = texts_.at(row);
    Cells cells(columns_);
    for (int c = 0; c < columns_; ++c)
        cells[c] = c == column ? text : cell(old, c);
    // The whole row is repacked, even for one cell.
    texts_[row] = packed(all(cells));
    if (notify) {
        const QModelIndex i = index(row, column);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
}

void GridModel::setRowTexts(int row, std::span<const QStringView> texts, bool notify)
{
    // Texts beyond the columns are dropped before the row is rebuilt.
    texts = texts.first(std::min(texts.size(), size_t(columns_)));
    texts_[row] = replaced(row, texts);
    if (notify && !texts.empty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(texts.size()) - 1), {Qt::DisplayRole, Qt::EditRole});
}

std::optional<quint32> GridModel::colour(int row, int column) const
{
    const QList<quint32> &colours = colours_.at(column);
    return colours.isEmpty() ? std::nullopt : colourOf(colours.at(row));
}

void GridModel::setColour(int row, int column, quint32 bgr, bool notify)
{
    QList<quint32> &colours = colours_[column];
    // On the first colour in a column, the list is filled for every row, with unset cells holding
    // kNoColour.
    if (colours.isEmpty())
        colours.resize(rows_, kNoColour);
    // Masking to 24 bits keeps a set colour from ever equalling kNoColour.
    colours[row] = bgr & 0xFFFFFFu;
    if (notify) {
        const QModelIndex i = index(row, column);
        Q_EMIT dataChanged(i, i, {Qt::ForegroundRole});
    }
}

void GridModel::setTitle(int column, const QString &title)
{
    titles_[column] = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

std::optional<quint32> GridModel::titleColour(int column) const { return colourOf(titleColours_.at(column)); }

void GridModel::setTitleColour(int column, quint32 bgr)
{
    titleColours_[column] = bgr & 0xFFFFFFu;
    // Title changes are always signalled at once, even inside a Batch.
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::moveRowTexts(int firstRow, const QList<int> &sources, int columns)
{
    const int n = int(sources.size());
    if (columns <= 0 || n == 0)
        return;
    QString *rows = texts_.data() + firstRow;
    // When only some columns move, the first `columns` cells come from the source row and the rest
    // stay from the target row. The new rows are built into moved first, because a source may be a
    // row that an earlier step overwrites.
    if (columns < columns_) {
        // Part of each row moves: every row is packed anew from two, all before any is written.
        QList<QString> moved(n);
        Cells cells(columns_);
        for (int j = 0; j < n; ++j) {
            const QString &from = rows[sources.at(j) - firstRow];
            for (int c = 0; c < columns_; ++c)
                cells[c] = cell(c < columns ? from : rows[j], c);
            moved[j] = packed(all(cells));
        }
        for (int j = 0; j < n; ++j)
            rows[j] = std::move(moved[j]);
        return;
    }
    // Whole rows move, cycle by cycle, holding one row aside: no copy of the range is made.
    std::vector<bool> placed(size_t(n), false);
    for (int start = 0; start < n; ++start) {
        if (placed[size_t(start)])
            continue;
        // Each cycle of the reordering is followed until it returns to start, whose text was held
        // aside. Example: with sources {2, 0, 1} relative to firstRow, row 0 takes row 2, row 2
        // takes row 1, and row 1 then takes the held row 0.
        QString held = std::move(rows[start]);
        for (int j = start;;) {
            placed[size_t(j)] = true;
            const int s = sources.at(j) - firstRow;
            if (s == start) {
                rows[j] = std::move(held);
                break;
            }
            rows[j] = std::move(rows[s]);
            j = s;
        }
    }
}

void GridModel::cellsChanged(int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, rows_ - 1);
    // Rows are clamped to the model, and nothing is sent when no rows or columns remain. The
    // signal names no roles, so every role in the range counts as changed.
    if (top > bottom || columns_ == 0)
        return;
    Q_EMIT dataChanged(index(top, 0), index(bottom, columns_ - 1));
}

} // namespace platform
