#pragma once

// The User Language code that reaches the selected node: one loop per list
// member on the way down from the root, and a statement that prints the
// selected member (or tests for the selected value), ready to paste into a
// ULP.

#include "TreeNode.h"

#include <string>

namespace tervain {

// Empty when nothing is selected.
std::string BuildCodeText(const TreeNode* selected);

} // namespace tervain
