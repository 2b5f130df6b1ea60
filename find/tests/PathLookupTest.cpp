#include "FindTestSupport.h"
#include "ItemPath.h"
#include "PathLookup.h"
#include "MemberText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace tervain {
namespace {

// Every path that some node copies names the first such node in outline
// order; paths are read off the model, which knows nothing of the lookup.
// Under memcheck TERVAIN_PATH_STRIDE checks only every so many nodes.
TEST(PathLookup, EveryCopiedPathNamesTheFirstNodeThatCopiesIt)
{
    const char* stride = std::getenv("TERVAIN_PATH_STRIDE");
    const std::size_t step = stride ? std::strtoul(stride, nullptr, 10) : 1;
    for (VersionFilter filter : EveryFilter) {
        SCOPED_TRACE(FilterName(filter));
        const FindIndex& index = IndexFor(filter);
        const model::FullOutline& outline = ModelFor(filter);
        std::map<std::string, NodeNumber> first;
        for (NodeNumber node = 0; node < outline.Nodes().size(); ++node)
            first.try_emplace(outline.Copied(outline.Nodes()[node].path), node);
        std::size_t checked = 0;
        for (const auto& [path, node] : first) {
            if (checked++ % step != 0)
                continue;
            ASSERT_EQ(FindPath(index, path), node) << path;
            ASSERT_EQ(CopiedPath(index, node), path);
        }
    }
}

// Every node's copied path, and the path part of its line in the find list
// (which a value entry shares with its value node), is one to paste: no tab
// or blank at its end or before a type, and it leads back to the first node
// that copies it. A root's line names it by its row instead.
TEST(PathLookup, EveryNodesPathCanBePastedBack)
{
    const char* stride = std::getenv("TERVAIN_PATH_STRIDE");
    const std::size_t step = stride ? std::strtoul(stride, nullptr, 10) : 1;
    for (VersionFilter filter : EveryFilter) {
        SCOPED_TRACE(FilterName(filter));
        const FindIndex& index = IndexFor(filter);
        const model::FullOutline& outline = ModelFor(filter);
        std::map<std::string, NodeNumber> first;
        for (NodeNumber node = 0; node < index.NodeCount(); ++node) {
            const std::string path = outline.Copied(outline.Nodes()[node].path);
            first.try_emplace(path, node);
            ASSERT_EQ(path.find('\t'), std::string::npos) << path;
            ASSERT_FALSE(path.ends_with(' ')) << path;
            ASSERT_EQ(path.find(" ["), std::string::npos) << path;
            if (node % step != 0)
                continue;
            ASSERT_EQ(CopiedPath(index, node), path);
            const std::string line = index.ResultLine(node);
            if (index.Depth(node) > 0) {
                ASSERT_EQ(ClipboardText(line), path) << line;
                ASSERT_EQ(FindPath(index, path), first.at(path)) << path;
            } else {
                // A root's line is its row; without the type it names the root too.
                ASSERT_EQ(FindPath(index, PathPart(line)), node) << line;
            }
        }
    }
}

// The copied path of a list without its "()", or of a member without its
// "[layer]", names it where exactly one copied path comes to that; read off
// the model, whose paths know nothing of the lookup.
TEST(PathLookup, APathWithoutItsParenthesesOrLayerNamesTheOneMemberItFits)
{
    const char* stride = std::getenv("TERVAIN_PATH_STRIDE");
    const std::size_t step = stride ? std::strtoul(stride, nullptr, 10) : 1;
    const auto loosened = [](std::string path) {
        for (const std::string part : {"()", "[layer]"}) {
            for (std::size_t at = path.find(part); at != std::string::npos; at = path.find(part))
                path.erase(at, part.size());
        }
        return path;
    };
    for (VersionFilter filter : EveryFilter) {
        SCOPED_TRACE(FilterName(filter));
        const FindIndex& index = IndexFor(filter);
        const model::FullOutline& outline = ModelFor(filter);
        std::map<std::string, NodeNumber> exact;
        for (NodeNumber node = 0; node < outline.Nodes().size(); ++node)
            exact.try_emplace(outline.Copied(outline.Nodes()[node].path), node);
        // For each loosened path that is no exact one: the exact paths it comes from.
        std::map<std::string, std::map<std::string, NodeNumber>> loose;
        for (const auto& [path, node] : exact) {
            if (const std::string shorter = loosened(path); !exact.contains(shorter))
                loose[shorter].emplace(path, node);
        }
        std::size_t ones = 0;
        std::size_t checked = 0;
        for (const auto& [shorter, paths] : loose) {
            ones += paths.size() == 1 ? 1 : 0;
            if (checked++ % step != 0 && paths.size() == 1)
                continue;
            const std::optional<NodeNumber> found = FindPath(index, shorter);
            if (paths.size() == 1)
                ASSERT_EQ(found, paths.begin()->second) << shorter;
            else
                ASSERT_EQ(found, std::nullopt) << shorter;
        }
        EXPECT_GT(ones, 100U);
    }
}

struct Named {
    std::string path;
    // The result line of the node the path names, or empty for none.
    std::string line;
};

void PrintTo(const Named& named, std::ostream* out)
{
    *out << testing::PrintToString(named.path.substr(0, 60));
}

class PathLookupExamples : public testing::TestWithParam<Named> {};

TEST_P(PathLookupExamples, UnderEagle4Only)
{
    const FindIndex& index = IndexFor(Eagle4Only);
    const std::optional<NodeNumber> node = FindPath(index, GetParam().path);
    EXPECT_EQ(node ? index.ResultLine(*node) : "", GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathLookupExamples, testing::Values(
    Named{"B.signals.vias.drill", "B.signals.vias.drill [int: u]"},
    // The value member comes before its value entries, which copy its path too.
    Named{"L.layers.color", "L.layers.color [int: see below]"},
    Named{"L.", "library(L) [UL_LIBRARY]"},
    Named{"S.", "schematic(S) [UL_SCHEMATIC]"},
    Named{"B.", "board(B) [UL_BOARD]"},
    // A root's line in the find list, without its type.
    Named{"board(B)", "board(B) [UL_BOARD]"},
    Named{"library(L)", "library(L) [UL_LIBRARY]"},
    Named{"schematic(S)", "schematic(S) [UL_SCHEMATIC]"},
    Named{"board(B) [UL_BOARD]", ""},
    Named{"board", ""},
    // A list copies its path with the "()" its members' paths leave out.
    Named{"B.signals()", "B.signals() [UL_SIGNAL]"},
    // The tab before the type is no part of the path.
    Named{"S.sheets.nets.segments.junctions()", "S.sheets.nets.segments.junctions()\t[UL_JUNCTION]"},
    Named{"S.sheets.nets.segments.junctions()\t[UL_JUNCTION]", ""},
    Named{"B.texts()", "B.texts()  [UL_TEXT]"},
    // Without a list's "()": the list, as long as no member is so named.
    Named{"S.sheets.nets", "S.sheets.nets() [UL_NET]"},
    Named{"S.sheets.nets.segments.pinrefs", "S.sheets.nets.segments.pinrefs()\t[UL_PINREF]"},
    Named{"B.signals.vias", "B.signals.vias() [UL_VIA]"},
    Named{"B.signals.vias.diameter", "B.signals.vias.diameter[layer] [int: u]"},
    Named{"L.packages.contacts.pad.shape.##### noch nicht implementiert #####",
          "L.packages.contacts.pad.shape[layer].##### noch nicht implementiert #####"},
    Named{"B.signals.vias.drill [int: u]", ""},
    Named{"B.signals.vias.drill ", ""},
    Named{" B.signals.vias.drill", ""},
    Named{"b.signals.vias.drill", ""},
    Named{"B.signals.vias.drill.", ""},
    Named{"B.signals.vias.drill.x", ""},
    Named{"B.signals..vias.drill", ""},
    Named{"vias.drill", ""},
    Named{"B", ""},
    Named{"", ""},
    Named{".", ""},
    Named{std::string(10000, 'B'), ""},
    Named{std::string("B.\0", 3), ""},
    Named{"B.signals.vias.dr\xc3\xafll", ""}));

// Where two members come to the same path once "()" and "[layer]" are left
// out, that path names neither: no such pair stands side by side in the
// catalogue, so a small outline of its own has one.
TEST(PathLookup, APathThatFitsTwoMembersLooselyNamesNeither)
{
    const std::vector<std::string_view> roots{"board(B) [UL_BOARD]"};
    const std::map<std::string_view, std::vector<ChildLine>> children{
        {"board(B) [UL_BOARD]", {{"a() [UL_A]", true}, {"a[layer] [int]", false}, {"b()\t[UL_B]", true}}},
        {"a() [UL_A]", {{"x [int]", false}}},
        {"b()\t[UL_B]", {{"y[layer] [int]", false}}},
    };
    const ChildrenOf childrenOf = [&children](std::string_view text) { return children.at(text); };
    const auto named = [&](std::string_view path) {
        const std::optional<OutlinePlace> place = PlaceOfPath(roots, childrenOf, path);
        return place ? std::string(place->Texts.back()) : std::string("(none)");
    };
    EXPECT_EQ(named("B.a"), "(none)");
    EXPECT_EQ(named("B.a()"), "a() [UL_A]");
    EXPECT_EQ(named("B.a[layer]"), "a[layer] [int]");
    EXPECT_EQ(named("B.a.x"), "x [int]");
    EXPECT_EQ(named("B.b"), "b()\t[UL_B]");
    EXPECT_EQ(named("B.b.y"), "y[layer] [int]");
    const std::optional<OutlinePlace> y = PlaceOfPath(roots, childrenOf, "B.b.y");
    ASSERT_TRUE(y);
    EXPECT_EQ(y->Positions, (std::vector<std::size_t>{0, 2, 0}));
    EXPECT_EQ(CopiedPath(*y), "B.b.y[layer]");
}

TEST(PathLookup, HonoursTheBoxSetting)
{
    // A via's plain diameter is Eagle 3's, the layered one Eagle 4's.
    EXPECT_TRUE(FindPath(IndexFor(Eagle3Only), "B.signals.vias.diameter"));
    EXPECT_TRUE(FindPath(IndexFor(Neither), "B.signals.vias.diameter"));
    EXPECT_TRUE(FindPath(IndexFor(Eagle4Only), "B.signals.vias.diameter[layer]"));
    EXPECT_FALSE(FindPath(IndexFor(Eagle3Only), "B.signals.vias.diameter[layer]"));
}

TEST(PathLookup, CodeTextIsWhatCopyAsCodeGives)
{
    const FindIndex& index = IndexFor(Eagle4Only);
    const std::optional<NodeNumber> drill = FindPath(index, "B.signals.vias.drill");
    ASSERT_TRUE(drill);
    EXPECT_EQ(CodeText(index, *drill), "board(B) {\n"
                                       "  B.signals(S) {\n"
                                       "    S.vias(V) {\n"
                                       "      printf(\"%f mm\\n\", u2mm(V.drill));\n"
                                       "    }\n"
                                       "  }\n"
                                       "}\n");
}

} // namespace
} // namespace tervain
