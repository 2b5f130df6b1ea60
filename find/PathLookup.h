#pragma once

// Going to a member by its path, as Ctrl+C copies it ("B.signals.vias.drill"),
// from outside the window: the command line, a link, an editor.

#include "FindIndex.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tervain {

// A node of the outline under one box setting, as reached from its root.
struct OutlinePlace {
    // The texts from the root down to the node, as the outline shows them.
    std::vector<std::string_view> Texts;
    // Where each of them stands among its siblings (the first among the roots).
    std::vector<std::size_t> Positions;
};

// The node a path names: the first node in outline order whose copied path
// is exactly this one; failing that, the one member whose copied path is
// this one once every "()" and "[layer]" is left out ("S.sheets.nets" for
// "S.sheets.nets()"), where exactly one path fits. A root is also named by
// its line as the find list shows it, without its type ("board(B)"). Opens
// only the nodes on the way, so it needs no index.
std::optional<OutlinePlace> PlaceOfPath(VersionFilter filter, std::string_view path);

// The same in any outline, given by its roots' texts and the children that
// opening a node adds; the place found refers to their texts, which must
// outlive it (ChildLines' point into the catalogue).
using ChildrenOf = std::function<std::vector<ChildLine>(std::string_view text)>;
std::optional<OutlinePlace> PlaceOfPath(std::span<const std::string_view> roots, const ChildrenOf& childrenOf,
                                        std::string_view path);

// The same, as a node of the index.
std::optional<NodeNumber> FindPath(const FindIndex& index, std::string_view path);

// The path a click on the status line copies once the node is selected.
std::string CopiedPath(const FindIndex& index, NodeNumber node);
std::string CopiedPath(const OutlinePlace& place);

// What Ctrl+Shift+C copies once the node is selected.
std::string CodeText(const FindIndex& index, NodeNumber node);
std::string CodeText(VersionFilter filter, const OutlinePlace& place);

} // namespace tervain
