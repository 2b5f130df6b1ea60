#pragma once

// The dotted path shown for the selected node ("B.texts.x [int: u, origin]")
// and the part of it that goes to the clipboard ("B.texts.x").

#include "TextRules.h"
#include "TreeNode.h"

#include <string>
#include <string_view>

namespace tervain {

// Empty when nothing is selected.
std::string BuildItemPath(const TreeNode* selected);

// What a node's text gives the path of every node below it: "vias" of
// "vias() [UL_VIA]". A tab before the bracket is deliberately not a cut point.
constexpr std::string_view NameInPath(std::string_view text)
{
    return CutAt(CutAt(text, " ["), "()");
}

std::string ClipboardText(std::string_view statusText);

} // namespace tervain
