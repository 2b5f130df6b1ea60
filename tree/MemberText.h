#pragma once

// How a node's text names what it shows, for every view of a node that needs
// the name: the item path, copy as code and find.

#include "TextRules.h"

#include <string_view>

namespace tervain {

// "drill" of "drill [int: u]": the text up to its first blank or tab, so a
// version marker or a trailing blank is never part of it.
constexpr std::string_view MemberName(std::string_view text)
{
    return CutAt(CutAt(text, " "), "\t");
}

// One numbered value below a value member, such as "[5 -> Magenta]".
constexpr bool IsValueEntry(std::string_view text)
{
    return text.starts_with('[');
}

inline constexpr std::string_view ValueArrow = " -> ";

// "Magenta" of "[5 -> Magenta]": from the arrow to the closing bracket;
// empty for a text without the arrow.
constexpr std::string_view ValueMeaning(std::string_view entry)
{
    const std::size_t arrow = entry.find(ValueArrow);
    if (arrow == std::string_view::npos)
        return {};
    return CutAt(entry.substr(arrow + ValueArrow.size()), "]");
}

} // namespace tervain
