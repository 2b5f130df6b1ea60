#include "FindTestSupport.h"
#include "PathLookup.h"
#include "Query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tervain {
namespace {

// Each node of the index is the model's node of the same number: same texts
// from the root down, same line; and no two lines are alike.
TEST(FindIndex, HoldsTheWholeOutlineWithDistinctLines)
{
    for (VersionFilter filter : EveryFilter) {
        SCOPED_TRACE(FilterName(filter));
        const FindIndex& index = IndexFor(filter);
        const model::FullOutline& outline = ModelFor(filter);
        ASSERT_EQ(index.NodeCount(), outline.Nodes().size());
        std::set<std::string> lines;
        for (NodeNumber node = 0; node < index.NodeCount(); ++node) {
            const model::Listed& expected = outline.Nodes()[node];
            ASSERT_EQ(index.Location(node), outline.Texts(expected.path));
            const std::string line = outline.Line(expected.path);
            ASSERT_EQ(index.ResultLine(node), line);
            lines.insert(line);
        }
        EXPECT_EQ(lines.size(), index.NodeCount());
    }
}

// A path of 10,000 characters: many short pieces, or one long one.
std::string LongPath(bool manyPieces)
{
    std::string path = manyPieces ? "" : "B.";
    while (path.size() < 10000)
        path += manyPieces ? "b.signals.vias." : "d";
    path.resize(10000);
    return path;
}

TEST(FindIndex, OddQueriesMatchTheModel)
{
    const std::vector<std::string> queries{
        "", " \t ", "qqq", "MaGeNtA", " \tdrill \t", "x", "long dash", "dash ", "() ", "\t[",
        "[ul_", "{e4 only}", "##### NOCH", std::string(10000, 'x'), "Gr\xc3\xb6\xc3\x9f" "e",
        "\xe9", std::string("a\0b", 3),
        // Paths and dots only.
        ".", "..", " . \t", ". .", "...drill", "drill.", "drill. ", ".vias..drill.", "b.", "B.",
        "x.y", "0.0", "0.1", "0.1-INCH", "B..sig..vi", "b.b", "s.s.s", "l.L",
        "L.devices.gates.addlevel.must",
        "B.texts()", "sig.vi.dr.", "\r\nvias.drill\v\f", "bs.drill", "B.S.drill",
        LongPath(true), LongPath(false), "b.gr\xc3\xb6\xc3\x9f" "e", "\xe9.drill", "drill.\xe9",
        std::string("b.\0.drill", 9), std::string("\0.\0", 3),
        // Led by a type.
        "UL_HOLE.drill", "ul_hole.DR", "UL_HOLE.", "UL_HOLE", " Ul_Hole. ", "UL_HOLE..drill.",
        "UL_PAD.diameter", "ul_pad.diameter[layer]", "UL_PAD.diameter[", "UL_PACKAGE.wires.x",
        "UL_PACKAGE.wires().x1", "UL_ELEMENT.package.name", "UL_LAYER.color.magenta",
        "UL_BOARD.", "UL_BOARD.holes", "UL_CLASS.drill", "UL_HOLES.drill", "UL_.x", ".UL_HOLE.",
        "B.UL_HOLE.drill", "UL_HOLE.q", "UL_HOLE.drill.x",
        // Letters in order, and too few of them.
        "drll", "sgnls", "pnrf", "DR", "d l", "s\xe9gnals", "\xc3\xa4\xc3\xb6\xc3\xbc",
        std::string("dr\0ll", 5), "xxxxxxxx", "eee", "ntnt"};
    for (VersionFilter filter : EveryFilter) {
        for (const std::string& query : queries) {
            SCOPED_TRACE(FilterName(filter) + ", query \"" + query.substr(0, 20) + "\"");
            EXPECT_TRUE(SearchMatchesModel(filter, query));
        }
    }
}

TEST(FindIndex, BlankQueriesFindNothing)
{
    for (const char* query : {"", " ", "\t", " \t  \t", "\r\n", " \v\f "})
        EXPECT_TRUE(IndexFor(Eagle4Only).Find(query).empty()) << '"' << query << '"';
}

TEST(FindIndex, QueriesIgnoreCaseAndSurroundingBlanks)
{
    const FindIndex& index = IndexFor(Eagle4Only);
    EXPECT_EQ(index.Find(" \tMAGENTA  "), index.Find("magenta"));
    EXPECT_FALSE(index.Find("magenta").empty());
}

struct Trim {
    const char* query;
    const char* searched;
};

void PrintTo(const Trim& trim, std::ostream* os)
{
    *os << testing::PrintToString(std::string(trim.query));
}

class TrimTest : public testing::TestWithParam<Trim> {};

// What a paste brings along around a word is not searched for; what lies
// between words is.
TEST_P(TrimTest, SearchesTheQueryWithoutTheSpaceAround)
{
    EXPECT_EQ(TrimmedQuery(GetParam().query), GetParam().searched);
    for (VersionFilter filter : EveryFilter) {
        SCOPED_TRACE(FilterName(filter));
        EXPECT_EQ(IndexFor(filter).Find(GetParam().query), IndexFor(filter).Find(GetParam().searched));
    }
}

INSTANTIATE_TEST_SUITE_P(
    FindIndex, TrimTest,
    testing::Values(Trim{"drill\n", "drill"}, Trim{"drill\r\n", "drill"}, Trim{"\n\ndrill", "drill"},
                    Trim{" \t\v\f\rdrill\t ", "drill"}, Trim{"\xc2\xa0" "drill\xc2\xa0", "drill"},
                    Trim{"\xe3\x80\x80no swap\xe2\x80\xa8", "no swap"},
                    Trim{"\r\nno swap\r\n", "no swap"}, Trim{"no\nswap", "no\nswap"},
                    Trim{" \n\t\r\xc2\x85", ""}, Trim{"", ""},
                    // A lone byte of a wide space is no space.
                    Trim{"\xa0" "drill\xc2", "\xa0" "drill\xc2"}));

// A root's line is its row, which names it; every other line is the
// status line its node gets.
TEST(FindIndex, RootLinesAreTheirRows)
{
    for (VersionFilter filter : EveryFilter) {
        SCOPED_TRACE(FilterName(filter));
        const FindIndex& index = IndexFor(filter);
        std::vector<std::string> roots;
        for (NodeNumber node = 0; node < index.NodeCount(); ++node) {
            if (index.Depth(node) == 0)
                roots.push_back(index.ResultLine(node));
        }
        EXPECT_EQ(roots, (std::vector<std::string>{"library(L) [UL_LIBRARY]", "schematic(S) [UL_SCHEMATIC]",
                                                   "board(B) [UL_BOARD]"}));
        EXPECT_EQ(ResultLines(index, "board").front(), "board(B) [UL_BOARD]");
        EXPECT_EQ(ResultLines(index, "UL_SCHEMATIC").front(), "schematic(S) [UL_SCHEMATIC]");
    }
}

// "[5 -> Magenta]" is found by its meaning in every layer list; its path
// stops at its value node, so the line adds the entry's text.
TEST(FindIndex, ValueEntryLinesEndInTheirText)
{
    const std::vector<std::string> lines = ResultLines(IndexFor(Eagle4Only), "magenta");
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"L.layers.color [5 -> Magenta]",
                                        "S.layers.color [5 -> Magenta]",
                                        "B.layers.color [5 -> Magenta]"}));
}

// The fallback leaf's path already ends in its own text.
TEST(FindIndex, FallbackLeafLineIsItsPath)
{
    const std::vector<std::string> lines = ResultLines(IndexFor(Eagle4Only), "noch nicht");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "L.packages.contacts.pad.shape[layer].##### noch nicht implementiert #####");
}

struct Order {
    VersionFilter filter;
    const char* query;
    const char* earlier;
    const char* later;
};

void PrintTo(const Order& order, std::ostream* os)
{
    *os << FilterName(order.filter) << " \"" << order.query << '"';
}

class RankingTest : public testing::TestWithParam<Order> {};

TEST_P(RankingTest, ComesFirst)
{
    const Order& order = GetParam();
    const std::vector<std::string> lines = ResultLines(IndexFor(order.filter), order.query);
    const auto earlier = std::find(lines.begin(), lines.end(), order.earlier);
    const auto later = std::find(lines.begin(), lines.end(), order.later);
    ASSERT_NE(earlier, lines.end()) << order.earlier;
    ASSERT_NE(later, lines.end()) << order.later;
    EXPECT_LT(earlier, later);
}

INSTANTIATE_TEST_SUITE_P(
    FindIndex, RankingTest,
    testing::Values(
        // A name equal to the query beats a shallower name that starts with it.
        Order{Eagle4Only, "layer", "B.arcs.layer [int: 1 ... 255]", "L.layers() [UL_LAYER]"},
        // A root's name is the word before "(".
        Order{Eagle4Only, "LIBRARY", "library(L) [UL_LIBRARY]", "L.devices.library [string]"},
        // A value entry's name is its meaning.
        Order{Eagle4Only, "magenta", "B.libraries.layers.color [5 -> Magenta]",
              "L.layers.color [13 -> LMagenta]"},
        // A name containing the query beats a shallower text holding it elsewhere.
        Order{Eagle4Only, "wire", "L.symbols.pins.length [0 -> NoWire]",
              "B.wires.pieces [UL_WIRE]"},
        // Shallower first, though the library comes first in the outline.
        Order{Eagle4Only, "drill", "B.holes.drill [int: u]", "L.packages.holes.drill [int: u]"},
        // Then outline order.
        Order{Eagle4Only, "drill", "S.classes.drill [int: u]", "B.classes.drill [int: u]"},
        Order{Eagle3Only, "shape", "B.signals.vias.shape [int: see below]",
              "L.packages.contacts.pad.shape [int: see below]"},
        Order{Neither, "e4 only", "L.description [string] {E4 only}",
              "S.classes() [UL_CLASS] {E4 only}"}));

struct Absent {
    VersionFilter filter;
    const char* query;
};

void PrintTo(const Absent& absent, std::ostream* os)
{
    *os << FilterName(absent.filter) << " \"" << absent.query << '"';
}

class AbsentTest : public testing::TestWithParam<Absent> {};

// What a setting hides, or a marker it cuts off, cannot be found under it.
TEST_P(AbsentTest, FindsNothing)
{
    EXPECT_TRUE(IndexFor(GetParam().filter).Find(GetParam().query).empty());
}

INSTANTIATE_TEST_SUITE_P(FindIndex, AbsentTest,
                         testing::Values(Absent{Eagle3Only, "class"}, Absent{Eagle4Only, "E4 only"},
                                         Absent{Eagle4Only, "u] {"},
                                         Absent{Eagle3Only, "devicesets"}));

// What a user types and what the list then begins with, under "Eagle 4 only".
struct Example {
    const char* query;
    // None: the list is empty.
    std::vector<std::string> firstLines;
    FoundBy kind;
};

void PrintTo(const Example& example, std::ostream* os)
{
    *os << '"' << example.query << '"';
}

class ExampleTest : public testing::TestWithParam<Example> {};

TEST_P(ExampleTest, ListBeginsWith)
{
    const Example& example = GetParam();
    const FindIndex& index = IndexFor(Eagle4Only);
    const std::vector<std::string> lines = ResultLines(index, example.query);
    if (example.firstLines.empty()) {
        EXPECT_TRUE(lines.empty()) << lines.size() << " found";
    }
    const std::size_t compared = std::min(lines.size(), example.firstLines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(compared)),
              example.firstLines);
    EXPECT_EQ(index.Search(example.query).Kind, example.kind);
}

INSTANTIATE_TEST_SUITE_P(
    FindIndex, ExampleTest,
    testing::Values(
        Example{"vias.drill", {"B.signals.vias.drill [int: u]"}, FoundBy::Path},
        Example{"B.sig.vi.dr", {"B.signals.vias.drill [int: u]"}, FoundBy::Path},
        Example{"layers.color.mag",
                {"L.layers.color [5 -> Magenta]", "S.layers.color [5 -> Magenta]",
                 "B.layers.color [5 -> Magenta]"},
                FoundBy::Path},
        Example{"S.drill", {"S.classes.drill [int: u]"}, FoundBy::Path},
        // A lone piece is the plain search.
        Example{"drill.",
                {"S.classes.drill [int: u]", "B.classes.drill [int: u]",
                 "B.holes.drill [int: u]"},
                FoundBy::Containing},
        // Dots alone are no path: the text as typed is searched.
        Example{".", {"L.symbols.pins.length [1 -> 0.1-Inch-Wire]"}, FoundBy::Containing},
        Example{"...", {"L.layers.number [int: 1 ... 255]"}, FoundBy::Containing},
        Example{" .. ", {"L.layers.number [int: 1 ... 255]"}, FoundBy::Containing},
        Example{"....", {}, FoundBy::Containing},
        // A root's prefix alone lists that root first, then its places.
        Example{"S.", {"schematic(S) [UL_SCHEMATIC]", "S.grid [UL_GRID]"}, FoundBy::Path},
        Example{" b. ", {"board(B) [UL_BOARD]", "B.area [UL_AREA]"}, FoundBy::Path},
        // Nothing matches it as a path; the texts holding it follow as ever.
        Example{"0.0", {"B.arcs.angle1 [real: 0.0 ... 359.9]"}, FoundBy::Containing},
        Example{"drll", {"S.classes.drill [int: u]"}, FoundBy::LettersInOrder},
        Example{"sgnls", {"B.signals() [UL_SIGNAL]"}, FoundBy::LettersInOrder},
        Example{"pnrf", {"S.nets.pinrefs() [UL_PINREF]"}, FoundBy::LettersInOrder}));

// The nodes with the longest paths are found by their whole path, under
// every setting, as a path and first of all.
TEST(FindIndex, LongestPathsFindTheirNode)
{
    for (VersionFilter filter : EveryFilter) {
        SCOPED_TRACE(FilterName(filter));
        const auto& nodes = ModelFor(filter).Nodes();
        const std::size_t most =
            std::max_element(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
                return a.segments.size() < b.segments.size();
            })->segments.size();
        for (NodeNumber node = 0; node < nodes.size(); ++node) {
            if (nodes[node].segments.size() != most)
                continue;
            std::string path;
            for (const std::string& segment : nodes[node].segments)
                path += segment + ".";
            const std::vector<NodeNumber> found = IndexFor(filter).Find(path);
            ASSERT_FALSE(found.empty()) << path;
            EXPECT_EQ(found.front(), node) << path;
        }
    }
}

TEST(FindIndex, LonePieceIsThePlainSearch)
{
    const FindIndex& index = IndexFor(Eagle4Only);
    EXPECT_EQ(index.Find("drill."), index.Find("drill"));
    EXPECT_EQ(index.Find(" .vias. "), index.Find("vias"));
}

// "S." keeps the search to the schematic: every place in it, and nothing else.
TEST(FindIndex, RootPrefixAloneListsThatRootsPlaces)
{
    const FindIndex& index = IndexFor(Eagle4Only);
    for (const char* root : {"L.", "S.", "B."}) {
        SCOPED_TRACE(root);
        const std::vector<NodeNumber> found = index.Find(root);
        const std::string line = index.ResultLine(found.front());
        EXPECT_EQ(index.Depth(found.front()), 0U) << line;
        std::size_t below = 0;
        NodeNumber top = 0;
        for (NodeNumber node = 0; node < index.NodeCount(); ++node) {
            top = index.Depth(node) == 0 ? node : top;
            below += top == found.front() ? 1 : 0;
        }
        EXPECT_EQ(found.size(), below);
        for (NodeNumber node : found)
            ASSERT_TRUE(index.ResultLine(node).starts_with(root) || node == found.front())
                << index.ResultLine(node);
    }
}

// A path led by a type lists the member under every node of the type, the
// whole member before a longer one it is the start of, shallower first; the
// type and a dot alone list the type's nodes and nothing else.
TEST(FindIndex, TypeLedPathListsTheMemberUnderEveryNodeOfTheType)
{
    const FindIndex& index = IndexFor(Eagle4Only);
    const FindResult drill = index.Search(" ul_HOLE.Dr ");
    EXPECT_EQ(drill.Kind, FoundBy::Path);
    ASSERT_GE(drill.ByPath, 2U);
    EXPECT_EQ(CopiedPath(index, drill.Nodes[0]), "B.holes.drill");
    EXPECT_EQ(CopiedPath(index, drill.Nodes[1]), "L.packages.holes.drill");
    for (std::size_t i = 0; i < drill.ByPath; ++i)
        EXPECT_TRUE(CopiedPath(index, drill.Nodes[i]).ends_with("holes.drill")) << i;

    // "devices" names one list of a library in full and starts another.
    const std::vector<std::string> devices = ResultLines(index, "UL_LIBRARY.devices");
    const auto named = [](const std::string& line) { return line.find(".devices() ") != std::string::npos; };
    const auto started = [](const std::string& line) { return line.find(".devicesets() ") != std::string::npos; };
    const auto longer = std::find_if(devices.begin(), devices.end(), started);
    ASSERT_NE(longer, devices.end());
    ASSERT_NE(longer, devices.begin());
    EXPECT_TRUE(std::all_of(devices.begin(), longer, named));
    EXPECT_TRUE(std::all_of(longer, devices.end(), started));
    // Named in full outranks shallower: the library's own device sets, one
    // level down, follow the devices of the board's libraries, two down.
    const std::vector<NodeNumber> found = index.Find("UL_LIBRARY.devices");
    const auto firstStarted = static_cast<std::size_t>(longer - devices.begin());
    EXPECT_LT(index.Depth(found[firstStarted]), index.Depth(found[firstStarted - 1]));

    const FindResult holes = index.Search("UL_HOLE.");
    EXPECT_EQ(holes.ByPath, holes.Nodes.size());
    std::size_t expected = 0;
    for (NodeNumber node = 0; node < index.NodeCount(); ++node)
        expected += index.Text(node).find("[UL_HOLE]") != std::string_view::npos ? 1 : 0;
    EXPECT_EQ(holes.Nodes.size(), expected);
    for (std::size_t i = 1; i < holes.Nodes.size(); ++i)
        EXPECT_LE(index.Depth(holes.Nodes[i - 1]), index.Depth(holes.Nodes[i]));
}

TEST(FindIndexes, KeepsOneIndexPerSetting)
{
    FindIndexes indexes;
    const FindIndex& eagle4 = indexes.For(Eagle4Only);
    const FindIndex& eagle3 = indexes.For(Eagle3Only);
    EXPECT_EQ(&indexes.For(Eagle4Only), &eagle4);
    EXPECT_NE(&eagle3, &eagle4);
    EXPECT_TRUE(eagle3.Filter().Eagle3Only && !eagle3.Filter().Eagle4Only);
    EXPECT_FALSE(indexes.For(Neither).Find("{E3 only}").empty());
    EXPECT_TRUE(eagle3.Find("{E3 only}").empty());
}

} // namespace
} // namespace tervain
