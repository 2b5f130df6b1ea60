#pragma once

// The User Language code that reaches the selected node: one loop per list
// member on the way down from the root, and a statement that prints the
// selected member (or tests for the selected value), ready to paste into a
// ULP. A selected object member prints each of its plain members.

#include "CodeNames.h"
#include "Outline.h"
#include "TreeNode.h"

#include <string>
#include <string_view>

namespace tervain {

// Empty when nothing is selected. The filter decides which members a selected
// object member shows, as opening it would.
std::string BuildCodeText(const TreeNode* selected, VersionFilter filter);

} // namespace tervain
