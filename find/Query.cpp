/*
 * Trims and lowers query text byte by byte, without decoding UTF-8. The trimmed query is a view
 * into the caller's text, which must outlive it; the lowered text is a copy.
 */
#include "Query.h"

#include <array>

namespace tervain {
namespace {

// Unicode's White_Space characters above ASCII, in UTF-8.
constexpr std::array<std::string_view, 19> WideSpaces{
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};
constexpr std::string_view AsciiSpaces = " \t\n\v\f\r";

// How many bytes of white space text starts with (from the end if atEnd).
std::size_t SpaceAt(std::string_view text, bool atEnd)
{
    // front() and back() are undefined on an empty view; the 0 also ends the trimming of an
    // all-blank query.
    if (text.empty())
        return 0;
    if (AsciiSpaces.find(atEnd ? text.back() : text.front()) != std::string_view::npos)
        return 1;
    const auto matches = [&](std::string_view space) {
        return atEnd ? text.ends_with(space) : text.starts_with(space);
    };
    for (std::string_view space : WideSpaces) {
        if (matches(space))
            return space.size();
    }
    return 0;
}

} // namespace

std::string_view TrimmedQuery(std::string_view query)
{
    // With U+00A0 and a tab before "drill", this takes off two bytes, then one, then stops.
    while (const std::size_t space = SpaceAt(query, false))
        query.remove_prefix(space);
    while (const std::size_t space = SpaceAt(query, true))
        query.remove_suffix(space);
    return query;
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered) {
        // Bytes of multi-byte UTF-8 characters fall outside this range and stay as they are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

} // namespace tervain
