/*
 * Turns the node numbers found by a search into the lines of the find box's list, and keeps one of
 * them chosen while the keyboard focus stays in the entry. Lines are built from the index on
 * demand, so the model holds only numbers and a pointer to the index, which must outlive what is
 * shown. The view sizes its rows by the longest line, found from lengths measured once for an
 * index. A message takes the place of results as a single row that cannot be chosen.
 */
#include "FindResults.h"

#include "Accessibility.h"
#include "AtSpiEvents.h"

#include <QAccessible>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tervain {
namespace {

// Every row takes the size of the longest line, so the list is as wide as
// that line and scrolls sideways to it, though the view measures one row.
class LongestRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant longest = index.data(FindResultsModel::LongestRowRole);
        // The sibling's own hint comes from the base class, so this does not recurse.
        return QStyledItemDelegate::sizeHint(option, longest.isValid() ? index.siblingAtRow(longest.toInt()) : index);
    }
};

} // namespace

void FindResultsModel::ShowResults(const FindIndex& index, std::vector<NodeNumber> found)
{
    beginResetModel();
    index_ = &index;
    // The numbers mean something only together with index_, so both change within one reset.
    found_ = std::move(found);
    message_.clear();
    const std::vector<std::uint32_t>& lengths = LineLengths(index);
    const auto longest = std::max_element(found_.begin(), found_.end(), [&](NodeNumber a, NodeNumber b) {
        return lengths[a] < lengths[b];
    });
    // Of equally long lines the first wins: lengths 12, 30, 30 give row 1.
    longestRow_ = longest == found_.end() ? 0 : static_cast<int>(longest - found_.begin());
    endResetModel();
}

void FindResultsModel::ShowMessage(const QString& message)
{
    beginResetModel();
    found_.clear();
    message_ = message;
    longestRow_ = 0;
    endResetModel();
}

void FindResultsModel::ShowNothing()
{
    // With no results and an empty message, rowCount gives 0, so the list has no rows at all.
    ShowMessage(QString());
}

std::optional<NodeNumber> FindResultsModel::NodeAt(int row) const
{
    // The sign is tested before the cast, since -1, which CurrentRow gives for no choice, would
    // become a huge number.
    if (row < 0 || static_cast<std::size_t>(row) >= found_.size())
        return std::nullopt;
    return found_[static_cast<std::size_t>(row)];
}

int FindResultsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return found_.empty() ? (message_.isEmpty() ? 0 : 1) : static_cast<int>(found_.size());
}

QVariant FindResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == LongestRowRole)
        return longestRow_;
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const QString line = found_.empty()
                             ? message_
                             : QString::fromStdString(index_->ResultLine(found_[static_cast<std::size_t>(index.row())]));
    return role == Qt::AccessibleTextRole ? SpokenText(line) : line;
}

Qt::ItemFlags FindResultsModel::flags(const QModelIndex& index) const
{
    // Without the enabled flag the message is drawn in the disabled text colour, and without the
    // selectable one IsResult refuses it.
    if (!index.isValid() || found_.empty())
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Resumes where the last call for this index stopped and returns true once nothing is left. With
// 2500 nodes and a count of 1000, calls from a fresh start reach 1000, 2000 and 2500, and the
// third returns true.
bool FindResultsModel::MeasureLines(const FindIndex& index, std::size_t count)
{
    // Lengths are kept by the index's address, so they hold only while that index keeps its lines.
    Lengths& lengths = lineLengths_[&index];
    lengths.Of.resize(index.NodeCount());
    const std::size_t end = std::min(index.NodeCount(), lengths.Measured + count);
    for (; lengths.Measured < end; ++lengths.Measured) {
        const auto node = static_cast<NodeNumber>(lengths.Measured);
        lengths.Of[node] = static_cast<std::uint32_t>(index.ResultLine(node).size());
    }
    return lengths.Measured == index.NodeCount();
}

const std::vector<std::uint32_t>& FindResultsModel::LineLengths(const FindIndex& index)
{
    // Finishes whatever measuring ahead has not reached; on a measured index the loop does not
    // run.
    MeasureLines(index, index.NodeCount());
    return lineLengths_[&index].Of;
}

ResultList::ResultList(QWidget* parent) : QListView(parent)
{
    // The entry keeps the keys; they reach the list through it.
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new LongestRowDelegate(this));
}

// The choice is the selection, not the view's current index. A model reset clears it, giving -1
// until SetCurrentRow is called.
int ResultList::CurrentRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

bool ResultList::IsResult(int row) const
{
    return model() && row >= 0 && row < model()->rowCount()
           && model()->flags(model()->index(row, 0)).testFlag(Qt::ItemIsSelectable);
}

QString ResultList::Spoken(int row) const
{
    const QModelIndex index = model()->index(row, 0);
    return QStringLiteral("%1, %2 of %3")
        .arg(index.data(Qt::AccessibleTextRole).toString())
        .arg(row + 1)
        .arg(model()->rowCount());
}

void ResultList::SetCurrentRow(int row)
{
    if (!IsResult(row))
        return;
    const QModelIndex index = model()->index(row, 0);
    // Selecting alone leaves the view's current index unmoved, so currentChanged is not called.
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    AnnounceCurrent(row);
}

bool ResultList::Move(int key)
{
    if (!IsResult(0))
        return false;
    const int last = model()->rowCount() - 1;
    // A viewport 200 high with rows of 18 pages by 11. Both lower bounds matter: one prevents
    // division by zero, the other keeps a low list moving.
    const int page = std::max(1, viewport()->height() / std::max(1, sizeHintForRow(0)));
    const int row = std::max(CurrentRow(), 0);
    switch (key) {
    case Qt::Key_Up:
        // At the top this chooses row 0 again and still returns true, so the caller repeats the
        // result aloud.
        SetCurrentRow(std::max(row - 1, 0));
        return true;
    case Qt::Key_Down:
        SetCurrentRow(std::min(row + 1, last));
        return true;
    case Qt::Key_PageUp:
        SetCurrentRow(std::max(row - page, 0));
        return true;
    case Qt::Key_PageDown:
        SetCurrentRow(std::min(row + page, last));
        return true;
    case Qt::Key_Home:
        SetCurrentRow(0);
        return true;
    case Qt::Key_End:
        SetCurrentRow(last);
        return true;
    default:
        return false;
    }
}

// QListView tells screen readers that a new current row has the focus,
// which would take it from the entry; a click sets a current row too.
void ResultList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Calls past QListView's own version to the base class, which keeps the view's handling
    // without the focus event.
    QAbstractItemView::currentChanged(current, previous);
}

QAccessibleInterface* ResultList::ChosenCell(int row)
{
    if (!QAccessible::isActive() || !IsResult(row))
        return nullptr;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    return table ? table->cellAt(row, 0) : nullptr;
}

// Qt's AT-SPI bridge drops active descendant changes.
void ResultList::AnnounceCurrent(int row)
{
    QAccessibleInterface* cell = ChosenCell(row);
    // Qt's event below is only the fallback for when the direct send fails.
    if (!cell || SendActiveDescendantToAtSpi(*QAccessible::queryAccessibleInterface(this), *cell, row))
        return;
    QAccessibleEvent event(this, QAccessible::ActiveDescendantChanged);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

} // namespace tervain
