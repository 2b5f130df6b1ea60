#include "TypeCatalogue.h"

#include "TextRules.h"

#include <algorithm>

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

} // namespace

const NType& FindRow(std::string_view nodeText)
{
    const NType* best = nullptr;
    for (const NType& row : TypeTable) {
        // Strictly longer only, so the earlier row keeps a tie.
        if (Contains(nodeText, row.Key) && (!best || row.Key.size() > best->Key.size()))
            best = &row;
    }
    return best ? *best : FallbackRow;
}

} // namespace tervain
