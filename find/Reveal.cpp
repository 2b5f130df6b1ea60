#include "Reveal.h"

namespace tervain {
namespace {

// Siblings never share a text: one filling adds each catalogue line at most
// once, and a node's children always come from one filling.
TreeNode* ChildWithText(RevealTarget& tree, TreeNode& node, const std::string& text)
{
    const std::size_t count = tree.ChildCount(node);
    for (std::size_t i = 0; i < count; ++i) {
        TreeNode* child = tree.Child(node, i);
        if (child->Text() == text)
            return child;
    }
    return nullptr;
}

TreeNode* RootWithText(RevealTarget& tree, const std::string& text)
{
    const std::size_t count = tree.RootCount();
    for (std::size_t i = 0; i < count; ++i) {
        TreeNode* root = tree.Root(i);
        if (root->Text() == text)
            return root;
    }
    return nullptr;
}

} // namespace

TreeNode* Reveal(RevealTarget& tree, std::span<const std::string> location)
{
    if (location.empty())
        return nullptr;
    TreeNode* parent = nullptr;
    TreeNode* node = RootWithText(tree, location.front());
    for (auto next = location.begin() + 1; node && next != location.end(); ++next) {
        // A node that opened empty under another setting offers no way to
        // open it again; the user would close and reopen the node above.
        if (!tree.IsOpen(*node) && tree.ChildCount(*node) == 0 && parent) {
            tree.Close(*parent);
            tree.Open(*parent);
            node = ChildWithText(tree, *parent, *(next - 1));
            if (!node)
                break;
        }
        if (!tree.IsOpen(*node)) {
            tree.Open(*node);
        } else if (!ChildWithText(tree, *node, *next)) {
            tree.Close(*node);
            tree.Open(*node);
        }
        parent = node;
        node = ChildWithText(tree, *node, *next);
    }
    if (node)
        node->Select();
    return node;
}

} // namespace tervain
