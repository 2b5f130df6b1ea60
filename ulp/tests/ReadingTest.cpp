// Which node an expression reaches at a cursor, for the shapes a program
// takes while it is typed.

#include "Marked.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tervain::ulp {
namespace {

using test::BothVersions;
using test::Eagle3Only;
using test::Listed;
using test::Mark;

// The rows are aggregates filled in this order, so a new field belongs at the end with a default,
// or every row has to change.
struct NodeCase {
    std::string name;
    std::string marked;
    // The node whose members complete at each mark, by the path Ctrl+C
    // copies for it (a list member keeps its "()"); "" where nothing completes.
    std::vector<std::string> nodes;
    // Both flags false, so a row that names no filter reads members of either version. The rows
    // about the other version set Eagle3Only.
    VersionFilter filter = BothVersions;

    // GoogleTest finds this through the argument's type and shows the name for a failing row,
    // rather than the struct's bytes.
    friend void PrintTo(const NodeCase& c, std::ostream* out) { *out << c.name; }
};

class NodeAtCursor : public testing::TestWithParam<NodeCase> {};

// All marks of a row are asked of one Program, so a row also shows that bindings begin and end at
// the right places within a single text, not just that one expression is understood.
TEST_P(NodeAtCursor, IsTheNodeTheExpressionReaches)
{
    const NodeCase& c = GetParam();
    const test::Marked marked = Mark(c.marked);
    // Fatal, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(marked.Cursors.size(), c.nodes.size()) << "one expected node per mark";
    // Built from the text without marks, the one in which the cursors are offsets. In "B.|" the
    // mark is gone and the cursor is 2, just after the dot.
    const Program program(marked.Text, c.filter);
    for (std::size_t i = 0; i < c.nodes.size(); ++i) {
        SCOPED_TRACE("mark " + std::to_string(i));
        // No node and an empty path compare alike here, which is why "" in a row can stand for
        // nothing. A root's path is not empty: it keeps its dot, as in "B.".
        EXPECT_EQ(program.NodeAt(marked.Cursors[i]).value_or(""), c.nodes[i]);
    }
}

// Most rows pair a mark where a name is bound with one just past its reach. In
// UnbracedBodiesEndWithTheirStatement the ";" after printf ends the bodies of W, S and B together,
// so the last three marks expect "". In ReusedNameHidesTheOuterOneUntilItsStatementEnds the second
// "S.|" is back at "B.signals()" once the inner braces close. HalfTypedMember expects the node
// before the dot, whatever follows it. The row's name becomes part of the test's name, so it has
// to be unique and made of letters and digits.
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
        NodeCase{"BelowAMemberOfTheOtherVersion",
                 "board(B) { B.polygons(P) P.contours(W) { W.| } P.contours.| }",
                 {"B.polygons.contours()", ""}, Eagle3Only},
        NodeCase{"AMemberOnlyInTheOtherVersionBindsItsNode",
                 "board(B) { B.classes(C) { C.| } B.| }",
                 {"B.classes()", "B."}, Eagle3Only},
        NodeCase{"BlanksBeforeTheDot",
                 "board(B) { B.signals(S) { S .|; B.grid\t.|; B.signals .| } }",
                 {"B.signals()", "B.grid", ""}},
        NodeCase{"NumbersAreNoExpressions",
                 "board(B) { x = 1.| B.| }",
                 {"", "B."}}),
    [](const auto& testCase) { return testCase.param.name; });

// Names a program declares, and the statements that bind the object it
// runs in, reach a node of their type as a loop variable reaches its
// loop's: at each mark, completion offers the member, and the name before
// the dot (or the array before "[i].") hovers as the type.
struct DeclaredCase {
    std::string name;
    // Each mark follows its dot directly, as NameBeforeDot looks for the name from there.
    std::string marked;
    std::vector<std::string> members; // one offered at each mark; "" where nothing completes
    std::vector<std::string> types;   // what the name before the dot is, by its hover
    // Diagnostics are read under this filter too, so a row may not use a member that is a problem
    // under it.
    VersionFilter filter = BothVersions;

    friend void PrintTo(const DeclaredCase& c, std::ostream* out) { *out << c.name; }
};

class DeclaredAtCursor : public testing::TestWithParam<DeclaredCase> {};

// The last byte of the name whose "." ends just before cursor, past any "[...]".
std::size_t NameBeforeDot(const std::string& text, std::size_t cursor)
{
    // The search starts at the byte before the cursor, so with the mark right after a dot it finds
    // that very dot. The cursor must not be 0, as the subtraction would wrap round.
    std::size_t at = text.rfind('.', cursor - 1);
    // Leaves at on the first blank before the dot, or on the dot itself, so that the byte before
    // it belongs to the name or is a "]".
    while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t'))
        --at;
    // In "H[0]." the dot is at 4 and the "]" at 3, so at moves to the "[" at 1 and the result is
    // 0, the "H". The nearest "[" is taken, so the index may hold no brackets of its own.
    if (at > 0 && text[at - 1] == ']')
        at = text.rfind('[', at - 1);
    // Needs a name before the dot: with at 0 this would wrap round.
    return at - 1;
}

// Completion and hover are checked apart at each mark, since one can be empty without the other:
// under Eagle3Only the UL_DEVICESET parameter offers no members but still hovers as its type.
TEST_P(DeclaredAtCursor, CompletesAndHoversAsItsType)
{
    const DeclaredCase& c = GetParam();
    const test::Marked marked = Mark(c.marked);
    // These two checks are fatal because the loop below reads members, types and cursors by one
    // index.
    ASSERT_EQ(marked.Cursors.size(), c.members.size()) << "one expected member per mark";
    ASSERT_EQ(marked.Cursors.size(), c.types.size()) << "one expected type per mark";
    const Program program(marked.Text, c.filter);
    // The rows must read without problems even where a dot has no member after it yet. Each
    // problem is a failure of its own that does not end the test, so all of them are listed.
    for (const Diagnostic& problem : program.Diagnostics())
        ADD_FAILURE() << problem.Message;
    for (std::size_t i = 0; i < c.members.size(); ++i) {
        SCOPED_TRACE("mark " + std::to_string(i));
        const std::size_t cursor = marked.Cursors[i];
        const std::vector<Completion> items = program.CompleteAt(cursor);
        if (c.members[i].empty()) {
            // The message is evaluated only when the check fails, and then there is a first item
            // to name.
            EXPECT_TRUE(items.empty()) << items.front().Label;
        } else {
            // One matching label is enough, so a row needs to name only a member that tells its
            // type from the others it could be mixed up with.
            EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                                    [&](const Completion& item) { return item.Label == c.members[i]; }))
                << items.size() << " items";
        }
        const std::optional<Hover> hover = program.HoverAt(NameBeforeDot(marked.Text, cursor));
        if (c.types[i].empty()) {
            EXPECT_FALSE(hover) << hover->Markdown;
        } else {
            // Fatal, as the next line reads through the hover.
            ASSERT_TRUE(hover);
            // A part of the hover is enough: "UL_PACKAGE" will do for the chained member, while
            // "X: UL_HOLE" also fixes the name.
            EXPECT_NE(hover->Markdown.find(c.types[i]), std::string::npos) << hover->Markdown;
        }
    }
}

// In NamesAfterOneWithAValue the comma inside "s(1, 2)" must not end the value, or b4 would not be
// taken for the next name. In LocalVariablesHoldToTheEndOfTheirBlock the E of the elements loop
// ends with its statement and the declared E with the for body, so the last mark reaches nothing.
// The Latin-1 literal is split after "\xdf" and "\xf6" because a hex escape takes in every hex
// digit that follows, here the "e" and the "c".
INSTANTIATE_TEST_SUITE_P(
    Declarations, DeclaredAtCursor,
    testing::Values(
        DeclaredCase{"ObjectParameter", "void f(UL_ELEMENT E) { E.| }", {"package"}, {"E: UL_ELEMENT"}},
        DeclaredCase{"LoopOverAParameter", "void f(UL_PACKAGE P) { P.wires(W) { W.| } }", {"x1"}, {"W: UL_WIRE"}},
        DeclaredCase{"UnbracedLoopsInsideAFunction",
                     "void pins(UL_GATE G)\n{\n  G.symbol.pins(P)\n    P.wires(W) // its drawing\n      W.|;\n}",
                     {"x1"}, {"W: UL_WIRE"}},
        DeclaredCase{"SecondParameterAndArrayParameter",
                     "int g(UL_PACKAGE FP, UL_LAYER Layer, UL_HOLE H[]) {\r\n  Layer.|; H[0].|; FP.|\r\n}",
                     {"color", "drill", "holes"}, {"Layer: UL_LAYER", "H: UL_HOLE[]", "FP: UL_PACKAGE"}},
        DeclaredCase{"LoopVariableHidesAParameterForItsStatement",
                     "void f(UL_LAYER Layer) { board(B) B.layers(Layer) { Layer.| } Layer.| }",
                     {"color", "color"}, {"Layer: UL_LAYER, from B.layers(Layer)", "Layer: UL_LAYER, from UL_LAYER Layer"}},
        DeclaredCase{"NamesAfterOneWithAValue",
                     "void g(UL_ELEMENT x) { UL_ELEMENT a1 = x, b1; b1.|; UL_ELEMENT a4 = s(1, 2), b4; b4.| }\n"
                     "UL_ELEMENT g1 = f(1,2), g2; void k() { g2.| }",
                     {"value", "name", "package"}, {"b1: UL_ELEMENT", "b4: UL_ELEMENT", "g2: UL_ELEMENT"}},
        DeclaredCase{"TheLastOfAHundredThousandNames", "UL_ELEMENT " + Listed(100000, "n", ", ") + ";\nn99999.|",
                     {"value"}, {"n99999: UL_ELEMENT"}},
        DeclaredCase{"ParameterHidesAnOuterVariable",
                     "UL_ELEMENT X;\nvoid f(UL_HOLE X) { X.| }\nvoid g() { X.| }",
                     {"drill", "package"}, {"X: UL_HOLE", "X: UL_ELEMENT"}},
        DeclaredCase{"LocalVariablesHoldToTheEndOfTheirBlock",
                     "board(B) {\n  UL_ELEMENT selected[];\n  int n = 0;\n  B.elements(E) selected[n++] = E;\n"
                     "  for (int i = 0; i < n; i++) {\n    UL_ELEMENT E = selected[i];\n    E.|;\n"
                     "    printf(\"%s\", selected[i].|);\n  }\n  E.|\n}",
                     {"angle", "value", ""}, {"E: UL_ELEMENT", "selected: UL_ELEMENT[]", ""}},
        DeclaredCase{"SeveralNamesInOneDeclaration",
                     "void f() {\n  UL_CONTACT first, all[], last = g(x, y);\n  first.|; all[2].|; last.|;\n"
                     "  int n, UL_HOLE;\n}",
                     {"pad", "smd", "signal"},
                     {"first: UL_CONTACT", "all: UL_CONTACT[]", "last: UL_CONTACT"}},
        DeclaredCase{"ADeclarationHoldsOnlyAfterIt",
                     "void f() { H.|; UL_HOLE H = g(); H.| }",
                     {"", "drill"}, {"", "H: UL_HOLE"}},
        DeclaredCase{"AFunctionWithoutBodyBindsNothing",
                     "void f(UL_HOLE H);\nH.|",
                     {""}, {""}},
        DeclaredCase{"ContextStatements",
                     "sheet(SH) { SH.| }\npackage(P) P.polygons(p) { p.| }\n"
                     "symbol(S) { S.| }\ndeviceset(D) D.|;",
                     {"nets", "isolate", "pins", "gates"},
                     {"SH: UL_SHEET", "p: UL_POLYGON", "S: UL_SYMBOL", "D: UL_DEVICESET"}},
        DeclaredCase{"ChainThroughAnObjectMemberOfAParameter",
                     "string lcsc_part(UL_ELEMENT E) { /* its package */ return E.package.|; }",
                     {"contacts"}, {"UL_PACKAGE"}},
        DeclaredCase{"TheVersionFilterHoldsForDeclaredTypes",
                     "void f(UL_DEVICESET D, UL_NET N) { D.|; N.| }",
                     {"", "pinrefs"}, {"D: UL_DEVICESET", "N: UL_NET"}, Eagle3Only},
        DeclaredCase{"Latin1InACommentBeforeIt",
                     "// Gr\xf6\xdf" "e der L\xf6" "cher\nvoid f(UL_HOLE H) { H.| }",
                     {"drill"}, {"H: UL_HOLE"}}),
    [](const auto& testCase) { return testCase.param.name; });

} // namespace
} // namespace tervain::ulp
