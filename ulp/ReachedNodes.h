#pragma once

// The outline nodes a reading reaches, each kept once however often the
// program reaches it, and the members each one offers.

#include "Members.h"
#include "Reading.h"
#include "TypeCatalogue.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tervain::ulp {

// Eagle 3 only for Eagle 4 only and the other way round; both stay both.
VersionFilter OtherVersion(VersionFilter filter);

class ReachedNodes {
public:
    ReachedNodes(std::vector<Node>& nodes, VersionFilter filter)
        : nodes_(nodes), tables_(filter), otherTables_(OtherVersion(filter)), allTables_(VersionFilter{false, false})
    {
    }

    // The node with this text below parent (a root for None).
    std::int32_t Child(std::int32_t parent, std::string_view text);
    // The node of a member of parent that only the other version has (the
    // catalogue's whole line, marker and all): it and every node below it
    // offer their members as that version has them.
    std::int32_t OtherVersionsChild(std::int32_t parent, std::string_view line);
    // The typed node a declaration of type reaches ("UL_HOLE"); None for a
    // word that names no type of the catalogue.
    std::int32_t Declared(std::string_view type);

    Node& At(std::int32_t node) { return nodes_[static_cast<std::size_t>(node)]; }
    const Node& At(std::int32_t node) const { return nodes_[static_cast<std::size_t>(node)]; }
    std::string_view Text(std::int32_t node) const { return At(node).Text; }

    // As the filter shows them (or, below a member of the other version,
    // as that version's filter would).
    const std::vector<Member>& MembersOf(std::int32_t node);
    // Of either version, each line whole.
    const std::vector<Member>& AllMembersOf(std::int32_t node) { return allTables_.Of(Text(node)); }

    // Child's node for member, one of parent's members: the same few
    // members are met again and again, so each looks for its node once.
    std::int32_t MemberChild(std::int32_t parent, const std::vector<Member>& members, const Member* member);

private:
    std::int32_t Add(std::int32_t parent, std::string_view text, bool typed, bool other);

    std::vector<Node>& nodes_;
    MemberTables tables_;
    MemberTables otherTables_;
    MemberTables allTables_;
    // Each node's members once asked for, by node.
    std::vector<const std::vector<Member>*> members_;
    // By node, then by the place in its members: the node each member reached.
    std::vector<std::vector<std::int32_t>> memberChildren_;
    std::int32_t firstRoot_ = None;
    // By the type's row in the catalogue: its typed node, once reached.
    std::array<std::int32_t, TypeCount> declared_ = [] {
        std::array<std::int32_t, TypeCount> none;
        none.fill(None);
        return none;
    }();
};

} // namespace tervain::ulp
