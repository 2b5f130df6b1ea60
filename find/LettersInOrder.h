#pragma once

// Finding a half-remembered name by its letters in order: "drll" in "drill".

#include <cstddef>
#include <optional>
#include <string_view>

namespace tervain {

struct Stretch {
    std::size_t Start;
    std::size_t Length;
};

// The shortest part of the text that holds all the letters in their order,
// the earliest of equally short ones; none when the text does not hold them.
std::optional<Stretch> ShortestStretch(std::string_view text, std::string_view letters);

} // namespace tervain
