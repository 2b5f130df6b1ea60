/*
 * Keeps the index of the binding each name now means in a hash table with linear probing. Slots
 * hold a hash and an index, and names are compared through bindings_, which must therefore outlive
 * the table. Set grows the table early enough that each probe meets an empty slot and stops.
 */
#include "BoundNames.h"

#include <functional>

namespace tervain::ulp {

BoundNames::BoundNames(const std::vector<Binding>& bindings) : bindings_(bindings) {}

std::uint32_t BoundNames::HashOf(std::string_view name)
{
    const std::size_t hash = std::hash<std::string_view>{}(name);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::string_view BoundNames::NameOf(std::int32_t binding) const
{
    return bindings_[static_cast<std::size_t>(binding)].Name;
}

std::size_t BoundNames::SlotOf(std::string_view name, std::uint32_t hash) const
{
    // With no slots the mask would wrap round, so Find and Erase return early at a count of zero
    // and Set grows first.
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].Binding != None && (slots_[at].Hash != hash || NameOf(slots_[at].Binding) != name))
        at = (at + 1) & mask;
    return at;
}

std::int32_t BoundNames::Find(std::string_view name) const
{
    if (count_ == 0)
        return None;
    return slots_[SlotOf(name, HashOf(name))].Binding;
}

std::int32_t BoundNames::Set(std::int32_t binding)
{
    // With 64 slots the 33rd name gives 66 > 64. Growing comes before the slot is taken, as it
    // would leave the reference dangling.
    if (2 * (count_ + 1) > slots_.size())
        Grow();
    const std::uint32_t hash = HashOf(NameOf(binding));
    Slot& slot = slots_[SlotOf(NameOf(binding), hash)];
    const std::int32_t before = slot.Binding;
    if (before == None)
        ++count_;
    slot = {hash, binding};
    return before;
}

void BoundNames::Erase(std::int32_t binding)
{
    if (count_ == 0)
        return;
    // The name loses its meaning even if that is another binding than the one passed.
    const std::string_view name = NameOf(binding);
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = SlotOf(name, HashOf(name));
    if (slots_[hole].Binding == None)
        return;
    --count_;
    // Those after it that could not sit where they belong move up, so
    // that every name is still found before an empty slot.
    for (std::size_t at = (hole + 1) & mask; slots_[at].Binding != None; at = (at + 1) & mask) {
        const std::size_t home = slots_[at].Hash & mask;
        // Whether home lies after the hole and up to at, round the end too: with hole 62 of 64 and
        // at 1, home 63 stays, home 62 moves.
        const bool between = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (between)
            continue;
        slots_[hole] = slots_[at];
        hole = at;
    }
    slots_[hole] = {};
}

void BoundNames::Grow()
{
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.Binding == None)
            continue;
        std::size_t at = slot.Hash & mask;
        while (slots_[at].Binding != None)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

} // namespace tervain::ulp
