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

// What a path holds of a row: "texts()" of "texts()  [UL_TEXT]", of
// "texts()\t[UL_TEXT]" and of "texts() [UL_TEXT]" alike. The row is cut at
// the white space before its first bracket that follows white space (so
// "shape[layer]" keeps its own), whatever that white space is, and keeps no
// blank or tab at its end. A path copied, printed, spoken, accepted or
// suggested anywhere is made of these, so any of them can be pasted back.
constexpr std::string_view PathPart(std::string_view text)
{
    constexpr std::string_view Blanks = " \t";
    for (std::size_t bracket = text.find('['); bracket != std::string_view::npos;
         bracket = text.find('[', bracket + 1)) {
        if (bracket > 0 && Blanks.find(text[bracket - 1]) != std::string_view::npos) {
            text = text.substr(0, bracket);
            break;
        }
    }
    const std::size_t end = text.find_last_not_of(Blanks);
    return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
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
