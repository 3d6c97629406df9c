#pragma once
// The windows' grid: a table view that speaks the grid's own numbering. Row 0 is the title
// row (drawn as the horizontal header), the row count includes it and data rows are 1…; the
// cursor row is -1 when there is none and 0 after a title cell was clicked. Every method and
// signal below uses that numbering; the inherited QTableView calls and its model do not.
#include <QColor>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStringList>
#include <QStringView>
#include <QTableView>

#include <span>

namespace platform {

class GridModel;

// A Windows colour value (0x00BBGGRR) as a QColor: 0x0000FF is red, 0x008000 green.
QColor colorFromBgr(quint32 bgr);

class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget *parent = nullptr);

    // While a Batch lives, cell writes (texts, colours, moved rows) are kept from the view, which
    // hears of them all at once when the last Batch ends: a fill of many thousand rows costs no
    // signal per cell. Titles and row counts are told at once, as always.
    class Batch {
    public:
        explicit Batch(Grid &grid);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Grid &grid_;
    };

    // Rows including the title row; at least 1. Setting keeps the titles and the first rows.
    int gridRowCount() const;
    void setGridRowCount(int rows);
    int gridColumnCount() const;
    void setGridColumnCount(int columns);

    // Row 0 is the title. Cells outside the grid read as empty and ignore writes.
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    // The text of cellText without a copy; valid until the grid next changes.
    QStringView cellTextView(int row, int column) const;
    // Columns 0 … texts.size() - 1 of data row `row` at once; texts beyond the columns are left out.
    void setRowTexts(int row, std::span<const QStringView> texts);
    // Text colour as a Windows colour value; black (0) unless set. An empty cell keeps its
    // colour for the text it gets later.
    quint32 cellTextColor(int row, int column) const;
    void setCellTextColor(int row, int column, quint32 bgr);

    // Data rows firstRow + j (j = 0, 1, …) take the texts of columns 0 … columns - 1 that data
    // rows sources[j] held, all read before any is written; titles and colours stay. Does nothing
    // and returns false unless sources holds each of the rows firstRow … firstRow +
    // sources.size() - 1 once and the columns are in the grid.
    bool moveRowTexts(int firstRow, const QList<int> &sources, int columns);

    // Width 0 hides the column; any other width shows it again.
    int gridColumnWidth(int column) const;
    void setGridColumnWidth(int column, int width);

    // Columns edited with a drop-down list. The items are read each time an editor opens, so a
    // handler of editStarting may rebuild them for the cell being entered. Typed text is allowed;
    // the windows check it in their valueCommitted handlers.
    void setColumnDropDown(int column, bool dropDown = true);
    bool isColumnDropDown(int column) const;
    QStringList dropDownItems(int column) const;
    void setDropDownItems(int column, const QStringList &items);
    void addDropDownItem(int column, const QString &item);
    void clearDropDownItems(int column);

    void setColumnReadOnly(int column, bool readOnly = true);
    bool isColumnReadOnly(int column) const;

    // The cursor cell; (-1, -1) when none. Row 0 means a title cell.
    int cursorRow() const;
    int cursorColumn() const;
    void setCursorCell(int row, int column);

    // First and last data rows of the selection; -1 when nothing is selected.
    int firstSelectedRow() const;
    int lastSelectedRow() const;
    // Replaces the selection with the cells from (top, left) to (bottom, right); the cursor stays.
    void selectCells(int topRow, int leftColumn, int bottomRow, int rightColumn);

    // Deletes a data row; the title row and rows outside the grid are left alone.
    void deleteGridRow(int row);

    // Repaints after a fill.
    void redraw();

Q_SIGNALS:
    // The user starts editing a cell, before its editor (or drop-down) is shown.
    void editStarting(int row, int column);
    // The user's edit of a cell was stored; the editor is already closed. Not sent for writes
    // made through setCellText.
    void valueCommitted(int row, int column);
    void cursorMoved(int row, int column);
    void headerClicked(int column);
    void cellDoubleClickedAt(int row, int column);
    void mousePressedAt(int row, int column, Qt::MouseButton button);
    void mouseReleasedAt(int row, int column, Qt::MouseButton button);
    // Only while a button is held, unless mouse tracking is on.
    void mouseMovedAt(int row, int column);

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class GridDelegate;
    bool isDataCell(int row, int column) const;
    void cellsWritten(int top, int bottom); // data rows, the grid's numbering
    void enterTitleRow(int column);
    std::pair<int, int> cellAt(const QPoint &pos) const;

    GridModel *model_;
    int batches_ = 0;
    int dirtyTop_ = 0; // data rows written under the batches; none while dirtyTop_ > dirtyBottom_
    int dirtyBottom_ = -1;

    QSet<int> dropDownColumns_;
    QSet<int> readOnlyColumns_;
    QHash<int, QStringList> dropDownItems_;
    int titleCursorColumn_ = -1; // >= 0 while the cursor is on a title cell
    bool leavingForTitle_ = false;
    QPersistentModelIndex committed_; // set by the editor's commit, read when it closes
};

} // namespace platform
