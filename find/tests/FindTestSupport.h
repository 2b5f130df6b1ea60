/*
 * Puts one query to the index and to the model and tells where the two answers differ. The setting
 * picks which index and which model outline are asked, and both stay alive until the program ends.
 * The model answers with pointers to its own nodes, so these are turned into node numbers before
 * the lists, the counts and the kind are compared in that order.
 */
#pragma once

// What the find tests share: one index and one model outline per box
// setting, each built once per test program.

#include "FindIndex.h"
#include "FindModel.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tervain {

// The first flag is Eagle 3 only, the second Eagle 4 only.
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
    // The slots follow the order of EveryFilter: {false, true} goes to 0, {true, false} to 1 and
    // {false, false} to 2.
    auto& outline = outlines[filter.Eagle3Only ? 1 : filter.Eagle4Only ? 0 : 2];
    if (!outline)
        outline = std::make_unique<model::FullOutline>(filter.Eagle3Only, filter.Eagle4Only);
    // The outline stays where it was made, so pointers to its nodes remain good across later
    // calls.
    return *outline;
}

// The model's results as the index numbers nodes: both list the same nodes
// in the same outline order.
inline std::vector<NodeNumber> NumbersOf(VersionFilter filter,
                                         const std::vector<const model::Listed*>& nodes)
{
    std::vector<NodeNumber> numbers;
    // A node's number is its offset in Nodes(), so a pointer to the third node gives 2. The
    // pointers must come from the outline of this same filter, or the subtraction means nothing.
    for (const model::Listed* node : nodes)
        numbers.push_back(static_cast<NodeNumber>(node - ModelFor(filter).Nodes().data()));
    return numbers;
}

inline std::vector<NodeNumber> ModelFind(VersionFilter filter, std::string_view query)
{
    return NumbersOf(filter, ModelFor(filter).Find(query));
}

// How the count line names the model's results.
inline FoundBy ModelKind(const model::Found& found)
{
    // A single match by path decides the kind. Letters in order count only when nothing contains
    // the query: 0, 0 and 4 give LettersInOrder, while 0, 0 and 0, nothing found, give Containing.
    if (found.byPath > 0)
        return FoundBy::Path;
    return found.byLetters > 0 && found.containing == 0 ? FoundBy::LettersInOrder
                                                         : FoundBy::Containing;
}

// The index's whole answer, list and kind, against the model's.
inline testing::AssertionResult SearchMatchesModel(VersionFilter filter, std::string_view query)
{
    const FindResult result = IndexFor(filter).Search(query);
    const model::Found expected = ModelFor(filter).Search(query);
    const std::vector<NodeNumber> expectedNodes = NumbersOf(filter, expected.nodes);
    // Order counts here, so the same nodes in another order fail too.
    if (result.Nodes != expectedNodes)
        return testing::AssertionFailure() << "the index lists " << result.Nodes.size()
                                           << " nodes, the model " << expectedNodes.size()
                                           << (result.Nodes.size() == expectedNodes.size()
                                                   ? " in another order"
                                                   : "");
    // Equal lists can still be split differently among the three ways of matching.
    if (result.ByPath != expected.byPath || result.Containing != expected.containing ||
        result.ByLetters != expected.byLetters)
        return testing::AssertionFailure()
               << "by path, containing, by letters: index " << result.ByPath << ", "
               << result.Containing << ", " << result.ByLetters << "; model " << expected.byPath
               << ", " << expected.containing << ", " << expected.byLetters;
    if (result.Kind != ModelKind(expected))
        return testing::AssertionFailure() << "kinds differ";
    return testing::AssertionSuccess();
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
