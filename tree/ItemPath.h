#pragma once

// The dotted path shown for the selected node ("B.texts.x [int: u, origin]")
// and the part of it that goes to the clipboard ("B.texts.x").

#include "TreeNode.h"

#include <string>
#include <string_view>

namespace tervain {

// Empty when nothing is selected.
std::string BuildItemPath(const TreeNode* selected);

// The status line's path without the type and version after it (PathPart).
std::string ClipboardText(std::string_view statusText);

// "B." for a text holding the board's marker "(B)", likewise "S." and "L.";
// empty for any other text. The walk up from a node stops at the first text
// that has one.
std::string_view RootPrefixOf(std::string_view text);

// What a node above the selected one adds to the path: its member name, such
// as "texts" of "texts()  [UL_TEXT]": its PathPart without the "()".
std::string_view NameInPath(std::string_view text);

} // namespace tervain
