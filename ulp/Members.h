#pragma once

// The members a node offers, as opening the node in the window shows them,
// read the way a program spells them.

#include "Outline.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tervain::ulp {

struct Member {
    std::string_view Text; // as the window shows it: "signals() [UL_SIGNAL]"
    std::string_view Word; // as a program spells it: "signals"
    bool Loop = false;
    bool Indexed = false; // "diameter[layer]", spelled "diameter[...]"
};

// Remembers each node's members once they were asked for; the texts of the
// nodes are the outline's own, so a reading asks for few distinct ones.
class MemberTables {
public:
    explicit MemberTables(VersionFilter filter) : filter_(filter) {}

    const std::vector<Member>& Of(std::string_view nodeText);

private:
    VersionFilter filter_;
    std::unordered_map<std::string_view, std::vector<Member>> tables_;
};

std::vector<Member> MembersOf(std::string_view nodeText, VersionFilter filter);

// The member a program means by word; with an index after it, the member
// that takes one if there is such.
const Member* FindMember(const std::vector<Member>& members, std::string_view word, bool indexed);

// Up to three members whose names are near word, nearest first.
std::vector<std::string_view> NearNames(const std::vector<Member>& members, std::string_view word);

// The catalogue line for a member as one of nodeText's children shows it,
// with its version marker even where the filter cut it off; the text itself
// when there is no such line.
std::string_view CatalogueLine(std::string_view nodeText, std::string_view memberText);

// "Eagle 4 only", "Eagle 3 only" or empty.
std::string_view VersionMarking(std::string_view catalogueLine);

} // namespace tervain::ulp
