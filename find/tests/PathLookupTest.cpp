#include "FindTestSupport.h"
#include "PathLookup.h"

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
    // A list copies its path with the "()" its members' paths leave out.
    Named{"B.signals()", "B.signals() [UL_SIGNAL]"},
    Named{"S.sheets.nets.segments.junctions()\t[UL_JUNCTION]",
          "S.sheets.nets.segments.junctions()\t[UL_JUNCTION]"},
    Named{"B.signals.vias.drill [int: u]", ""},
    Named{"B.signals.vias.drill ", ""},
    Named{" B.signals.vias.drill", ""},
    Named{"b.signals.vias.drill", ""},
    Named{"B.signals.vias.drill.", ""},
    Named{"B.signals.vias.drill.x", ""},
    Named{"B.signals..vias.drill", ""},
    Named{"B.signals.vias", ""},
    Named{"vias.drill", ""},
    Named{"B", ""},
    Named{"", ""},
    Named{".", ""},
    Named{std::string(10000, 'B'), ""},
    Named{std::string("B.\0", 3), ""},
    Named{"B.signals.vias.dr\xc3\xafll", ""}));

TEST(PathLookup, HonoursTheBoxSetting)
{
    // A via's plain diameter is Eagle 3's, the layered one Eagle 4's.
    EXPECT_FALSE(FindPath(IndexFor(Eagle4Only), "B.signals.vias.diameter"));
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
