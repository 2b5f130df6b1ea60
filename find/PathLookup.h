#pragma once

// Going to a member by its path, as Ctrl+C copies it ("B.signals.vias.drill"),
// from outside the window: the command line, a link, an editor.

#include "FindIndex.h"

#include <optional>
#include <string>
#include <string_view>

namespace tervain {

// The first node in outline order whose copied path is exactly this one.
std::optional<NodeNumber> FindPath(const FindIndex& index, std::string_view path);

// The path a click on the status line copies once the node is selected.
std::string CopiedPath(const FindIndex& index, NodeNumber node);

// What Ctrl+Shift+C copies once the node is selected.
std::string CodeText(const FindIndex& index, NodeNumber node);

} // namespace tervain
