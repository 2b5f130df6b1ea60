#include "TypeCatalogue.h"

#include "TextRules.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>

namespace tervain {
namespace {

constexpr bool LineCountsMatchLines()
{
    return std::all_of(TypeTable.begin(), TypeTable.end(), [](const NType& row) {
        for (std::size_t i = 0; i < MaxLines; ++i) {
            if (i < row.LineCount ? row.Lines[i].empty() : !row.Lines[i].empty())
                return false;
        }
        return true;
    });
}
static_assert(LineCountsMatchLines(), "a row's LineCount disagrees with its lines");
static_assert(FallbackRow.LineCount == 1 && !FallbackRow.Lines[0].empty());

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

} // namespace

const NType& FindRow(std::string_view nodeText)
{
    // Opening nodes asks for the same few hundred texts thousands of times,
    // and each search runs through every key.
    thread_local std::unordered_map<std::string, const NType*, TextHash, std::equal_to<>> known;
    if (const auto found = known.find(nodeText); found != known.end())
        return *found->second;
    const NType* best = nullptr;
    for (const NType& row : TypeTable) {
        // Strictly longer only, so the earlier row keeps a tie.
        if (Contains(nodeText, row.Key) && (!best || row.Key.size() > best->Key.size()))
            best = &row;
    }
    const NType& row = best ? *best : FallbackRow;
    known.emplace(std::string(nodeText), &row);
    return row;
}

} // namespace tervain
