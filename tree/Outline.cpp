#include "Outline.h"

#include "TextRules.h"
#include "TypeCatalogue.h"

#include <string>

namespace tervain {

bool IsTypeNode(std::string_view text)
{
    return Contains(text, "[UL_");
}

bool IsValueNode(std::string_view text)
{
    return Contains(text, "see below");
}

bool IsPlaceholder(std::string_view text)
{
    return text == RootPlaceholder || text == SubPlaceholder || text == CollapsedPlaceholder;
}

bool LineVisible(std::string_view line, VersionFilter filter)
{
    if (Contains(line, E4OnlyMarker) && filter.Eagle3Only)
        return false;
    if (Contains(line, E3OnlyMarker) && filter.Eagle4Only)
        return false;
    return true;
}

std::string_view DisplayText(std::string_view line, VersionFilter filter)
{
    if (Contains(line, E4OnlyMarker) && filter.Eagle4Only)
        return CutAt(line, E4OnlyMarker);
    if (Contains(line, E3OnlyMarker) && filter.Eagle3Only)
        return CutAt(line, E3OnlyMarker);
    return line;
}

std::vector<ChildLine> ChildLines(std::string_view nodeText, VersionFilter filter)
{
    const NType& row = FindRow(nodeText);
    std::vector<ChildLine> children;
    children.reserve(row.LineCount);
    for (std::string_view line : row.UsedLines()) {
        if (!LineVisible(line, filter))
            continue;
        const std::string_view shown = DisplayText(line, filter);
        const bool expandable = IsTypeNode(line) || IsValueNode(line);
        // A node never lists itself: keeps "pieces" out of a "pieces" node.
        if (expandable && shown == nodeText)
            continue;
        children.push_back({shown, expandable});
    }
    return children;
}

void AddRootItems(TreeNodes& tree)
{
    for (std::string_view text : RootItems)
        tree.AddRoot(text)->AddChild(RootPlaceholder);
}

void PopulateNode(TreeNode& node, VersionFilter filter)
{
    // Select before touching the children, so the selection never sits in a
    // subtree that is about to go, and the status line already shows the node.
    node.Select();
    const std::string text = node.Text();
    node.BeginUpdate();
    if (IsTypeNode(text) || IsValueNode(text))
        node.DeleteChildren();
    for (const ChildLine& child : ChildLines(text, filter)) {
        TreeNode* added = node.AddChild(child.Text);
        if (child.Expandable)
            added->AddChild(SubPlaceholder);
    }
    node.EndUpdate();
}

namespace {

// Fills a node that has no children yet, and every node it gets, all the way
// down; the children's texts are those the catalogue gave.
TreeNode& FillFresh(TreeNode& node, std::string_view text, VersionFilter filter)
{
    TreeNode* last = &node;
    for (const ChildLine& child : ChildLines(text, filter)) {
        TreeNode* added = node.AddChild(child.Text);
        if (child.Expandable)
            last = &FillFresh(*added, child.Text, filter);
    }
    return *last;
}

} // namespace

TreeNode& PopulateWholeNode(TreeNode& node, VersionFilter filter)
{
    node.Select();
    const std::string text = node.Text();
    if (IsTypeNode(text) || IsValueNode(text))
        node.DeleteChildren();
    TreeNode& last = FillFresh(node, text, filter);
    last.Select();
    return last;
}

void ResetNode(TreeNode& node)
{
    node.Select();
    // Value nodes keep their children; the next expansion rebuilds them anyway.
    if (IsTypeNode(node.Text())) {
        node.DeleteChildren();
        node.AddChild(CollapsedPlaceholder);
    }
}

} // namespace tervain
