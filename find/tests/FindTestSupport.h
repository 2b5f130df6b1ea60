#pragma once

// What the find tests share: one index and one model outline per box
// setting, each built once per test program.

#include "FindIndex.h"
#include "FindModel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tervain {

inline constexpr VersionFilter Eagle4Only{false, true};
inline constexpr VersionFilter Eagle3Only{true, false};
inline constexpr VersionFilter Neither{false, false};
inline constexpr std::array<VersionFilter, 3> EveryFilter{Eagle4Only, Eagle3Only, Neither};

inline const FindIndex& IndexFor(VersionFilter filter)
{
    static FindIndexes indexes;
    return indexes.For(filter);
}

inline const model::FullOutline& ModelFor(VersionFilter filter)
{
    static std::array<std::unique_ptr<model::FullOutline>, 3> outlines;
    auto& outline = outlines[filter.Eagle3Only ? 1 : filter.Eagle4Only ? 0 : 2];
    if (!outline)
        outline = std::make_unique<model::FullOutline>(filter.Eagle3Only, filter.Eagle4Only);
    return *outline;
}

// The model's results as the index numbers nodes: both list the same nodes
// in the same outline order.
inline std::vector<NodeNumber> ModelFind(VersionFilter filter, std::string_view query)
{
    const model::FullOutline& outline = ModelFor(filter);
    std::vector<NodeNumber> numbers;
    for (const model::Listed* node : outline.Find(query))
        numbers.push_back(static_cast<NodeNumber>(node - outline.Nodes().data()));
    return numbers;
}

inline std::vector<std::string> ResultLines(const FindIndex& index, std::string_view query)
{
    std::vector<std::string> lines;
    for (NodeNumber node : index.Find(query))
        lines.push_back(index.ResultLine(node));
    return lines;
}

inline std::string FilterName(VersionFilter filter)
{
    return filter.Eagle3Only ? "Eagle 3 only" : filter.Eagle4Only ? "Eagle 4 only" : "neither";
}

} // namespace tervain
