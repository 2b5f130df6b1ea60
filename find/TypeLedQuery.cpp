/*
 * Splits a lower-cased query at its first dot into a catalogue type and member pieces, and grades
 * how a piece fits a path segment. The type is a view into the caller's text, which must outlive
 * it.
 */
#include "TypeLedQuery.h"

#include "PathQuery.h"
#include "TypeCatalogue.h"

#include <algorithm>

namespace tervain {
namespace {

// Folds only text, so a capital in lowered never matches. The size check keeps std::equal from
// reading past the end of text.
bool EqualIgnoringCase(std::string_view lowered, std::string_view text)
{
    return lowered.size() == text.size() &&
           std::equal(lowered.begin(), lowered.end(), text.begin(), [](char low, char c) {
               return low == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
           });
}

bool IsTypeName(std::string_view lowered)
{
    return std::any_of(TypeTable.begin(), TypeTable.end(),
                       [lowered](const NType& row) { return EqualIgnoringCase(lowered, row.Key); });
}

} // namespace

std::optional<TypeLedQuery> ReadTypeLed(std::string_view lowered)
{
    const std::size_t dot = lowered.find('.');
    if (dot == std::string_view::npos || !IsTypeName(lowered.substr(0, dot)))
        return std::nullopt;
    return TypeLedQuery{lowered.substr(0, dot), PathPieces(lowered.substr(dot + 1))};
}

std::string_view MemberWord(std::string_view name)
{
    if (name.ends_with("()"))
        return name.substr(0, name.size() - 2);
    // A bracket at the start is no suffix: "[5 -> Magenta]" stays whole instead of becoming an
    // empty word.
    if (const std::size_t open = name.find('['); open != 0 && open != std::string_view::npos &&
                                                 name.ends_with(']'))
        return name.substr(0, open);
    return name;
}

MemberFit FitOfMember(std::string_view piece, std::string_view segment)
{
    if (!segment.starts_with(piece))
        return MemberFit::None;
    // For "wires()", both "wires()" and "wires" are Whole, while "wire" and "wires(" are only
    // Prefix.
    return piece.size() == segment.size() || piece == MemberWord(segment) ? MemberFit::Whole
                                                                          : MemberFit::Prefix;
}

} // namespace tervain
