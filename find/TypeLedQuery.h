#pragma once

// A find query led by an object type, such as "UL_HOLE.drill": the places of
// a member under every node of that type, wherever the outline has one.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tervain {

struct TypeLedQuery {
    // Lower-cased, as the catalogue spells it otherwise: "ul_hole".
    std::string_view Type;
    // The pieces after the type, one per level below the type's node; none
    // for the type's nodes themselves ("UL_HOLE.").
    std::vector<std::string_view> Members;
};

// The query, lower-cased and trimmed, read as led by a type: it starts with
// the name of a type of the catalogue and a dot. The parts refer into it.
std::optional<TypeLedQuery> ReadTypeLed(std::string_view lowered);

// How a lower-cased piece fits a lower-cased path segment: wholly when it is
// the segment, or the member's word in it ("wires" of "wires()", "diameter"
// of "diameter[layer]"); else by being a prefix of the segment.
enum class MemberFit : std::uint8_t { None, Prefix, Whole };
MemberFit FitOfMember(std::string_view piece, std::string_view segment);

// The member's word in a segment or a row's name: without a trailing "()" or
// "[...]", so both forms of a member that has two share it.
std::string_view MemberWord(std::string_view name);

} // namespace tervain
