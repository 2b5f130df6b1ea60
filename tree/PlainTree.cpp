/*
 * Keeps a tree of text nodes in memory, each node owning its children through unique_ptr, so a
 * node's address holds while siblings are added. The tree itself stores the one selected node as a
 * plain pointer. Select passes through the tree's SetSelected, which decides whether the change
 * handler runs, and DeleteChildren uses the same path before it frees nodes. Dump turns the result
 * into text by recursion.
 */
#include "PlainTree.h"

#include <algorithm>

namespace tervain {
namespace {

template <class Nodes>
PlainNode* FindByText(const Nodes& nodes, std::string_view text)
{
    auto found = std::find_if(nodes.begin(), nodes.end(),
                              [text](const auto& node) { return node->TextRef() == text; });
    return found == nodes.end() ? nullptr : found->get();
}

} // namespace

PlainNode::PlainNode(PlainTree& tree, PlainNode* parent, std::string_view text)
    : tree_(tree), parent_(parent), text_(text)
{
}

void PlainNode::Select()
{
    tree_.SetSelected(this);
}

void PlainNode::DeleteChildren()
{
    // A selection inside the doomed subtree would dangle: drop it first.
    if (tree_.selected_ && tree_.selected_ != this && tree_.selected_->IsWithin(*this))
        tree_.SetSelected(nullptr);
    // A handler run by the reset above still finds the old children in place.
    children_.clear();
}

PlainNode* PlainNode::AddChild(std::string_view text)
{
    return children_.emplace_back(std::make_unique<PlainNode>(tree_, this, text)).get();
}

PlainNode* PlainNode::Child(std::string_view text) const
{
    return FindByText(children_, text);
}

bool PlainNode::IsWithin(const PlainNode& ancestor) const
{
    // Starts at the node itself, so a node counts as within itself.
    for (const PlainNode* node = this; node; node = node->parent_) {
        if (node == &ancestor)
            return true;
    }
    return false;
}

PlainNode* PlainTree::AddRoot(std::string_view text)
{
    return roots_.emplace_back(std::make_unique<PlainNode>(*this, nullptr, text)).get();
}

PlainNode* PlainTree::Root(std::string_view text) const
{
    return FindByText(roots_, text);
}

void PlainTree::SetSelected(PlainNode* node)
{
    if (selected_ == node)
        return;
    // Stored before the handler runs, so that Selected() already gives the new node there.
    selected_ = node;
    if (OnChange)
        OnChange();
}

std::string Dump(const PlainNode& node, int depth)
{
    // Depth 2 starts the line with four blanks.
    std::string out(2 * static_cast<std::size_t>(depth), ' ');
    out += '"';
    for (char c : node.TextRef()) {
        if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    out += "\"\n";
    for (const auto& child : node.Children())
        out += Dump(*child, depth + 1);
    return out;
}

std::string Dump(const PlainTree& tree)
{
    std::string out;
    for (const auto& root : tree.Roots())
        out += Dump(*root);
    return out;
}

} // namespace tervain
