#pragma once

// A program's problems as compilers print theirs, one line each:
// "FILE:LINE:COLUMN: error: MESSAGE", for make, hooks, CI and the quickfix
// lists of editors that read compilers' output.

#include "Outline.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tervain::ulp {

struct ProblemLines {
    std::string Text; // every line ends in a line break
    bool AnyError = false;
    bool Cut = false; // the reading stopped at MostProblems
};

// name is printed as it is given. The problems are those of a Program of
// text under filter, in text order.
ProblemLines ProblemLinesOf(std::string_view name, std::string_view text, VersionFilter filter);

// The column, from 1, at which the end of line shows, as compilers count it
// and as Vim's "%v" and Emacs' compilation mode read it: a tab goes on to
// the next multiple of eight, a wide character (CJK, emoji) takes two, a
// combining mark none.
std::size_t ScreenColumn(std::string_view line);

} // namespace tervain::ulp
