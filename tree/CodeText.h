#pragma once

// The User Language code that reaches the selected node: one loop per list
// member on the way down from the root, and a statement that prints the
// selected member (or tests for the selected value), ready to paste into a
// ULP. A selected object member prints each of its plain members.

#include "Outline.h"
#include "TreeNode.h"

#include <array>
#include <string>
#include <string_view>

namespace tervain {

// Names User Language predefines that a loop variable could spell. A loop
// variable is a prefix of an upper-case type name, letters only, or that name
// with a number after it. Every other predefined upper-case name (EAGLE_VERSION,
// REAL_EPSILON, INT_MAX, LAYER_TOP, PAD_SHAPE_ROUND and the other constants of
// the object types) has an underscore, and the keywords and built-in functions
// are lower case, so none of them can clash.
inline constexpr std::array<std::string_view, 1> PredefinedNames{"PI"};

// Empty when nothing is selected. The filter decides which members a selected
// object member shows, as opening it would.
std::string BuildCodeText(const TreeNode* selected, VersionFilter filter);

} // namespace tervain
