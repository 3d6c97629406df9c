#include "platform/grid.h"

#include "platform/griddelegate.h"

#include <QHeaderView>
#include <QMetaMethod>
#include <QMouseEvent>

#include <algorithm>

namespace platform {

QColor colorFromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 bgrFromColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

Grid::Grid(QWidget *parent) : QTableWidget(parent)
{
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
    for (const char *slot : {"selectColumn(int)", "_q_selectColumn(int)"}) {
        const int index = view->indexOfSlot(slot);
        if (index < 0)
            continue;
        for (const QMetaMethod signal : {QMetaMethod::fromSignal(&QHeaderView::sectionPressed),
                                         QMetaMethod::fromSignal(&QHeaderView::sectionEntered)})
            QObject::disconnect(titles, signal, this, view->method(index));
    }
    connect(titles, &QHeaderView::sectionPressed, this, &Grid::enterTitleRow);
    connect(titles, &QHeaderView::sectionClicked, this, &Grid::headerClicked);

    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (leavingForTitle_)
            return;
        titleCursorColumn_ = -1;
        if (row < 0)
            Q_EMIT cursorMoved(-1, -1);
        else
            Q_EMIT cursorMoved(row + 1, column);
    });
}

int Grid::gridRowCount() const { return rowCount() + 1; }

void Grid::setGridRowCount(int rows) { setRowCount(std::max(rows, 1) - 1); }

int Grid::gridColumnCount() const { return columnCount(); }

void Grid::setGridColumnCount(int columns)
{
    const int before = columnCount();
    setColumnCount(std::max(columns, 0));
    // Untitled columns show nothing, not Qt's column numbers.
    for (int c = before; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
}

QTableWidgetItem *Grid::itemAt(int row, int column, bool create)
{
    if (row < 0 || row >= gridRowCount() || column < 0 || column >= columnCount())
        return nullptr;
    QTableWidgetItem *it = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
    if (!it && create) {
        it = new QTableWidgetItem(QString());
        if (row == 0)
            setHorizontalHeaderItem(column, it);
        else
            setItem(row - 1, column, it);
    }
    return it;
}

QString Grid::cellText(int row, int column) const
{
    auto *self = const_cast<Grid *>(this);
    const QTableWidgetItem *it = self->itemAt(row, column, false);
    return it ? it->text() : QString();
}

void Grid::setCellText(int row, int column, const QString &text)
{
    if (QTableWidgetItem *it = itemAt(row, column, true))
        it->setText(text);
}

quint32 Grid::cellTextColor(int row, int column) const
{
    auto *self = const_cast<Grid *>(this);
    const QTableWidgetItem *it = self->itemAt(row, column, false);
    if (!it || it->foreground().style() == Qt::NoBrush)
        return 0;
    return bgrFromColor(it->foreground().color());
}

void Grid::setCellTextColor(int row, int column, quint32 bgr)
{
    if (QTableWidgetItem *it = itemAt(row, column, true))
        it->setForeground(colorFromBgr(bgr));
}

int Grid::gridColumnWidth(int column) const { return isColumnHidden(column) ? 0 : columnWidth(column); }

void Grid::setGridColumnWidth(int column, int width)
{
    if (column < 0 || column >= columnCount())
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
    if (titleCursorColumn_ >= 0)
        return 0;
    return currentIndex().isValid() ? currentRow() + 1 : -1;
}

int Grid::cursorColumn() const
{
    if (titleCursorColumn_ >= 0)
        return titleCursorColumn_;
    return currentIndex().isValid() ? currentColumn() : -1;
}

void Grid::setCursorCell(int row, int column)
{
    if (row == 0 && column >= 0 && column < columnCount()) {
        enterTitleRow(column);
    } else if (row >= 1 && row < gridRowCount() && column >= 0 && column < columnCount()) {
        setCurrentCell(row - 1, column);
    } else {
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
    if (titleCursorColumn_ == column)
        return;
    leavingForTitle_ = true;
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    leavingForTitle_ = false;
    titleCursorColumn_ = column;
    Q_EMIT cursorMoved(0, column);
}

int Grid::firstSelectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return -1;
    int top = ranges.first().topRow();
    for (const auto &r : ranges)
        top = std::min(top, r.topRow());
    return top + 1;
}

int Grid::lastSelectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return -1;
    int bottom = ranges.first().bottomRow();
    for (const auto &r : ranges)
        bottom = std::max(bottom, r.bottomRow());
    return bottom + 1;
}

void Grid::selectCells(int topRow, int leftColumn, int bottomRow, int rightColumn)
{
    const int top = std::max(std::min(topRow, bottomRow), 1) - 1;
    const int bottom = std::min(std::max(topRow, bottomRow), gridRowCount() - 1) - 1;
    const int left = std::max(std::min(leftColumn, rightColumn), 0);
    const int right = std::min(std::max(leftColumn, rightColumn), columnCount() - 1);
    if (top > bottom || left > right) {
        selectionModel()->clearSelection();
        return;
    }
    const QItemSelection range(model()->index(top, left), model()->index(bottom, right));
    selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
}

void Grid::deleteGridRow(int row)
{
    if (row >= 1 && row < gridRowCount())
        removeRow(row - 1);
}

void Grid::redraw() { viewport()->update(); }

void Grid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableWidget::closeEditor(editor, hint);
    // Reported once the editor is gone, so that a handler may show a box or rewrite the cell.
    if (committed_.isValid()) {
        const QPersistentModelIndex at = committed_;
        committed_ = QPersistentModelIndex();
        Q_EMIT valueCommitted(at.row() + 1, at.column());
    }
}

std::pair<int, int> Grid::cellAt(const QPoint &pos) const
{
    const QModelIndex at = indexAt(pos);
    if (!at.isValid())
        return {-1, -1};
    return {at.row() + 1, at.column()};
}

void Grid::mousePressEvent(QMouseEvent *event)
{
    QTableWidget::mousePressEvent(event);
    const auto [row, column] = cellAt(event->position().toPoint());
    Q_EMIT mousePressedAt(row, column, event->button());
}

void Grid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    const auto [row, column] = cellAt(event->position().toPoint());
    Q_EMIT mouseReleasedAt(row, column, event->button());
}

void Grid::mouseMoveEvent(QMouseEvent *event)
{
    QTableWidget::mouseMoveEvent(event);
    const auto [row, column] = cellAt(event->position().toPoint());
    Q_EMIT mouseMovedAt(row, column);
}

void Grid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    const auto [row, column] = cellAt(event->position().toPoint());
    if (row >= 1)
        Q_EMIT cellDoubleClickedAt(row, column);
}

} // namespace platform
