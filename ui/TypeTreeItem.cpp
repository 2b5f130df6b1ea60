#include "TypeTreeItem.h"

namespace tervain {
namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TypeTreeItem::TypeTreeItem(std::string_view text)
    : QTreeWidgetItem(QStringList{ToQString(text)}, QTreeWidgetItem::UserType)
{
}

std::string TypeTreeItem::Text() const
{
    return text(0).toStdString();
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
    qDeleteAll(takeChildren());
}

TypeTreeItem* TypeTreeItem::AddChild(std::string_view text)
{
    auto* child = new TypeTreeItem(text);
    if (collecting_)
        pending_.append(child);
    else
        addChild(child);
    return child;
}

void TypeTreeItem::BeginAddChildren()
{
    collecting_ = true;
}

void TypeTreeItem::EndAddChildren()
{
    collecting_ = false;
    addChildren(pending_);
    pending_.clear();
}

TypeTreeItem* TypeTreeRoots::AddRoot(std::string_view text)
{
    auto* root = new TypeTreeItem(text);
    tree_.addTopLevelItem(root);
    return root;
}

TypeTreeItem* AsTypeTreeItem(QTreeWidgetItem* item)
{
    return item && item->type() == QTreeWidgetItem::UserType ? static_cast<TypeTreeItem*>(item)
                                                              : nullptr;
}

} // namespace tervain
