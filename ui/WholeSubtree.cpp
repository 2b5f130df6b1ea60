#include "WholeSubtree.h"

#include "Accessibility.h"
#include "TypeTreeItem.h"
#include "TypeTreeView.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tervain {
namespace {

// Rows that are open already hold their children; every other row with
// children holds only a placeholder.
std::unordered_set<const QTreeWidgetItem*> OpenRowsBelow(const QTreeWidgetItem& top)
{
    std::unordered_set<const QTreeWidgetItem*> open;
    std::vector<const QTreeWidgetItem*> pending{&top};
    while (!pending.empty()) {
        const QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        if (!item->isExpanded())
            continue;
        open.insert(item);
        for (int i = 0; i < item->childCount(); ++i)
            pending.push_back(item->child(i));
    }
    return open;
}

// The widest of the rows it is shown. Rows made by one filling share their
// texts, so a text already seen in this pass is known by its address alone;
// the texts all live until the pass ends.
class WidestRow {
public:
    explicit WidestRow(const TTypeTree& tree, int widest) : tree_(tree), widest_(widest) {}

    void Show(const QTreeWidgetItem* item, int level)
    {
        const TypeTreeItem* node = AsTypeTreeItem(item);
        if (!node) {
            widest_ = std::max(widest_, tree_.RowWidth(item, level));
            return;
        }
        auto [known, fresh] = atTop_.try_emplace(node->ShownText().constData());
        if (fresh)
            known->second = tree_.RowWidth(item, 0);
        widest_ = std::max(widest_, known->second + level * tree_.indentation());
    }

    int Widest() const { return widest_; }

private:
    const TTypeTree& tree_;
    int widest_;
    std::unordered_map<const QChar*, int> atTop_;
};

// Fills the closed nodes among items (at depth) and below them, in outline
// order, and measures every row on the way. Returns the last node filled (or
// none).
TypeTreeItem* FillClosed(const QList<QTreeWidgetItem*>& items, int depth,
                         const std::unordered_set<const QTreeWidgetItem*>& open, VersionFilter filter,
                         WidestRow& widest)
{
    struct Row {
        QTreeWidgetItem* item;
        int level;
        // Made by filling a node above it, so filled already.
        bool fresh;
    };
    TypeTreeItem* last = nullptr;
    std::vector<Row> pending;
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        pending.push_back({*item, depth, false});
    while (!pending.empty()) {
        const Row row = pending.back();
        pending.pop_back();
        bool fresh = row.fresh;
        TypeTreeItem* node = AsTypeTreeItem(row.item);
        if (!fresh && node && row.item->childCount() > 0 && !open.contains(row.item)) {
            last = static_cast<TypeTreeItem*>(&PopulateWholeNode(*node, filter));
            fresh = true;
        }
        widest.Show(row.item, row.level);
        for (int i = row.item->childCount() - 1; i >= 0; --i)
            pending.push_back({row.item->child(i), row.level + 1, fresh});
    }
    return last;
}

// Opens top and every row below it that has children, in one layout: opening
// top through the view defers its layout, so the other openings only take
// note of themselves.
void OpenAll(QTreeWidget& tree, QTreeWidgetItem& top)
{
    if (top.childCount() == 0)
        return;
    const QSignalBlocker quiet(tree);
    tree.expandRecursively(tree.indexFromItem(&top), 0);
    std::vector<QTreeWidgetItem*> pending{&top};
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        item->setExpanded(true);
        for (int i = 0; i < item->childCount(); ++i) {
            if (item->child(i)->childCount() > 0)
                pending.push_back(item->child(i));
        }
    }
}

} // namespace

void OpenWholeSubtree(TTypeTree& tree, TypeTreeItem& top, VersionFilter filter)
{
    const std::unordered_set<const QTreeWidgetItem*> open = OpenRowsBelow(top);
    TypeTreeItem* last = nullptr;
    if (!open.contains(&top) && top.childCount() > 0) {
        PopulateNode(top, filter);
        last = &top;
    }
    int depth = 0;
    for (const QTreeWidgetItem* up = top.parent(); up; up = up->parent())
        ++depth;
    WidestRow widest(tree, tree.RowWidth(&top, depth));
    // Below top the nodes are filled away from the view: there a node has
    // no tree to select it in and no view to tell of each new row, which
    // would otherwise cost far more than the filling itself. The rows go
    // back in one insertion.
    const QList<QTreeWidgetItem*> below = top.takeChildren();
    if (TypeTreeItem* deeper = FillClosed(below, depth + 1, open, filter, widest))
        last = deeper;
    top.addChildren(below);
    OpenAll(tree, top);
    tree.GrowColumnTo(widest.Widest());
    if (last)
        last->Select();
}

namespace {

void SetExpandedQuietly(QTreeWidget& tree, QTreeWidgetItem& item, bool expanded)
{
    const QSignalBlocker quiet(&tree);
    item.setExpanded(expanded);
}

} // namespace

// Qt tells of an opening once it has happened, and changing the rows of an
// open node makes the view lay out the whole tree at once. So the node is
// closed again quietly, filled, and quietly reopened, which only lays out
// its new rows.
void OpenRow(TTypeTree& tree, QTreeWidgetItem& item, VersionFilter filter)
{
    SetExpandedQuietly(tree, item, false);
    TypeTreeItem* node = AsTypeTreeItem(&item);
    if (!node || node->childCount() == 0)
        return;
    {
        const NoScrollToSelection steady(&tree);
        PopulateNode(*node, filter);
    }
    // A node that ends up without children is not open: it has nothing to show.
    if (item.childCount() > 0)
        SetExpandedQuietly(tree, item, true);
    tree.GrowColumnFor(&item);
    AnnounceOpenState(tree, item);
}

void CloseRow(TTypeTree& tree, QTreeWidgetItem& item)
{
    TypeTreeItem* node = AsTypeTreeItem(&item);
    if (node && node->childCount() > 0) {
        const NoScrollToSelection steady(&tree);
        ResetNode(*node);
    }
    tree.FitColumnToRows();
    AnnounceOpenState(tree, item);
}

void OpenWholeSubtreeOfCurrent(TTypeTree& tree, VersionFilter filter)
{
    TypeTreeItem* top = AsTypeTreeItem(tree.currentItem());
    if (!top)
        return;
    const bool wasOpen = top->isExpanded();
    {
        const QuietForScreenReaders quiet(tree);
        {
            const NoScrollToSelection steady(&tree);
            OpenWholeSubtree(tree, *top, filter);
        }
        tree.scrollToItem(tree.currentItem());
    }
    if (!wasOpen)
        AnnounceOpenState(tree, *top);
}

} // namespace tervain
