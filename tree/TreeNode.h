#pragma once

// The few things the outline logic needs from a tree of text nodes. The plain
// tree used by the tests and the window's tree widget both provide them, so
// both run the very same population and path code.

#include <string>
#include <string_view>

namespace tervain {

class TreeNode {
public:
    virtual std::string Text() const = 0;
    // nullptr for a root.
    virtual TreeNode* Parent() const = 0;
    // Makes this the tree's selected node. When the selection actually
    // changes, the tree's selection-change handler has run before this returns.
    virtual void Select() = 0;
    // Removes every child together with its subtree.
    virtual void DeleteChildren() = 0;
    // Appends a new last child and returns it.
    virtual TreeNode* AddChild(std::string_view text) = 0;
    // Bracket a change of this node's children (DeleteChildren and AddChild
    // on it), so that a tree for which every single row change is costly can
    // carry out the whole change at EndUpdate. Until then the children need
    // not show the change.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}

protected:
    ~TreeNode() = default;
};

class TreeNodes {
public:
    virtual TreeNode* AddRoot(std::string_view text) = 0;

protected:
    ~TreeNodes() = default;
};

} // namespace tervain
