#pragma once

// The dotted path shown for the selected node ("B.texts.x [int: u, origin]")
// and the part of it that goes to the clipboard ("B.texts.x").

#include "TreeNode.h"

#include <string>
#include <string_view>

namespace tervain {

// Empty when nothing is selected.
std::string BuildItemPath(const TreeNode* selected);

std::string ClipboardText(std::string_view statusText);

} // namespace tervain
