/*
 * Maps the grid's numbering (title row 0, data rows from 1) onto a GridModel whose rows start at
 * 0, with the titles kept as header data. Each data-cell call subtracts one before it reaches the
 * model, and each signal adds one back. Outside a Batch the model is told to notify at once.
 * Inside one, the touched rows widen the dirtyTop_/dirtyBottom_ range, which the last Batch's
 * destructor reports in a single cellsChanged call. The cursor is either the view's current index
 * or, after a title cell is pressed, titleCursorColumn_ with no current index.
 */
#include "platform/grid.h"

#include "platform/griddelegate.h"
#include "platform/gridmodel.h"

#include <QHeaderView>
#include <QMetaMethod>
#include <QMouseEvent>

#include <algorithm>

namespace platform {

QColor colorFromBgr(quint32 bgr)
{
    // The low byte is red, the next green and the third blue; the top byte is ignored. Example:
    // 0x008000 gives (0, 128, 0).
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

Grid::Batch::Batch(Grid &grid) : grid_(grid) { ++grid_.batches_; }

Grid::Batch::~Batch()
{
    // Only the outermost Batch reports, and only when some row was written. The range is reset
    // before the call, so later writes start a fresh range.
    if (--grid_.batches_ > 0 || grid_.dirtyTop_ > grid_.dirtyBottom_)
        return;
    const int top = grid_.dirtyTop_;
    const int bottom = grid_.dirtyBottom_;
    grid_.dirtyTop_ = 0;
    grid_.dirtyBottom_ = -1;
    // The dirty range is in grid rows, while the model counts rows from 0.
    grid_.model_->cellsChanged(top - 1, bottom - 1);
}

Grid::Grid(QWidget *parent) : QTableView(parent), model_(new GridModel(this))
{
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    // Batch actions run from the first to the last selected row, so a selection never has gaps.
    setSelectionMode(QAbstractItemView::ContiguousSelection);

    // A title cell can hold the cursor, as a title row of the grid would; clicking one does not
    // select the column beneath it.
    QHeaderView *titles = horizontalHeader();
    titles->setSectionsClickable(true);
    // QTableView ties these with its own string-based connections, so they are undone by meta
    // method rather than by member pointer.
    const QMetaObject *view = &QTableView::staticMetaObject;
    // A slot name the view does not have is skipped, so the loop works whichever of the two names
    // exists.
    for (const char *slot : {"selectColumn(int)", "_q_selectColumn(int)"}) {
        const int index = view->indexOfSlot(slot);
        if (index < 0)
            continue;
        for (const QMetaMethod signal : {QMetaMethod::fromSignal(&QHeaderView::sectionPressed),
                                         QMetaMethod::fromSignal(&QHeaderView::sectionEntered)})
            QObject::disconnect(titles, signal, this, view->method(index));
    }
    // Pressing a title puts the cursor on it instead of selecting the column.
    connect(titles, &QHeaderView::sectionPressed, this, &Grid::enterTitleRow);
    connect(titles, &QHeaderView::sectionClicked, this, &Grid::headerClicked);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // This flag is set while enterTitleRow clears the current index. It keeps that move from
        // reporting (-1, -1) or undoing the title cursor being set up.
        if (leavingForTitle_)
            return;
        // Any other move of the current index leaves the title row.
        titleCursorColumn_ = -1;
        if (!current.isValid())
            Q_EMIT cursorMoved(-1, -1);
        else
            Q_EMIT cursorMoved(current.row() + 1, current.column());
    });
}

int Grid::gridRowCount() const { return model_->rowCount() + 1; }

// Counts below 1 keep only the title row, so both setGridRowCount(0) and setGridRowCount(1) leave
// no data rows.
void Grid::setGridRowCount(int rows) { model_->setRows(std::max(rows, 1) - 1); }

int Grid::gridColumnCount() const { return model_->columnCount(); }

void Grid::setGridColumnCount(int columns) { model_->setColumns(columns); }

bool Grid::isDataCell(int row, int column) const
{
    return row >= 1 && row < gridRowCount() && column >= 0 && column < gridColumnCount();
}

void Grid::cellsWritten(int top, int bottom)
{
    // Outside any Batch the model is asked to notify now. The cell setters call this only inside a
    // Batch, while moveRowTexts calls it either way.
    if (batches_ == 0) {
        model_->cellsChanged(top - 1, bottom - 1);
        return;
    }
    // An empty range (top > bottom) is replaced. Otherwise the range grows to cover both, so the
    // rows between two written ones are reported too.
    if (dirtyTop_ > dirtyBottom_) {
        dirtyTop_ = top;
        dirtyBottom_ = bottom;
    } else {
        dirtyTop_ = std::min(dirtyTop_, top);
        dirtyBottom_ = std::max(dirtyBottom_, bottom);
    }
}

QString Grid::cellText(int row, int column) const { return cellTextView(row, column).toString(); }

QStringView Grid::cellTextView(int row, int column) const
{
    if (row == 0 && column >= 0 && column < gridColumnCount())
        return model_->title(column);
    return isDataCell(row, column) ? model_->text(row - 1, column) : QStringView();
}

void Grid::setCellText(int row, int column, const QString &text)
{
    if (row == 0 && column >= 0 && column < gridColumnCount()) {
        model_->setTitle(column, text);
    } else if (isDataCell(row, column)) {
        // The last argument lets the model signal the cell itself only when no Batch is open.
        model_->setText(row - 1, column, text, batches_ == 0);
        if (batches_ > 0)
            cellsWritten(row, row);
    }
}

void Grid::setRowTexts(int row, std::span<const QStringView> texts)
{
    if (row < 1 || row >= gridRowCount())
        return;
    model_->setRowTexts(row - 1, texts, batches_ == 0);
    if (batches_ > 0)
        cellsWritten(row, row);
}

quint32 Grid::cellTextColor(int row, int column) const
{
    if (row == 0 && column >= 0 && column < gridColumnCount())
        return model_->titleColour(column).value_or(0);
    // An unset colour reads as 0, the same as black set on purpose.
    return isDataCell(row, column) ? model_->colour(row - 1, column).value_or(0) : 0;
}

void Grid::setCellTextColor(int row, int column, quint32 bgr)
{
    if (row == 0 && column >= 0 && column < gridColumnCount()) {
        model_->setTitleColour(column, bgr);
    } else if (isDataCell(row, column)) {
        model_->setColour(row - 1, column, bgr, batches_ == 0);
        if (batches_ > 0)
            cellsWritten(row, row);
    }
}

bool Grid::moveRowTexts(int firstRow, const QList<int> &sources, int columns)
{
    const int n = int(sources.size());
    // columns may be 0 and still pass this check; only column counts beyond the grid fail.
    if (n == 0 || firstRow < 1 || firstRow + n > gridRowCount() || columns < 0 || columns > gridColumnCount())
        return false;
    QList<bool> seen(n, false);
    QList<int> fromRows;
    fromRows.reserve(n);
    for (int s : sources) {
        const int j = s - firstRow;
        // Each source must fall inside the target range and appear once, so the sources form a
        // reordering of that range. Example: firstRow 3 with sources {4, 3} swaps data rows 3 and
        // 4, and reaches the model as first row 2 with sources {3, 2}.
        if (j < 0 || j >= n || seen.at(j))
            return false;
        seen[j] = true;
        fromRows.append(s - 1);
    }
    model_->moveRowTexts(firstRow - 1, fromRows, columns);
    cellsWritten(firstRow, firstRow + n - 1);
    return true;
}

// A hidden column reports width 0, which matches setGridColumnWidth hiding a column on any width
// of 0 or less.
int Grid::gridColumnWidth(int column) const { return isColumnHidden(column) ? 0 : columnWidth(column); }

void Grid::setGridColumnWidth(int column, int width)
{
    if (column < 0 || column >= gridColumnCount())
        return;
    if (width <= 0) {
        setColumnHidden(column, true);
        return;
    }
    setColumnHidden(column, false);
    setColumnWidth(column, width);
}

void Grid::setColumnDropDown(int column, bool dropDown)
{
    if (dropDown)
        dropDownColumns_.insert(column);
    else
        dropDownColumns_.remove(column);
}

bool Grid::isColumnDropDown(int column) const { return dropDownColumns_.contains(column); }

QStringList Grid::dropDownItems(int column) const { return dropDownItems_.value(column); }

void Grid::setDropDownItems(int column, const QStringList &items) { dropDownItems_[column] = items; }

void Grid::addDropDownItem(int column, const QString &item) { dropDownItems_[column].append(item); }

void Grid::clearDropDownItems(int column) { dropDownItems_.remove(column); }

void Grid::setColumnReadOnly(int column, bool readOnly)
{
    if (readOnly)
        readOnlyColumns_.insert(column);
    else
        readOnlyColumns_.remove(column);
}

bool Grid::isColumnReadOnly(int column) const { return readOnlyColumns_.contains(column); }

int Grid::cursorRow() const
{
    // The title cursor is checked first because the view's current index is invalid while it is
    // set.
    if (titleCursorColumn_ >= 0)
        return 0;
    return currentIndex().isValid() ? currentIndex().row() + 1 : -1;
}

int Grid::cursorColumn() const
{
    if (titleCursorColumn_ >= 0)
        return titleCursorColumn_;
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void Grid::setCursorCell(int row, int column)
{
    if (row == 0 && column >= 0 && column < gridColumnCount()) {
        enterTitleRow(column);
    } else if (isDataCell(row, column)) {
        setCurrentIndex(model_->index(row - 1, column));
    } else {
        // When the view had a current index, clearing it runs the currentChanged handler, which
        // reports (-1, -1). When only the title cursor was set, no index changes, so the move is
        // reported here. With neither, nothing is sent.
        const bool wasTitle = titleCursorColumn_ >= 0;
        titleCursorColumn_ = -1;
        if (currentIndex().isValid())
            setCurrentIndex(QModelIndex()); // reports the move itself
        else if (wasTitle)
            Q_EMIT cursorMoved(-1, -1);
    }
}

void Grid::enterTitleRow(int column)
{
    // Pressing the same title again sends no second cursorMoved.
    if (titleCursorColumn_ == column)
        return;
    leavingForTitle_ = true;
    // NoUpdate clears the current index without touching the selection.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    leavingForTitle_ = false;
    titleCursorColumn_ = column;
    Q_EMIT cursorMoved(0, column);
}

int Grid::firstSelectedRow() const
{
    const QItemSelection ranges = selectionModel()->selection();
    if (ranges.isEmpty())
        return -1;
    // The selection may hold several ranges, so the smallest top among them bounds it; the largest
    // bottom does the same below.
    int top = ranges.first().top();
    for (const auto &r : ranges)
        top = std::min(top, r.top());
    return top + 1;
}

int Grid::lastSelectedRow() const
{
    const QItemSelection ranges = selectionModel()->selection();
    if (ranges.isEmpty())
        return -1;
    int bottom = ranges.first().bottom();
    for (const auto &r : ranges)
        bottom = std::max(bottom, r.bottom());
    return bottom + 1;
}

void Grid::selectCells(int topRow, int leftColumn, int bottomRow, int rightColumn)
{
    // The corners may come in any order and are clamped into the data rows and columns. Example:
    // with 3 data rows and 3 columns, selectCells(0, 0, 5, 2) selects model rows 0 to 2 and
    // columns 0 to 2.
    const int top = std::max(std::min(topRow, bottomRow), 1) - 1;
    const int bottom = std::min(std::max(topRow, bottomRow), gridRowCount() - 1) - 1;
    const int left = std::max(std::min(leftColumn, rightColumn), 0);
    const int right = std::min(std::max(leftColumn, rightColumn), gridColumnCount() - 1);
    if (top > bottom || left > right) {
        selectionModel()->clearSelection();
        return;
    }
    const QItemSelection range(model()->index(top, left), model()->index(bottom, right));
    // Selecting through the selection model leaves the current index where it was.
    selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
}

void Grid::deleteGridRow(int row)
{
    if (row >= 1 && row < gridRowCount())
        model_->removeRows(row - 1, 1);
}

void Grid::redraw() { viewport()->update(); }

void Grid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class closes the editor first; only then is the commit reported.
    QTableView::closeEditor(editor, hint);
    // Reported once the editor is gone, so that a handler may show a box or rewrite the cell.
    if (committed_.isValid()) {
        const QPersistentModelIndex at = committed_;
        // committed_ is cleared before the signal, so each commit is reported once. Being a
        // persistent index, it follows rows moved while the editor was open. If its row was
        // deleted, it is invalid and nothing is sent.
        committed_ = QPersistentModelIndex();
        Q_EMIT valueCommitted(at.row() + 1, at.column());
    }
}

std::pair<int, int> Grid::cellAt(const QPoint &pos) const
{
    // indexAt covers only the data cells, so the result is a data row or (-1, -1), never row 0.
    const QModelIndex at = indexAt(pos);
    if (!at.isValid())
        return {-1, -1};
    return {at.row() + 1, at.column()};
}

void Grid::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first, so the selection and the current index already reflect the
    // press when the signal is sent.
    QTableView::mousePressEvent(event);
    const auto [row, column] = cellAt(event->position().toPoint());
    Q_EMIT mousePressedAt(row, column, event->button());
}

void Grid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const auto [row, column] = cellAt(event->position().toPoint());
    Q_EMIT mouseReleasedAt(row, column, event->button());
}

void Grid::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    const auto [row, column] = cellAt(event->position().toPoint());
    Q_EMIT mouseMovedAt(row, column);
}

void Grid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    const auto [row, column] = cellAt(event->position().toPoint());
    // Only a double click on a cell is reported.
    if (row >= 1)
        Q_EMIT cellDoubleClickedAt(row, column);
}

} // namespace platform
