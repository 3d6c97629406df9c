/*
 * Creates the editor for each cell the grid opens and moves values between that editor and the
 * model. Read-only columns get no editor, drop-down columns get an editable combo box filled from
 * the grid's items, and the other columns get the standard editor. setModelData records the
 * committed cell in the grid's committed_, which Grid::closeEditor reads to send valueCommitted
 * once the editor is gone.
 */
#include "platform/griddelegate.h"

#include "platform/grid.h"

#include <QComboBox>

namespace platform {

GridDelegate::GridDelegate(Grid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const int column = index.column();
    // With no editor returned, the cell cannot be edited, and editStarting is not sent.
    if (grid_->isColumnReadOnly(column))
        return nullptr;
    // The handler may rebuild this column's items for the row being entered, so they are read
    // only afterwards.
    Q_EMIT grid_->editStarting(index.row() + 1, column);
    if (!grid_->isColumnDropDown(column))
        return QStyledItemDelegate::createEditor(parent, option, index);

    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // NoInsert keeps typed text out of the item list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(grid_->dropDownItems(column));
    // Picking an item is the end of the edit, as in a drop-down list.
    connect(combo, &QComboBox::activated, combo, [this, combo] {
        // createEditor is const but the delegate's signals are not, hence the cast.
        auto *self = const_cast<GridDelegate *>(this);
        Q_EMIT self->commitData(combo);
        // The view then runs its closeEditor, where the grid reports the commit.
        Q_EMIT self->closeEditor(combo, QAbstractItemDelegate::SubmitModelCache);
    });
    return combo;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const QString text = index.data(Qt::DisplayRole).toString();
        // With no exact match the index is -1, so no item is chosen, yet the edit text still shows
        // the cell's text.
        const int at = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(at);
        combo->setEditText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        model->setData(index, combo->currentText(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
    grid_->committed_ = QPersistentModelIndex(index);
}

} // namespace platform
