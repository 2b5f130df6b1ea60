#pragma once

// The bindings in force, by name: what a name read in a program means at
// the place it is read. However many names a declaration binds or loops
// nest, looking one up costs about the same.

#include "Reading.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tervain::ulp {

class BoundNames {
public:
    // The names are those of bindings, which stay where they are.
    explicit BoundNames(const std::vector<Binding>& bindings);

    // The binding the name means, or None.
    std::int32_t Find(std::string_view name) const;
    // The name of binding now means it; what it meant before, or None.
    std::int32_t Set(std::int32_t binding);
    // The name of binding means nothing any more.
    void Erase(std::int32_t binding);
    bool Empty() const { return count_ == 0; }

private:
    struct Slot {
        std::uint32_t Hash = 0;
        std::int32_t Binding = None;
    };

    static std::uint32_t HashOf(std::string_view name);
    std::string_view NameOf(std::int32_t binding) const;
    // The slot of name, or the empty one where it would go.
    std::size_t SlotOf(std::string_view name, std::uint32_t hash) const;
    void Grow();

    const std::vector<Binding>& bindings_;
    std::vector<Slot> slots_; // open addressing, a power of two long, at most half full
    std::size_t count_ = 0;
};

} // namespace tervain::ulp
