#include "TypeTreeItem.h"

#include "Accessibility.h"
#include "ItemPath.h"

#include <QSignalBlocker>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

namespace tervain {
namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The outline repeats a few hundred texts thousands of times: rows with the
// same text share one copy of it, made once.
const QString& SharedText(std::string_view text)
{
    static std::unordered_map<std::string, QString, TextHash, std::equal_to<>> texts;
    auto found = texts.find(text);
    if (found == texts.end())
        found = texts.emplace(std::string(text), ToQString(text)).first;
    return found->second;
}

} // namespace

TypeTreeItem::TypeTreeItem(std::string_view text)
    : QTreeWidgetItem(QTreeWidgetItem::UserType), text_(SharedText(text))
{
}

QVariant TypeTreeItem::data(int column, int role) const
{
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
        return text_;
    if (column == 0 && role == Qt::AccessibleTextRole)
        return SpokenText(text_);
    // A root's path is its bare letter, which says nothing its name does not.
    if (role == Qt::AccessibleDescriptionRole && column == 0 && isSelected() && parent())
        return QString::fromStdString(ClipboardText(BuildItemPath(this)));
    return QTreeWidgetItem::data(column, role);
}

void TypeTreeItem::setData(int column, int role, const QVariant& value)
{
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        text_ = value.toString();
        // Qt's own copy is what tells the view of the change.
        if (!treeWidget())
            return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

std::string TypeTreeItem::Text() const
{
    return text_.toStdString();
}

TypeTreeItem* TypeTreeItem::Parent() const
{
    return AsTypeTreeItem(parent());
}

void TypeTreeItem::Select()
{
    if (QTreeWidget* tree = treeWidget())
        tree->setCurrentItem(this);
}

void TypeTreeItem::DeleteChildren()
{
    if (updating_) {
        qDeleteAll(pending_);
        pending_.clear();
        doomed_ = childCount();
        return;
    }
    qDeleteAll(takeChildren());
}

TypeTreeItem* TypeTreeItem::AddChild(std::string_view text)
{
    auto* child = new TypeTreeItem(text);
    if (updating_)
        pending_.append(child);
    else
        addChild(child);
    return child;
}

void TypeTreeItem::BeginUpdate()
{
    updating_ = true;
}

void TypeTreeItem::EndUpdate()
{
    updating_ = false;
    const int reused = std::min(doomed_, static_cast<int>(pending_.size()));
    for (int i = 0; i < reused; ++i)
        static_cast<TypeTreeItem*>(child(i))->TakeOver(pending_[i]);
    for (int i = doomed_ - 1; i >= reused; --i)
        delete takeChild(i);
    addChildren(pending_.mid(reused));
    qDeleteAll(pending_.first(reused));
    pending_.clear();
    doomed_ = 0;
}

// Makes this row look exactly like the not yet inserted fresh one. Under a
// closed parent the row is not on show, and the view has nothing to redraw:
// yet told of it, the view would look for the row among those it shows, all
// of them, in vain, once for the text and once for the children.
void TypeTreeItem::TakeOver(QTreeWidgetItem* fresh)
{
    qDeleteAll(takeChildren());
    if (isExpanded()) {
        const QSignalBlocker quiet(treeWidget());
        setExpanded(false);
    }
    QTreeWidgetItem* above = parent();
    const QSignalBlocker unseen(above && !above->isExpanded() && treeWidget() ? treeWidget()->model() : nullptr);
    setText(0, fresh->text(0));
    addChildren(fresh->takeChildren());
}

TypeTreeItem* TypeTreeRoots::AddRoot(std::string_view text)
{
    auto* root = new TypeTreeItem(text);
    tree_.addTopLevelItem(root);
    return root;
}

std::size_t TypeTreeReveal::RootCount()
{
    return static_cast<std::size_t>(tree_.topLevelItemCount());
}

TreeNode* TypeTreeReveal::Root(std::size_t index)
{
    return AsTypeTreeItem(tree_.topLevelItem(static_cast<int>(index)));
}

std::size_t TypeTreeReveal::ChildCount(TreeNode& node)
{
    return static_cast<std::size_t>(static_cast<TypeTreeItem&>(node).childCount());
}

TreeNode* TypeTreeReveal::Child(TreeNode& node, std::size_t index)
{
    return AsTypeTreeItem(static_cast<TypeTreeItem&>(node).child(static_cast<int>(index)));
}

bool TypeTreeReveal::IsOpen(TreeNode& node)
{
    return static_cast<TypeTreeItem&>(node).isExpanded();
}

void TypeTreeReveal::Open(TreeNode& node)
{
    static_cast<TypeTreeItem&>(node).setExpanded(true);
}

void TypeTreeReveal::Close(TreeNode& node)
{
    static_cast<TypeTreeItem&>(node).setExpanded(false);
}

TypeTreeItem* AsTypeTreeItem(QTreeWidgetItem* item)
{
    return item && item->type() == QTreeWidgetItem::UserType ? static_cast<TypeTreeItem*>(item)
                                                              : nullptr;
}

const TypeTreeItem* AsTypeTreeItem(const QTreeWidgetItem* item)
{
    return item && item->type() == QTreeWidgetItem::UserType ? static_cast<const TypeTreeItem*>(item)
                                                              : nullptr;
}

} // namespace tervain
