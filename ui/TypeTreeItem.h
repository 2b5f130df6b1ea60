#pragma once

// Lets the outline logic work directly on the window's tree widget: each item
// is a TreeNode, so expanding, collapsing and the item path run the same code
// as on the plain tree.

#include "Reveal.h"
#include "TreeNode.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace tervain {

class TypeTreeItem final : public QTreeWidgetItem, public TreeNode {
public:
    explicit TypeTreeItem(std::string_view text);

    // The selected row's description is its path as copied ("S.grid"), so
    // that a screen reader reads the path with the row; asked for only when
    // one does. Its accessible name is its text without trailing blanks.
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

    // The same as text(0), without a copy through QVariant.
    const QString& ShownText() const { return text_; }

    std::string Text() const override;
    TypeTreeItem* Parent() const override;
    // Selecting through the current item keeps keyboard focus and selection
    // together, and the widget reports the change before this returns.
    void Select() override;
    void DeleteChildren() override;
    TypeTreeItem* AddChild(std::string_view text) override;
    // The view lays out the whole tree anew after any row is removed, and
    // revisits every open row for each insertion. So during an update the
    // children to go stay, the new ones wait, and at the end the old rows
    // are given the new texts; only the difference is inserted or removed.
    void BeginUpdate() override;
    void EndUpdate() override;

private:
    void TakeOver(QTreeWidgetItem* fresh);

    // The row's text lives here rather than in Qt's tables of item data,
    // which cost two allocations per row; a row made away from the view
    // then costs none for its text, which it shares with every row alike.
    QString text_;
    bool updating_ = false;
    int doomed_ = 0;
    QList<QTreeWidgetItem*> pending_;
};

class TypeTreeRoots final : public TreeNodes {
public:
    explicit TypeTreeRoots(QTreeWidget& tree) : tree_(tree) {}
    TypeTreeItem* AddRoot(std::string_view text) override;

private:
    QTreeWidget& tree_;
};

// Reveals found nodes in the window's tree: opening and closing go through
// the view, so the window's handlers fill and reset nodes as for a click.
class TypeTreeReveal final : public RevealTarget {
public:
    explicit TypeTreeReveal(QTreeWidget& tree) : tree_(tree) {}
    std::size_t RootCount() override;
    TreeNode* Root(std::size_t index) override;
    std::size_t ChildCount(TreeNode& node) override;
    TreeNode* Child(TreeNode& node, std::size_t index) override;
    bool IsOpen(TreeNode& node) override;
    void Open(TreeNode& node) override;
    void Close(TreeNode& node) override;

private:
    QTreeWidget& tree_;
};

// The TreeNode behind an item of a tree filled through TypeTreeRoots.
TypeTreeItem* AsTypeTreeItem(QTreeWidgetItem* item);
const TypeTreeItem* AsTypeTreeItem(const QTreeWidgetItem* item);

} // namespace tervain
