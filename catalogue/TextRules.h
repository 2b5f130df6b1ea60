#pragma once

// The two text operations everything in the browser is built from: a
// case-sensitive substring test, and cutting a text at the first occurrence of
// a marker (a text without the marker stays whole).

#include <string_view>

namespace tervain {

constexpr bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

constexpr std::string_view CutAt(std::string_view text, std::string_view marker)
{
    return text.substr(0, text.find(marker));
}

} // namespace tervain
