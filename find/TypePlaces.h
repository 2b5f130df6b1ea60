#pragma once

// Where a member of an object type sits in the outline, for a value whose
// type is known but whose way down from a root is not (a function's object
// parameter): every place of the member under a node of that type.

#include "Outline.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervain {

struct TypePlaces {
    std::vector<std::string> Paths; // copied paths, shallowest first, then outline order; at most `most`
    std::size_t Count = 0;          // all places
};

// The places of `member` (a row name such as "drill", or "" for the nodes of the type
// themselves) under nodes of type `type` ("UL_HOLE") in the outline under `filter`;
// a member below a member is named with the way down ("wires.x1").
// A member with two forms is both by its word ("diameter" is "diameter" and
// "diameter[layer]"), one of them by its whole name, and a loop by its word or
// with "()" ("wires", "wires()"). Names are matched as written, types as the
// catalogue spells them.
TypePlaces PlacesOfMember(VersionFilter filter, std::string_view type,
                          std::string_view member, std::size_t most);

// The find query that lists them: "UL_HOLE.drill".
std::string TypeQuery(std::string_view type, std::string_view member);

// The find query to show for a text from outside (an editor's "Show"): a
// type and one of its members as TypeQuery writes them, or a type alone
// with or without its dot ("UL_HOLE", "UL_HOLE."), that has a place under
// the filter. None for any other text.
std::optional<std::string> TypeQueryOf(VersionFilter filter, std::string_view text);

} // namespace tervain
