#pragma once

// Bringing a found node into the tree the way a user would: opening what lies
// closed above it, through the same handlers as a click on the expand button.

#include "TreeNode.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace tervain {

// What revealing needs of a tree: the plain tree in tests, the window's tree
// widget in the program.
class RevealTarget {
public:
    virtual std::size_t RootCount() = 0;
    virtual TreeNode* Root(std::size_t index) = 0;
    virtual std::size_t ChildCount(TreeNode& node) = 0;
    virtual TreeNode* Child(TreeNode& node, std::size_t index) = 0;
    virtual bool IsOpen(TreeNode& node) = 0;
    // As the user opening or closing the node: the tree's handlers run.
    virtual void Open(TreeNode& node) = 0;
    virtual void Close(TreeNode& node) = 0;

protected:
    ~RevealTarget() = default;
};

// The texts from the node's root down to the node: what a reveal walks.
std::vector<std::string> LocationOf(const TreeNode& node);

// Walks down the texts from a root to the found node, opening each closed
// node on the way. An open node that lacks the next text (it was filled
// under another box setting) is closed and opened again, which refills it
// under the current one. Then selects the found node and returns it; nullptr
// when the way down does not exist under the current setting.
TreeNode* Reveal(RevealTarget& tree, std::span<const std::string> location);

// The same walk, but where the way down ends early under the current setting
// the deepest node that still exists on it is selected and returned instead;
// nullptr only when not even the root exists.
TreeNode* RevealNearest(RevealTarget& tree, std::span<const std::string> location);

} // namespace tervain
