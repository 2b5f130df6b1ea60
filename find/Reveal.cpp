#include "Reveal.h"

#include <algorithm>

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

// The walk down, as far as the texts exist: the deepest node reached and
// whether it is the last of the location.
struct Walked {
    TreeNode* node = nullptr;
    bool whole = false;
};

Walked WalkDown(RevealTarget& tree, std::span<const std::string> location)
{
    if (location.empty())
        return {};
    TreeNode* parent = nullptr;
    TreeNode* node = RootWithText(tree, location.front());
    if (!node)
        return {};
    for (auto next = location.begin() + 1; next != location.end(); ++next) {
        // A node that opened empty under another setting offers no way to
        // open it again; the user would close and reopen the node above.
        if (!tree.IsOpen(*node) && tree.ChildCount(*node) == 0 && parent) {
            tree.Close(*parent);
            tree.Open(*parent);
            TreeNode* again = ChildWithText(tree, *parent, *(next - 1));
            if (!again)
                return {parent, false};
            node = again;
        }
        if (!tree.IsOpen(*node)) {
            tree.Open(*node);
        } else if (!ChildWithText(tree, *node, *next)) {
            tree.Close(*node);
            tree.Open(*node);
        }
        TreeNode* child = ChildWithText(tree, *node, *next);
        if (!child)
            return {node, false};
        parent = node;
        node = child;
    }
    return {node, true};
}

} // namespace

std::vector<std::string> LocationOf(const TreeNode& node)
{
    std::vector<std::string> location;
    for (const TreeNode* up = &node; up; up = up->Parent())
        location.push_back(up->Text());
    std::reverse(location.begin(), location.end());
    return location;
}

TreeNode* Reveal(RevealTarget& tree, std::span<const std::string> location)
{
    const Walked walked = WalkDown(tree, location);
    if (!walked.whole)
        return nullptr;
    walked.node->Select();
    return walked.node;
}

TreeNode* RevealNearest(RevealTarget& tree, std::span<const std::string> location)
{
    const Walked walked = WalkDown(tree, location);
    if (walked.node)
        walked.node->Select();
    return walked.node;
}

} // namespace tervain
