#pragma once

#include <cstdint>
#include <vector>

namespace tervain {

// One square size of the window icon, as premultiplied ARGB words.
struct IconPixels {
    int Size;
    const std::uint32_t* Pixels;
};

// The sizes a window icon uses, smallest first.
const std::vector<IconPixels>& WindowIconPixels();

} // namespace tervain
