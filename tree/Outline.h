#pragma once

// Builds the outline lazily: roots start with a placeholder child, expanding a
// node fills it from its catalogue row through the version filter, collapsing
// a type node throws its subtree away again.

#include "TreeNode.h"

#include <array>
#include <string_view>
#include <vector>

namespace tervain {

// Mirrors the two version boxes; the window keeps them from both being set.
struct VersionFilter {
    bool Eagle3Only = false;
    bool Eagle4Only = true;
};

inline constexpr std::array<std::string_view, 3> RootItems{
    "library(L) [UL_LIBRARY]",
    "schematic(S) [UL_SCHEMATIC]",
    "board(B) [UL_BOARD]",
};

// Placeholder children only give their parent an expand button; they are
// replaced before the parent's children are ever shown.
inline constexpr std::string_view RootPlaceholder = "dummy";
inline constexpr std::string_view SubPlaceholder = "dummy_sub";
inline constexpr std::string_view CollapsedPlaceholder = "dummy_zu";

inline constexpr std::string_view E4OnlyMarker = "{E4 only}";
inline constexpr std::string_view E3OnlyMarker = "{E3 only}";

bool IsTypeNode(std::string_view text);
bool IsValueNode(std::string_view text);
bool IsPlaceholder(std::string_view text);

bool LineVisible(std::string_view line, VersionFilter filter);
// The text a visible line is shown with: the version marker is cut off when
// the filter already says which version is meant.
std::string_view DisplayText(std::string_view line, VersionFilter filter);

// One child that opening a node adds: its text as shown, and whether it is a
// type or value node, which opens further.
struct ChildLine {
    std::string_view Text;
    bool Expandable = false;
};

// The children, in order, that opening a node with this text adds under the
// filter. The texts point into the catalogue, not into nodeText.
std::vector<ChildLine> ChildLines(std::string_view nodeText, VersionFilter filter);

void AddRootItems(TreeNodes& tree);
// Call just before node opens.
void PopulateNode(TreeNode& node, VersionFilter filter);
// What opening node and then every node below it in outline order comes to,
// built in one go: no row below is made as a placeholder only to be replaced.
// Returns the last node filled (node itself when nothing below opens), which
// ends up selected as it would node by node.
TreeNode& PopulateWholeNode(TreeNode& node, VersionFilter filter);
// Call just before node closes.
void ResetNode(TreeNode& node);

} // namespace tervain
