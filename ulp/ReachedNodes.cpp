/*
 * Builds a tree of outline nodes on demand, holding them by index so that lists can grow without
 * breaking links. Child, OtherVersionsChild and Declared all go through Add, which returns a node
 * already there or appends one. MembersOf and MemberChild remember each node's member list and the
 * children reached through it, so repeated lookups skip the search.
 */
#include "ReachedNodes.h"

#include "Outline.h"
#include "TypeCatalogue.h"

#include <array>
#include <string>
#include <unordered_map>

namespace tervain::ulp {

namespace {

// Each type's row text, and the type's place in the catalogue by its name:
// a program declares objects often, so a type is looked up by hash.
struct TypeRows {
    std::array<std::string, TypeCount> Rows;
    std::unordered_map<std::string_view, std::size_t> ByName;

    // A key such as "UL_HOLE" gives the row "[UL_HOLE]"; a key without the prefix keeps an empty
    // row and can't be found by name.
    TypeRows()
    {
        for (std::size_t i = 0; i < TypeCount; ++i) {
            if (TypeTable[i].Key.starts_with("UL_")) {
                Rows[i] = "[" + std::string(TypeTable[i].Key) + "]";
                ByName.emplace(TypeTable[i].Key, i);
            }
        }
    }
};

const TypeRows& Types()
{
    static const TypeRows types;
    return types;
}

} // namespace

VersionFilter OtherVersion(VersionFilter filter)
{
    return {filter.Eagle4Only, filter.Eagle3Only};
}

std::int32_t ReachedNodes::Child(std::int32_t parent, std::string_view text)
{
    return parent == None ? Add(None, text, false, false)
                          : Add(parent, text, At(parent).Typed, At(parent).OtherVersion);
}

// The mark passes on to whatever Child adds below this node. Unlike Child, this needs a real
// parent, not None.
std::int32_t ReachedNodes::OtherVersionsChild(std::int32_t parent, std::string_view line)
{
    return Add(parent, line, At(parent).Typed, true);
}

std::int32_t ReachedNodes::Declared(std::string_view type)
{
    const TypeRows& types = Types();
    const auto found = types.ByName.find(type);
    if (found == types.ByName.end())
        return None;
    // Add leaves declared_ alone, so this reference holds across the call.
    std::int32_t& node = declared_[found->second];
    if (node == None)
        node = Add(None, types.Rows[found->second], true, false);
    return node;
}

std::int32_t ReachedNodes::Add(std::int32_t parent, std::string_view text, bool typed, bool other)
{
    std::int32_t& first = parent == None ? firstRoot_ : At(parent).FirstChild;
    for (std::int32_t child = first; child != None; child = At(child).NextSibling) {
        const std::string_view known = At(child).Text;
        // Compares addresses, not characters: equal text stored elsewhere makes a second node.
        // Callers must pass views of the same lasting storage each time.
        if (known.data() == text.data() && known.size() == text.size())
            return child;
    }
    const auto added = static_cast<std::int32_t>(nodes_.size());
    // first may point into the list about to grow.
    const std::int32_t next = first;
    first = added;
    // The three lists grow together, as one index serves them all.
    nodes_.push_back({text, parent, None, next, IsTypeNode(text), typed, other});
    members_.push_back(nullptr);
    memberChildren_.emplace_back();
    return added;
}

const std::vector<Member>& ReachedNodes::MembersOf(std::int32_t node)
{
    const std::vector<Member>*& members = members_[static_cast<std::size_t>(node)];
    if (!members)
        members = At(node).OtherVersion ? &otherTables_.Of(Text(node)) : &tables_.Of(Text(node));
    return *members;
}

// member must point into members, since its distance from the start is the slot in the parent's
// list.
std::int32_t ReachedNodes::MemberChild(std::int32_t parent, const std::vector<Member>& members,
                                       const Member* member)
{
    const auto which = static_cast<std::size_t>(member - members.data());
    std::vector<std::int32_t>& known = memberChildren_[static_cast<std::size_t>(parent)];
    if (known.empty())
        known.assign(members.size(), None);
    if (known[which] == None) {
        // Child adds to memberChildren_, so known is not kept across it.
        const std::int32_t child = Child(parent, member->Text);
        memberChildren_[static_cast<std::size_t>(parent)][which] = child;
    }
    return memberChildren_[static_cast<std::size_t>(parent)][which];
}

} // namespace tervain::ulp
