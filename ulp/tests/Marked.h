#pragma once

// Program text with cursors marked in it by '|', as the tests write it.

#include "Outline.h"
#include "Program.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tervain::ulp {

inline void PrintTo(const Range& range, std::ostream* out)
{
    *out << "[" << range.Begin << ", " << range.End << ")";
}

namespace test {

struct Marked {
    std::string Text;                  // without the marks
    std::vector<std::size_t> Cursors;  // where each mark stood, in the text without them
};

inline Marked Mark(std::string_view marked)
{
    Marked result;
    for (char c : marked) {
        if (c == '|')
            result.Cursors.push_back(result.Text.size());
        else
            result.Text += c;
    }
    return result;
}

// count names numbered from 0, each after before, between them between:
// "UL_HOLE h0, UL_HOLE h1" of Listed(2, "UL_HOLE h", ", ").
inline std::string Listed(std::size_t count, std::string_view before, std::string_view between)
{
    std::string listed;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            listed += between;
        listed += before;
        listed += std::to_string(i);
    }
    return listed;
}

inline constexpr VersionFilter BothVersions{false, false};
inline constexpr VersionFilter Eagle3Only{true, false};
inline constexpr VersionFilter Eagle4Only{false, true};

} // namespace test
} // namespace tervain::ulp
