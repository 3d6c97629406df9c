#include "platform/gridmodel.h"

#include "platform/grid.h"

#include <QBrush>

#include <vector>

namespace platform {

namespace {
// No colour set: the text is drawn in the view's own colour. Colour values have 24 bits.
constexpr quint32 kNoColour = 0xFFFFFFFFu;

std::optional<quint32> colourOf(quint32 stored)
{
    return stored == kNoColour ? std::nullopt : std::optional<quint32>(stored);
}

QVariant brushOf(quint32 stored)
{
    return stored == kNoColour ? QVariant() : QVariant(QBrush(colorFromBgr(stored)));
}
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
        // A cell never written holds no data at all, as an empty cell of a table widget.
        const QString &t = text(index.row(), index.column());
        return t.isNull() ? QVariant() : QVariant(t);
    }
    case Qt::ForegroundRole:
        return brushOf(colours_.at(at(index.row(), index.column())));
    default:
        return QVariant();
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    setText(index.row(), index.column(), value.toString(), true);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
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
    texts_.remove(at(row, 0), qsizetype(count) * columns_);
    colours_.remove(at(row, 0), qsizetype(count) * columns_);
    rows_ -= count;
    endRemoveRows();
    return true;
}

void GridModel::setRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        texts_.resize(qsizetype(rows) * columns_);
        colours_.resize(qsizetype(rows) * columns_, kNoColour);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        removeRows(rows, rows_ - rows);
    }
}

void GridModel::setColumns(int columns)
{
    columns = std::max(columns, 0);
    if (columns > columns_) {
        beginInsertColumns(QModelIndex(), columns_, columns - 1);
        reshape(rows_, columns);
        endInsertColumns();
    } else if (columns < columns_) {
        beginRemoveColumns(QModelIndex(), columns, columns_ - 1);
        reshape(rows_, columns);
        endRemoveColumns();
    }
}

void GridModel::reshape(int rows, int columns)
{
    QList<QString> texts(qsizetype(rows) * columns);
    QList<quint32> colours(qsizetype(rows) * columns, kNoColour);
    const int kept = std::min(columns, columns_);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kept; ++c) {
            texts[qsizetype(r) * columns + c] = std::move(texts_[at(r, c)]);
            colours[qsizetype(r) * columns + c] = colours_.at(at(r, c));
        }
    texts_ = std::move(texts);
    colours_ = std::move(colours);
    // New columns are untitled: they show nothing, not numbers as a header without data would.
    titles_.resize(columns);
    titleColours_.resize(columns, kNoColour);
    rows_ = rows;
    columns_ = columns;
}

void GridModel::setText(int row, int column, const QString &text, bool notify)
{
    texts_[at(row, column)] = text;
    if (notify) {
        const QModelIndex i = index(row, column);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
}

std::optional<quint32> GridModel::colour(int row, int column) const { return colourOf(colours_.at(at(row, column))); }

void GridModel::setColour(int row, int column, quint32 bgr, bool notify)
{
    colours_[at(row, column)] = bgr & 0xFFFFFFu;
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
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::moveRowTexts(int firstRow, const QList<int> &sources, int columns)
{
    // Cycle by cycle, holding one row's texts aside: no copy of the whole range is made.
    const int n = int(sources.size());
    std::vector<bool> placed(size_t(n), false);
    QList<QString> held(columns);
    QString *cells = texts_.data();
    const auto cell = [&](int j, int c) -> QString & { return cells[at(firstRow + j, c)]; };
    for (int start = 0; start < n; ++start) {
        if (placed[size_t(start)])
            continue;
        for (int c = 0; c < columns; ++c)
            held[c] = std::move(cell(start, c));
        for (int j = start;;) {
            placed[size_t(j)] = true;
            const int s = sources.at(j) - firstRow;
            if (s == start) {
                for (int c = 0; c < columns; ++c)
                    cell(j, c) = std::move(held[c]);
                break;
            }
            for (int c = 0; c < columns; ++c)
                cell(j, c) = std::move(cell(s, c));
            j = s;
        }
    }
}

void GridModel::cellsChanged(int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, rows_ - 1);
    if (top > bottom || columns_ == 0)
        return;
    Q_EMIT dataChanged(index(top, 0), index(bottom, columns_ - 1));
}

} // namespace platform
