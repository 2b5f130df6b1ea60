#pragma once

// The plain tree driven as a user drives the window's tree: nodes open and
// close through the outline's handlers, the status line follows the
// selection, and revealing works on it as on the window's tree widget.

#include "ItemPath.h"
#include "Outline.h"
#include "OutlineModel.h"
#include "PlainTree.h"
#include "Reveal.h"

#include <rapidcheck.h>

#include <set>
#include <string>

namespace tervain {

class PlainOutline final : public RevealTarget {
public:
    PlainOutline()
    {
        AddRootItems(tree);
        tree.OnChange = [this] { status = BuildItemPath(tree.Selected()); };
    }

    std::size_t RootCount() override { return tree.Roots().size(); }
    TreeNode* Root(std::size_t index) override { return tree.Roots().at(index).get(); }
    std::size_t ChildCount(TreeNode& node) override { return Plain(node).Children().size(); }
    TreeNode* Child(TreeNode& node, std::size_t index) override
    {
        return Plain(node).Children().at(index).get();
    }
    bool IsOpen(TreeNode& node) override { return open_.contains(&Plain(node)); }

    // As in the window: a row without children cannot be opened, and one
    // that opens empty stays closed.
    void Open(TreeNode& node) override
    {
        if (Plain(node).Children().empty())
            return;
        ForgetBelow(Plain(node));
        PopulateNode(node, filter);
        if (!Plain(node).Children().empty())
            open_.insert(&Plain(node));
    }

    void Close(TreeNode& node) override
    {
        ForgetBelow(Plain(node));
        ResetNode(node);
        open_.erase(&Plain(node));
    }

    // The steps of a random session, on the rows the model names.
    void Open(const model::Path& row) { Open(At(row)); }
    void Close(const model::Path& row) { Close(At(row)); }
    void Select(const model::Path& row) { At(row).Select(); }
    void SetFilter(bool eagle3Only, bool eagle4Only) { filter = {eagle3Only, eagle4Only}; }

    // Tree, status, selection and open rows as the model has them.
    void Check(const model::Outline& expected)
    {
        RC_ASSERT(Dump(tree) == expected.Dump());
        RC_ASSERT(status == expected.status);
        if (expected.selected)
            RC_ASSERT(tree.Selected() == &At(*expected.selected));
        else
            RC_ASSERT(tree.Selected() == nullptr);
        for (const model::Path& row : expected.Visible())
            RC_ASSERT(IsOpen(At(row)) == expected.At(row).open);
    }

    PlainNode& At(const model::Path& path) const
    {
        PlainNode* node = tree.Roots().at(path.at(0)).get();
        for (std::size_t i = 1; i < path.size(); ++i)
            node = node->Children().at(path[i]).get();
        return *node;
    }

    PlainTree tree;
    VersionFilter filter;
    std::string status = "ShowItem";

private:
    static PlainNode& Plain(TreeNode& node) { return static_cast<PlainNode&>(node); }

    // Opening or closing may delete the nodes below; their addresses must
    // not be taken for open nodes made later.
    void ForgetBelow(const PlainNode& node)
    {
        std::erase_if(open_, [&node](const PlainNode* open) {
            return open != &node && open->IsWithin(node);
        });
    }

    std::set<const PlainNode*> open_;
};

} // namespace tervain
