#pragma once

// The functions a program defines at its outermost level,
// "int count(UL_SIGNAL S) { ... }", for the outline of a file.

#include "Program.h"

#include <string_view>
#include <vector>

namespace tervain::ulp {

struct Function {
    Range Name; // "count"
    Range Head; // "int count(UL_SIGNAL S)"
    Range Span; // the head and the body, or to the text's end while unclosed
};

// In text order.
std::vector<Function> FindFunctions(std::string_view text);

} // namespace tervain::ulp
