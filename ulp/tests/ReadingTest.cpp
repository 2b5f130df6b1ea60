// Which node an expression reaches at a cursor, for the shapes a program
// takes while it is typed.

#include "Marked.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tervain::ulp {
namespace {

using test::BothVersions;
using test::Eagle3Only;
using test::Mark;

struct NodeCase {
    std::string name;
    std::string marked;
    // The node whose members complete at each mark, by the path Ctrl+C
    // copies for it (a list member keeps its "()"); "" where nothing completes.
    std::vector<std::string> nodes;
    VersionFilter filter = BothVersions;

    friend void PrintTo(const NodeCase& c, std::ostream* out) { *out << c.name; }
};

class NodeAtCursor : public testing::TestWithParam<NodeCase> {};

TEST_P(NodeAtCursor, IsTheNodeTheExpressionReaches)
{
    const NodeCase& c = GetParam();
    const test::Marked marked = Mark(c.marked);
    ASSERT_EQ(marked.Cursors.size(), c.nodes.size()) << "one expected node per mark";
    const Program program(marked.Text, c.filter);
    for (std::size_t i = 0; i < c.nodes.size(); ++i) {
        SCOPED_TRACE("mark " + std::to_string(i));
        EXPECT_EQ(program.NodeAt(marked.Cursors[i]).value_or(""), c.nodes[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Snippets, NodeAtCursor,
    testing::Values(
        NodeCase{"NestedThreeDeep",
                 "board(B) {\n"
                 "  B.signals(S) {\n"
                 "    S.vias(V) {\n"
                 "      V.|\n"
                 "    }\n"
                 "    S.|\n"
                 "  }\n"
                 "  B.|\n"
                 "}\n"
                 "B.|",
                 {"B.signals.vias()", "B.signals()", "B.", ""}},
        NodeCase{"NestedThroughAnObjectMember",
                 "board(B) B.elements(E) { E.package.contacts(C) { C.pad.| } E.package.| }",
                 {"B.elements.package.contacts.pad", "B.elements.package"}},
        NodeCase{"ReusedNameHidesTheOuterOneUntilItsStatementEnds",
                 "board(B) { B.signals(S) { S.wires(S) { S.| } S.| } }",
                 {"B.signals.wires()", "B.signals()"}},
        NodeCase{"SchematicAndLibraryRoots",
                 "schematic(S) { S.sheets(SH) { SH.| } }\nlibrary(L) L.|;\nS.|",
                 {"S.sheets()", "L.", ""}},
        NodeCase{"UnbracedBodiesEndWithTheirStatement",
                 "board(B) B.signals(S) S.wires(W) printf(\"%d\", W.|); W.| S.| B.|",
                 {"B.signals.wires()", "", "", ""}},
        NodeCase{"UnbracedBodyHoldsAWholeIfElse",
                 "board(B) { B.signals(S) if (S.|) x(); else S.|; S.| }",
                 {"B.signals()", "B.signals()", ""}},
        NodeCase{"UnbracedBodyHoldsAWholeDoWhile",
                 "board(B) { B.signals(S) do { S.|; } while (S.|); S.| }",
                 {"B.signals()", "B.signals()", ""}},
        NodeCase{"UnbracedBodyHoldsABlockStatement",
                 "board(B) output(\"list.txt\", \"wt\") { B.signals(S) printf(\"%s\", S.|); B.| } B.|",
                 {"B.signals()", "B.", ""}},
        NodeCase{"UnbracedBodyHoldsAWholeForLoop",
                 "board(B) for (i = 0; B.|; i++) B.|; B.|",
                 {"B.", "B.", ""}},
        NodeCase{"LoopsWithoutParentheses",
                 "library(L) { L.symbols(Y) { Y.circles(C) { C.| } } }\n"
                 "board(B) B.signals(S) S.polygons(P) P.fillings(F) { F.| }",
                 {"L.symbols.circles", "B.signals.polygons.fillings"}},
        NodeCase{"CursorInsideAStringOrAComment",
                 "board(B) {\n"
                 "  printf(\"B.|\"); // B.|\n"
                 "  /* B.| */ B.|\n"
                 "  char c = '.'; B.|\n"
                 "}",
                 {"", "", "", "B.", "B."}},
        NodeCase{"SlashesInsideAStringAreNoComment",
                 "board(B) { string url = \"http://example.org/\"; B.| }",
                 {"B."}},
        NodeCase{"EscapedQuoteKeepsTheStringOpen",
                 "board(B) { printf(\"say \\\"B.|\\\" \"); B.| }",
                 {"", "B."}},
        NodeCase{"UnclosedCommentRunsToTheEnd",
                 "board(B) { B.| /* B.| \n B.signals(S) { S.|",
                 {"B.", "", ""}},
        NodeCase{"UnclosedStringEndsWithItsLine",
                 "board(B) { printf(\"B.|\n B.| }",
                 {"", "B."}},
        NodeCase{"HalfTypedMember",
                 "board(B) { B.sig| B.signals(S) { S.vi| } }",
                 {"B.", "B.signals()"}},
        NodeCase{"CrLfLineEnds",
                 "board(B) {\r\n  B.signals(S) {\r\n    S.|\r\n  } // B.|\r\n  B.|\r\n}\r\n",
                 {"B.signals()", "", "B."}},
        NodeCase{"PreprocessorLinesHoldNoCode",
                 "#include \"B.|\"\n#usage \"board(B) \"\n\"B.|\"\nboard(B) { B.| }",
                 {"", "", "B."}},
        NodeCase{"AValueMemberHasNoMembers",
                 "board(B) { B.grid.unit.|; B.grid.|; B.name.|; }",
                 {"", "B.grid", ""}},
        NodeCase{"UnboundNamesReachNothing",
                 "board(B) { x.| foo().| B.signals(S) { } S.| }",
                 {"", "", ""}},
        NodeCase{"AMemberOnlyInTheOtherVersionBindsNothing",
                 "board(B) { B.classes(C) { C.| } B.| }",
                 {"", "B."}, Eagle3Only},
        NodeCase{"BlanksBeforeTheDot",
                 "board(B) { B.signals(S) { S .|; B.grid\t.|; B.signals .| } }",
                 {"B.signals()", "B.grid", ""}},
        NodeCase{"NumbersAreNoExpressions",
                 "board(B) { x = 1.| B.| }",
                 {"", "B."}}),
    [](const auto& testCase) { return testCase.param.name; });

} // namespace
} // namespace tervain::ulp
