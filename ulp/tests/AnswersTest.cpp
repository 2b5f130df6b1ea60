// What an editor gets at a cursor: completion, hover, problems, the
// definition of a loop variable, the outline of the loops and the member for
// "Show in Tervain".

#include "Marked.h"
#include "Program.h"
#include "TypePlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tervain::ulp {
namespace {

using test::BothVersions;
using test::Eagle3Only;
using test::Eagle4Only;
using test::Listed;
using test::Mark;

// Cuts out what a range covers, so that a test can compare readable text. A reversed or overlong
// range is reported first; since EXPECT does not stop the function, the cut still runs, and a
// Begin past the end then makes substr throw, which GoogleTest also counts as a failure.
std::string Spanned(const std::string& text, Range range)
{
    EXPECT_LE(range.Begin, range.End);
    EXPECT_LE(range.End, text.size());
    return text.substr(range.Begin, range.End - range.Begin);
}

// GoogleTest puts this into the full test name, so a case's name may hold only letters, digits and
// underscores and must occur once in its table. Each table has to spell out the case type, as in
// CaseName<HoverCase>, because the macro offers nothing to deduce it from.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// ---- Completion ----

struct ItemCheck {
    std::string label;
    ItemKind kind;
    std::string detail;
    std::string insert;
    // Empty where the item must come without a snippet, as for a value without an index or a name
    // put before a parenthesis.
    std::string snippet;
    std::vector<std::string> documentation; // each must be part of it
};

// One cursor and what must be offered there. The labels are compared whole and in order, while
// items names just the few whose contents matter to the case.
struct CompletionCase {
    std::string name;
    std::string marked; // one mark
    std::vector<std::string> labels;
    std::vector<ItemCheck> items;
    VersionFilter filter = BothVersions;

    // Found by argument-dependent lookup when GoogleTest shows a parameter; without it a failing
    // case would be printed as raw bytes.
    friend void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.name; }
};

// Holds no state. Its cases are registered under the table's prefix, as Tables/Completing, so the
// plain TEST entries named Completing further down form a suite of their own and do not clash with
// this fixture.
class Completing : public testing::TestWithParam<CompletionCase> {};

// The labels are compared first, but a wrong list does not end the test: the contents of the named
// items are still checked, which shows whether only the order or the choice went wrong.
TEST_P(Completing, OffersTheNodesMembersOrTheNamesInReach)
{
    const CompletionCase& c = GetParam();
    const test::Marked marked = Mark(c.marked);
    const std::vector<Completion> items =
        Program(marked.Text, c.filter).CompleteAt(marked.Cursors.at(0));
    std::vector<std::string> labels;
    for (const Completion& item : items)
        labels.push_back(item.Label);
    EXPECT_EQ(labels, c.labels);
    for (const ItemCheck& check : c.items) {
        SCOPED_TRACE(check.label);
        auto item = std::find_if(items.begin(), items.end(),
                                 [&](const Completion& i) { return i.Label == check.label; });
        // Has to stop here when the label is not offered: the lines below dereference the
        // iterator.
        ASSERT_NE(item, items.end());
        EXPECT_EQ(item->Kind, check.kind);
        EXPECT_EQ(item->Detail, check.detail);
        EXPECT_EQ(item->InsertText, check.insert);
        EXPECT_EQ(item->Snippet, check.snippet);
        for (const std::string& part : check.documentation)
            EXPECT_NE(item->Documentation.find(part), std::string::npos) << item->Documentation;
    }
}

// The members of UL_SIGNAL with both versions read. Since class is in Eagle 4 only, the Eagle 3
// case writes out its own list without it.
const std::vector<std::string> SignalMembers{"class", "name", "contactrefs", "polygons", "vias", "wires"};

// As a statement, a loop member brings a body and a variable taken from its type, not from its own
// name, and lengthened while the shorter one is in use: pieces yields UL_WIRE and W is bound, so
// it becomes pieces(WI); pins under a bound P skips PI, which is predefined, and becomes
// pins(PIN). In an expression, or before a parenthesis already written, only the name goes in,
// without a snippet. In the same way diameter[layer] inserts diameter[LAYER_TOP] unless an index
// already follows, even after a blank. An empty list means that nothing is offered.
INSTANTIATE_TEST_SUITE_P(
    Tables, Completing,
    testing::Values(
        CompletionCase{"SignalMembersInOutlineOrder",
                       "board(B) {\n  B.signals(S) {\n    S.|\n  }\n}",
                       SignalMembers,
                       {{"vias", ItemKind::Loop, "UL_VIA", "vias(V)", "vias(V) { $0 }",
                         {"`vias() [UL_VIA]`", "`B.signals.vias()`"}},
                        {"class", ItemKind::Object, "UL_CLASS  {E4 only}", "class", "",
                         {"`class [UL_CLASS] {E4 only}`", "Eagle 4 only", "`B.signals.class`"}},
                        {"name", ItemKind::Value, "string", "name", "", {"`B.signals.name`"}}}},
        CompletionCase{"Eagle3OnlyLeavesEagle4MembersOut",
                       "board(B) { B.signals(S) { S.| } }",
                       {"name", "contactrefs", "polygons", "vias", "wires"},
                       {},
                       Eagle3Only},
        CompletionCase{"LoopVariableAvoidsTheNamesBoundAround",
                       "board(B) { B.signals(V) { V.| } }",
                       SignalMembers,
                       {{"vias", ItemKind::Loop, "UL_VIA", "vias(VI)", "vias(VI) { $0 }", {}}}},
        CompletionCase{"LoopVariableAvoidsAPredefinedName",
                       "library(L) { L.symbols(P) { P.| } }",
                       {"area", "library", "name", "arcs", "circles", "rectangles", "pins",
                        "polygons", "texts", "wires"},
                       {{"pins", ItemKind::Loop, "UL_PIN", "pins(PIN)", "pins(PIN) { $0 }", {}},
                        {"circles", ItemKind::Loop, "UL_CIRCLE", "circles(C)",
                         "circles(C) { $0 }", {"`L.symbols.circles`"}}}},
        CompletionCase{"ListWithoutParenthesesOfTheSameType",
                       "board(B) B.signals(S) S.wires(W) W.|;",
                       {"layer", "style", "width", "x1", "y1", "x2", "y2", "pieces"},
                       {{"pieces", ItemKind::Loop, "UL_WIRE  {E4 only}", "pieces(WI)", "pieces(WI) { $0 }",
                         {"Eagle 4 only"}},
                        {"x1", ItemKind::Value, "int: u, start", "x1", "",
                         {"`x1 [int: u, start]`", "`B.signals.wires.x1`"}}}},
        CompletionCase{"IndexedMemberUnderEagle4",
                       "library(L) L.packages(P) P.contacts(C) C.pad.|;",
                       {"diameter[layer]", "drill", "name", "shape[layer]", "signal", "x", "y"},
                       {{"diameter[layer]", ItemKind::Value, "int: u  {E4 only}", "diameter[LAYER_TOP]",
                         "diameter[${1:LAYER_TOP}]", {"`L.packages.contacts.pad.diameter[layer]`"}},
                        {"shape[layer]", ItemKind::Value, "int: see below  {E4 only}", "shape[LAYER_TOP]",
                         "shape[${1:LAYER_TOP}]", {}}},
                       Eagle4Only},
        CompletionCase{"ObjectMemberOfALoopVariable",
                       "schematic(S) S.parts(P) P.device.|;",
                       {"area", "description", "headline", "library", "name", "package",
                        "prefix", "technologies", "value", "gates"},
                       {{"package", ItemKind::Object, "UL_PACKAGE", "package", "",
                         {"`S.parts.device.package`"}}}},
        CompletionCase{"BareNameOffersRootsAndTheVariablesInReach",
                       "board(B) { B.signals(S) { S.wires(S) { x = | } } }",
                       {"library", "schematic", "board", "B", "S"},
                       {{"board", ItemKind::Root, "UL_BOARD", "board(B)", "board(B) { $0 }",
                         {"`board(B) [UL_BOARD]`"}},
                        {"S", ItemKind::Variable, "UL_WIRE", "S", "", {"S: UL_WIRE, from S.wires(S)"}}}},
        // Before "(V)" or an index already there, only the name goes in.
        CompletionCase{"NameOnlyBeforeAParenthesis",
                       "board(B) {\n  B.signals(S) {\n    S.wi|(V) {\n  }\n}",
                       SignalMembers,
                       {{"wires", ItemKind::Loop, "UL_WIRE", "wires", "", {}},
                        {"name", ItemKind::Value, "string", "name", "", {}}}},
        CompletionCase{"NameOnlyBeforeAnIndex",
                       "library(L) L.packages(P) P.contacts(C) x = C.pad.dia| [LAYER_TOP];",
                       {"diameter[layer]", "drill", "name", "shape[layer]", "signal", "x", "y"},
                       {{"diameter[layer]", ItemKind::Value, "int: u  {E4 only}", "diameter", "", {}}},
                       Eagle4Only},
        CompletionCase{"RootNameOnlyBeforeAParenthesis", "boa|(B) { }", {"library", "schematic", "board"},
                       {{"board", ItemKind::Root, "UL_BOARD", "board", "", {}}}},
        // In an expression the values come first and a loop is its name.
        CompletionCase{"ExpressionPutsValuesFirst",
                       "board(B) B.elements(E) {\n  if (E.package.|",
                       {"area", "description", "headline", "library", "name", "arcs", "circles", "contacts",
                        "holes", "polygons", "rectangles", "texts", "wires"},
                       {{"contacts", ItemKind::Loop, "UL_CONTACT", "contacts", "", {}},
                        {"name", ItemKind::Value, "string", "name", "", {}}}},
        CompletionCase{"AfterAnOperatorIsAnExpression",
                       "board(B) { B.signals(S) { x = S.| } }",
                       {"class", "name", "contactrefs", "polygons", "vias", "wires"},
                       {{"vias", ItemKind::Loop, "UL_VIA", "vias", "", {}}}},
        CompletionCase{"AfterACommentIsAStatement",
                       "board(B) { B.signals(S) { x = 1; /* next */\n S.| } }",
                       SignalMembers,
                       {{"vias", ItemKind::Loop, "UL_VIA", "vias(V)", "vias(V) { $0 }", {}}}},
        CompletionCase{"AfterAHeaderIsAStatement",
                       "board(B) { B.signals(S) { if (x) S.| } }",
                       SignalMembers,
                       {{"vias", ItemKind::Loop, "UL_VIA", "vias(V)", "vias(V) { $0 }", {}}}},
        CompletionCase{"BareNameOutsideAnyLoop",
                       "board(B) { }\nlib|",
                       {"library", "schematic", "board"},
                       {}},
        CompletionCase{"NothingInsideAComment", "board(B) { // B.|\n}", {}, {}},
        CompletionCase{"NothingInsideACommentInALoopHeader", "board(B) { B.signals(/* x| */ S) { } }", {}, {}},
        CompletionCase{"NothingInsideACommentAfterTheLoopVariable", "board(B) { B.signals(S /* x| */) { } }", {},
                       {}},
        CompletionCase{"NothingInsideAString", "board(B) { printf(\"|\"); }", {}, {}},
        CompletionCase{"NothingAfterANumber", "board(B) { x = 12| }", {}, {}},
        CompletionCase{"NothingAfterAnUnboundName", "board(B) { y.| }", {}, {}}),
    CaseName<CompletionCase>);

TEST(Completing, ReplacesThePartlyTypedName)
{
    const test::Marked marked = Mark("board(B) { B.sig|nals; B| }");
    const Program program(marked.Text, BothVersions);
    // The whole name: choosing "name" in "na|me" gives "name", not "nameme".
    const Range member{marked.Text.find("sig"), marked.Text.find("sig") + 7};
    // The second mark follows a one-letter name, so its range runs from one character before the
    // cursor to the cursor.
    const Range bare{marked.Cursors[1] - 1, marked.Cursors[1]};
    for (const auto& [cursor, replace] : {std::pair{marked.Cursors[0], member}, std::pair{marked.Cursors[1], bare}}) {
        const std::vector<Completion> items = program.CompleteAt(cursor);
        ASSERT_FALSE(items.empty());
        for (const Completion& item : items)
            EXPECT_EQ(item.Replace, replace) << item.Label;
    }
}

// An empty range at the cursor turns the replacement into an insertion. The text before the mark
// is 13 characters long, so the range is 13 to 13; reaching back to the dot or to B would
// overwrite code that is already complete.
TEST(Completing, ReplacesNothingRightAfterTheDot)
{
    const test::Marked marked = Mark("board(B) { B.| }");
    const std::vector<Completion> items = Program(marked.Text, BothVersions).CompleteAt(marked.Cursors[0]);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().Replace, (Range{marked.Cursors[0], marked.Cursors[0]}));
}

// ---- Hover ----

struct HoverCase {
    std::string name;
    std::string marked;
    std::string markdown; // empty for no hover
    std::string spanned;
    VersionFilter filter = BothVersions;

    friend void PrintTo(const HoverCase& c, std::ostream* out) { *out << c.name; }
};

class Hovering : public testing::TestWithParam<HoverCase> {};

// With a filled markdown the answer is compared exactly, and its range through the text it covers;
// with an empty one the case passes only if there is no hover at all.
TEST_P(Hovering, DescribesTheNameUnderTheCursor)
{
    const HoverCase& c = GetParam();
    const test::Marked marked = Mark(c.marked);
    const std::optional<Hover> hover = Program(marked.Text, c.filter).HoverAt(marked.Cursors.at(0));
    if (c.markdown.empty()) {
        // The message is evaluated only when the expectation fails, which is when there is a
        // hover, so the dereference does not meet an empty optional.
        EXPECT_FALSE(hover) << hover->Markdown;
        return;
    }
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->Markdown, c.markdown);
    EXPECT_EQ(Spanned(marked.Text, hover->Span), c.spanned);
}

// A mark inside a name, right before it or right after it counts as on it. The tag in the code
// span goes when the filter is set to the member's own version, but the "Eagle 4 only" line stays.
// Where the outline holds diameter in two forms, an index written in the text picks
// diameter[layer] and its absence the plain form, whatever the filter. A reused name means the
// innermost loop's: inside S.wires(S) it is the UL_WIRE. A name that is not bound, and one inside
// a comment, give no hover.
INSTANTIATE_TEST_SUITE_P(
    Tables, Hovering,
    testing::Values(
        HoverCase{"Member", "board(B) { B.signals(S) { S.vias(V) { V.dr|ill; } } }",
                  "`drill [int: u]`\n\n`B.signals.vias.drill`", "drill"},
        HoverCase{"MemberOfOneVersion", "board(B) { B.classes(C) { C.na|me; } }",
                  "`name [string: u, '' if unused] {E4 only}`\n\nEagle 4 only\n\n`B.classes.name`", "name"},
        HoverCase{"MemberOfOneVersionUnderThatVersion", "board(B) { B.classes(C) { C.na|me; } }",
                  "`name [string: u, '' if unused]`\n\nEagle 4 only\n\n`B.classes.name`", "name",
                  Eagle4Only},
        HoverCase{"ListMember", "board(B) { B.sig|nals(S) { } }",
                  "`signals() [UL_SIGNAL]`\n\n`B.signals()`", "signals"},
        HoverCase{"VariableWhereItIsUsed", "board(B) { B.signals(S) { S|.name; } }",
                  "S: UL_SIGNAL, from B.signals(S)", "S"},
        HoverCase{"VariableInItsHeader", "board(B) { B.signals(|S) { } }",
                  "S: UL_SIGNAL, from B.signals(S)", "S"},
        HoverCase{"InnerVariableOfAReusedName", "board(B) { B.signals(S) { S.wires(S) { |S; } } }",
                  "S: UL_WIRE, from S.wires(S)", "S"},
        HoverCase{"RootStatement", "boa|rd(B) { }", "`board(B)`: UL_BOARD", "board"},
        HoverCase{"RootVariable", "schematic(S) { |S.name; }", "S: UL_SCHEMATIC, from schematic(S)", "S"},
        // The index form written, even where the version setting has the other.
        HoverCase{"IndexFormOfTheOtherVersion", "board(B) B.signals(S) S.vias(V) V.dia|meter[LAYER_TOP];",
                  "`diameter[layer] [int: u] {E4 only}`\n\nEagle 4 only\n\n`B.signals.vias.diameter[layer]`",
                  "diameter", Eagle3Only},
        HoverCase{"PlainFormOfTheOtherVersion", "board(B) B.signals(S) S.vias(V) V.dia|meter;",
                  "`diameter [int: u] {E3 only}`\n\nEagle 3 only\n\n`B.signals.vias.diameter`", "diameter",
                  Eagle4Only},
        HoverCase{"IndexFormUnderBothVersions", "board(B) B.signals(S) S.vias(V) V.dia|meter[LAYER_TOP];",
                  "`diameter[layer] [int: u] {E4 only}`\n\nEagle 4 only\n\n`B.signals.vias.diameter[layer]`",
                  "diameter"},
        HoverCase{"BelowAMemberOfTheOtherVersion",
                  "board(B) B.polygons(P) P.contours(W) { W.x|1; }",
                  "`x1 [int: u, start]`\n\n`B.polygons.contours.x1`", "x1", Eagle3Only},
        HoverCase{"ContextStatement", "she|et(SH) { }", "`sheet`: UL_SHEET", "sheet"},
        HoverCase{"ObjectParameter", "void f(UL_HOLE H[]) { |H[0].drill; }", "H: UL_HOLE[], from UL_HOLE H[]", "H"},
        HoverCase{"OwnName", "board(B) { fo|o; }", "", ""},
        HoverCase{"InsideAComment", "board(B) { /* B.na|me */ }", "", ""}),
    CaseName<HoverCase>);

// ---- Problems ----

struct Expected {
    std::string spanned;
    Severity level;
    std::string message;
};

struct ProblemCase {
    std::string name;
    std::string text;
    std::vector<Expected> problems;
    VersionFilter filter = BothVersions;

    friend void PrintTo(const ProblemCase& c, std::ostream* out) { *out << c.name; }
};

class Checking : public testing::TestWithParam<ProblemCase> {};

// Calls Diagnostics without a cursor, which reads the text as finished: no name is excused as
// still being typed. The result goes into a vector of its own because the Program is a temporary
// that ends with the statement.
TEST_P(Checking, FindsTheProblemsOfTheText)
{
    const ProblemCase& c = GetParam();
    const std::vector<Diagnostic> found = Program(c.text, c.filter).Diagnostics();
    // Stops on a differing count, since the loop indexes the expected list by the found one.
    ASSERT_EQ(found.size(), c.problems.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(Spanned(c.text, found[i].Span), c.problems[i].spanned);
        EXPECT_EQ(found[i].Level, c.problems[i].level);
        EXPECT_EQ(found[i].Message, c.problems[i].message);
    }
}

// An empty list means that the text must draw no diagnostic at all. A member neither version has
// is an error, one the filter's version lacks a warning. Using a loop member as a value, or the
// reverse, is an error too. Members of unbound names, as in y.dril, are passed over. That is why
// the built texts misuse their last name: Listed(300, "n", ", ") runs from n0 to n299, and if n299
// were left unbound, n299.nosuch would be passed over and the count would be 0 instead of 1.
INSTANTIATE_TEST_SUITE_P(
    Tables, Checking,
    testing::Values(
        ProblemCase{"CorrectCode",
                    "board(B) {\n"
                    "  B.signals(S) {\n"
                    "    printf(\"%s\\n\", S.name);\n"
                    "    S.vias(V) if (V.drill > 0) printf(\"%d\", V.x); else V.shape;\n"
                    "    S.polygons(P) P.fillings(F) F.pieces(W) W.width;\n"
                    "  }\n"
                    "  B.grid.unit; B.area.x1;\n"
                    "}\n",
                    {}},
        // A member still being typed above a line already there: the next
        // line's first name is not taken for it; on one line it is.
        ProblemCase{"DotAtALinesEnd", "board(B) { B.signals(S) {\n    S.\n    x = 1;\n} }", {}},
        ProblemCase{"DotAndNameOnOneLine", "board(B) { B.signals(S) {\n    S. x = 1;\n} }",
                    {{"x", Severity::Error, "UL_SIGNAL has no member \"x\" in Eagle 3 or 4"}}},
        ProblemCase{"MisspeltMember", "board(B) { B.signals(S) { S.vias(V) { V.dril; } } }",
                    {{"dril", Severity::Error, "UL_VIA has no member \"dril\" in Eagle 3 or 4; did you mean \"drill\"?"}}},
        ProblemCase{"ThreeNearNames", "library(L) L.de;",
                    {{"de", Severity::Error,
                      "UL_LIBRARY has no member \"de\" in Eagle 3 or 4; did you mean \"description\", \"devices\" or "
                      "\"devicesets\"?"}}},
        ProblemCase{"TwoNearNamesEachOnce", "library(L) L.packages(P) P.contacts(C) C.smd.dxy;",
                    {{"dxy", Severity::Error, "UL_SMD has no member \"dxy\" in Eagle 3 or 4; did you mean \"dx\" or \"dy\"?"}}},
        ProblemCase{"NoNearName", "board(B) B.zzzz;",
                    {{"zzzz", Severity::Error, "UL_BOARD has no member \"zzzz\" in Eagle 3 or 4"}}},
        ProblemCase{"LoopMemberUsedAsAValue", "board(B) { B.signals.name; }",
                    {{"signals", Severity::Error, "signals is a loop member: B.signals(S) { ... }"}}},
        ProblemCase{"LoopMemberUsedAsAValueAvoidsBoundNames",
                    "board(B) B.signals(S) { x = B.signals; }",
                    {{"signals", Severity::Error, "signals is a loop member: B.signals(SI) { ... }"}}},
        ProblemCase{"ObjectMemberUsedAsALoop", "board(B) { B.grid(G) { G.unit; } }",
                    {{"grid", Severity::Error, "grid is an object member, not a loop member"}}},
        ProblemCase{"ValueUsedAsALoop", "board(B) { B.name(N) { } }",
                    {{"name", Severity::Error, "name is a value, not a loop member"}}},
        ProblemCase{"MemberOnlyInEagle4", "board(B) { B.signals(S) { S.class.name; } }",
                    {{"class", Severity::Warning, "UL_SIGNAL has \"class\" only in Eagle 4"}},
                    Eagle3Only},
        ProblemCase{"MemberOnlyInEagle4UnderBothVersions", "board(B) { B.signals(S) { S.class.name; } }",
                    {}},
        ProblemCase{"LoopOnlyInEagle4", "board(B) { B.classes(C) { C.nmae; } }",
                    {{"classes", Severity::Warning, "UL_BOARD has \"classes\" only in Eagle 4"}},
                    Eagle3Only},
        // Where the reference has one form per version, the other version's
        // form is flagged; an index on a member listed plain is not.
        ProblemCase{"IndexFormOnlyInEagle4", "board(B) B.signals(S) S.vias(V) V.diameter[LAYER_TOP];",
                    {{"diameter", Severity::Warning,
                      "UL_VIA has \"diameter[...]\" only in Eagle 4; Eagle 3 has \"diameter\""}},
                    Eagle3Only},
        ProblemCase{"PlainFormOnlyInEagle3", "library(L) L.packages(P) P.contacts(C) C.pad.diameter;",
                    {{"diameter", Severity::Warning,
                      "UL_PAD has \"diameter\" only in Eagle 3; Eagle 4 has \"diameter[...]\""}},
                    Eagle4Only},
        ProblemCase{"EachFormUnderItsVersion",
                    "board(B) B.signals(S) S.vias(V) { V.diameter; }\n"
                    "library(L) L.packages(P) P.contacts(C) C.pad.shape;",
                    {},
                    Eagle3Only},
        ProblemCase{"BothFormsUnderBothVersions",
                    "board(B) B.signals(S) S.vias(V) { V.diameter; V.diameter[LAYER_TOP]; }", {}},
        ProblemCase{"IndexOnAMemberListedPlain", "board(B) B.signals(S) S.vias(V) V.shape[LAYER_TOP];", {},
                    Eagle4Only},
        ProblemCase{"IndexOnAMemberListedPlainUnderEagle3",
                    "board(B) B.signals(S) S.vias(V) V.shape[LAYER_TOP];", {}, Eagle3Only},
        ProblemCase{"UnboundNames", "x.foo; board(B) { y.dril; f(B).w; B.name.x; }", {}},
        // Told once where it is written; below it the reading goes on with
        // its node, and a name that node lacks adds nothing to that warning.
        ProblemCase{"BelowAMemberOnlyInEagle4",
                    "board(B) B.polygons(P) P.contours(W) { W.x1; W.nmae; }\nboard(B) B.classes(C) C.name;",
                    {{"contours", Severity::Warning, "UL_POLYGON has \"contours\" only in Eagle 4"},
                     {"classes", Severity::Warning, "UL_BOARD has \"classes\" only in Eagle 4"}},
                    Eagle3Only},
        ProblemCase{"ObjectParameterChecked",
                    "void f(UL_ELEMENT E) { E.package.holes(H) { H.dril; } E.nmae; }",
                    {{"dril", Severity::Error, "UL_HOLE has no member \"dril\" in Eagle 3 or 4; did you mean \"drill\"?"},
                     {"nmae", Severity::Error, "UL_ELEMENT has no member \"nmae\" in Eagle 3 or 4; did you mean \"name\"?"}}},
        // A comma inside a value's parentheses or brackets is the value's.
        ProblemCase{"NamesAfterOneWithAValue",
                    "void g(UL_ELEMENT x) { UL_ELEMENT a1 = x, b1; b1.value; UL_ELEMENT a4 = s(1, 2), b4; "
                    "b4.nosuchA; UL_ELEMENT a5 = t[f(1, 2)], b5 = x, c5; c5.nosuchC; }\n"
                    "UL_ELEMENT g1 = f(1,2), g2; void k() { g2.name; g2.nosuchB; }\n"
                    "void h() { int a = f(1, 2), e; e.nosuchD; }",
                    {{"nosuchA", Severity::Error, "UL_ELEMENT has no member \"nosuchA\" in Eagle 3 or 4"},
                     {"nosuchC", Severity::Error, "UL_ELEMENT has no member \"nosuchC\" in Eagle 3 or 4"},
                     {"nosuchB", Severity::Error, "UL_ELEMENT has no member \"nosuchB\" in Eagle 3 or 4"}}},
        // However many names a declaration or a function's parameters bind.
        ProblemCase{"TheLastOfManyDeclaredNames",
                    "UL_ELEMENT " + Listed(300, "n", ", ") + ";\nn299.nosuch; n0.name;",
                    {{"nosuch", Severity::Error, "UL_ELEMENT has no member \"nosuch\" in Eagle 3 or 4"}}},
        ProblemCase{"TheLastOfManyParameters",
                    "void f(" + Listed(300, "UL_HOLE h", ", ") + ") { h299.nosuch; h0.drill; }",
                    {{"nosuch", Severity::Error, "UL_HOLE has no member \"nosuch\" in Eagle 3 or 4"}}},
        ProblemCase{"TheLastOfManyArrays",
                    "UL_HOLE " + Listed(300, "a", "[], ") + "[];\na299[1].nosuch;",
                    {{"nosuch", Severity::Error, "UL_HOLE has no member \"nosuch\" in Eagle 3 or 4"}}},
        ProblemCase{"LoopsNestedDeep",
                    "board(B) " + Listed(2000, "B.signals(S", ") ") + ") { S1999.nosuch; S0.name; }",
                    {{"nosuch", Severity::Error, "UL_SIGNAL has no member \"nosuch\" in Eagle 3 or 4"}}},
        ProblemCase{"MembersInStringsAndComments",
                    "board(B) { printf(\"B.dril\"); // B.dril\n /* B.dril */ }\n#usage \"B.dril\"\n", {}}),
    CaseName<ProblemCase>);

// Members a later release added are no typos in a program that requires
// it: the reference cannot tell, and says so.
struct LaterCase {
    std::string name;
    std::string text;
    Severity level;
    std::string message;

    friend void PrintTo(const LaterCase& c, std::ostream* out) { *out << c.name; }
};

class LaterRelease : public testing::TestWithParam<LaterCase> {};

TEST_P(LaterRelease, TellsWhatTheReferenceDoesNotHold)
{
    const LaterCase& c = GetParam();
    const std::vector<Diagnostic> found = Program(c.text, BothVersions).Diagnostics();
    ASSERT_EQ(found.size(), 1U) << "nothing chained after it is told";
    EXPECT_EQ(found[0].Level, c.level);
    EXPECT_EQ(found[0].Message, c.message);
}

// Goes between the plain message and any suggestion. It has the release 6.05 built in, so cases
// that require another one write their message out.
constexpr std::string_view Requires = "; this program requires 6.05, whose members the reference does not hold";

// The directive is read as LaterRelease in Require.cpp reads it. "#require 6.0500" has major 6,
// above 4, and two decimals are kept: 6.05; 7 gives 7.00, and 6.5099 is cut, not rounded, to 6.50.
// In "#require 4.1100" the major is 4, which the reference holds, so the error stays an error. The
// directive may be indented and may come after the member, but in "// #require" the line begins
// with slashes and it does not count. With a later release the same finding is a warning, since
// the member may exist there.
INSTANTIATE_TEST_SUITE_P(
    Tables, LaterRelease,
    testing::Values(
        LaterCase{"AddedMember", "void f(UL_ELEMENT E) {\n  if (E.populate) E.name;\n}", Severity::Error,
                  "UL_ELEMENT has no member \"populate\" in Eagle 3 or 4"},
        LaterCase{"AddedMemberRequired", "#require 6.0500\r\nvoid f(UL_ELEMENT E) {\r\n  if (E.populate) E.name;\r\n}",
                  Severity::Warning, "UL_ELEMENT has no member \"populate\" in Eagle 3 or 4" + std::string(Requires)},
        LaterCase{"Misspelt", "board(B) B.elements(E) E.nmae.x;", Severity::Error,
                  "UL_ELEMENT has no member \"nmae\" in Eagle 3 or 4; did you mean \"name\"?"},
        LaterCase{"MisspeltRequired", "board(B) B.elements(E) E.nmae.x;\n  #require 6.0500 // placement\n",
                  Severity::Warning,
                  "UL_ELEMENT has no member \"nmae\" in Eagle 3 or 4" + std::string(Requires) +
                      "; did you mean \"name\"?"},
        LaterCase{"RequiresAReleaseTheReferenceHolds", "#require 4.1100\nboard(B) B.wires(W) W.arc.angle1;",
                  Severity::Error, "UL_WIRE has no member \"arc\" in Eagle 3 or 4"},
        LaterCase{"RequireInACommentSaysNothing", "// #require 6.0500\nboard(B) B.wires(W) W.arc.angle1;",
                  Severity::Error, "UL_WIRE has no member \"arc\" in Eagle 3 or 4"},
        LaterCase{"WholeRelease", "#require 7\nboard(B) B.wires(W) W.arc;", Severity::Warning,
                  "UL_WIRE has no member \"arc\" in Eagle 3 or 4; this program requires 7.00, whose members the "
                  "reference does not hold"},
        // One release is told alike however its "#require" writes it.
        LaterCase{"ReleaseWithOneDecimal", "#require 5.0\nboard(B) B.wires(W) W.arc;", Severity::Warning,
                  "UL_WIRE has no member \"arc\" in Eagle 3 or 4; this program requires 5.00, whose members the "
                  "reference does not hold"},
        LaterCase{"ReleaseWithManyDecimals", "#require 6.5099\nboard(B) B.wires(W) W.arc;", Severity::Warning,
                  "UL_WIRE has no member \"arc\" in Eagle 3 or 4; this program requires 6.50, whose members the "
                  "reference does not hold"}),
    CaseName<LaterCase>);

// A name being typed is no problem yet where it was just typed: every
// prefix of "vias" would be one, and then "vias" before its "(V)".
struct TypingCase {
    std::string name;
    std::string marked; // the end of the last edit
    std::size_t problems;          // with the edit there
    // A higher number than problems means that one was held back for the edit, not lost; equal
    // numbers mean that the edit excused nothing.
    std::size_t problemsOtherwise; // read with no edit in mind
    friend void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.name; }
};

class Typing : public testing::TestWithParam<TypingCase> {};

TEST_P(Typing, ANameStillBeingTypedIsNoProblemYet)
{
    const TypingCase& c = GetParam();
    const test::Marked marked = Mark(c.marked);
    const Program program(marked.Text, BothVersions);
    EXPECT_EQ(program.Diagnostics(marked.Cursors.at(0)).size(), c.problems);
    EXPECT_EQ(program.Diagnostics().size(), c.problemsOtherwise);
}

INSTANTIATE_TEST_SUITE_P(Tables, Typing,
                         testing::Values(TypingCase{"FirstLetter", "board(B) B.signals(S) S.v|;", 0, 1},
                                         TypingCase{"Prefix", "board(B) B.signals(S) { S.vi|\n}", 0, 1},
                                         TypingCase{"LoopBeforeItsParenthesis",
                                                    "board(B) B.signals(S) { S.vias| }", 0, 1},
                                         TypingCase{"BeginsNoMember", "board(B) B.signals(S) S.x|;", 1, 1},
                                         TypingCase{"EditedElsewhere", "board(B) B.signals(S) { S.vi; x|; }", 1,
                                                    1},
                                         TypingCase{"OtherProblemsStay",
                                                    "board(B) B.signals(S) { S.nme; S.vi| }", 1, 2}),
                         CaseName<TypingCase>);

// ---- Definition, outline, member path ----

TEST(Definition, OfALoopVariableIsItsBindingInTheHeader)
{
    const test::Marked marked =
        Mark("board(B) { B.signals(S) { S.wires(W) { W.x1 + |S.name + W|.y1; } } foo|; }");
    const Program program(marked.Text, BothVersions);
    const std::optional<Range> signal = program.DefinitionAt(marked.Cursors[0]);
    ASSERT_TRUE(signal);
    // The offset is checked beside the text because each use of S reads the same; adding one steps
    // over the parenthesis.
    EXPECT_EQ(signal->Begin, marked.Text.find("(S)") + 1);
    EXPECT_EQ(Spanned(marked.Text, *signal), "S");
    const std::optional<Range> wire = program.DefinitionAt(marked.Cursors[1]);
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->Begin, marked.Text.find("(W)") + 1);
    EXPECT_FALSE(program.DefinitionAt(marked.Cursors[2]));
}

// Covers a global array, a parameter and a name two functions share. FP is declared in both with
// different types, so the last mark, in g, must find g's own FP: the scope of the first one ends
// with the body of outline.
TEST(Definition, OfADeclaredNameIsItsDeclaration)
{
    const test::Marked marked = Mark("UL_ELEMENT all[];\n"
                                     "void outline(UL_PACKAGE FP, UL_LAYER Layer)\n"
                                     "{\n  FP.wires(W) if (W.layer == La|yer.number) W.x1;\n  a|ll[0].name;\n}\n"
                                     "void g(UL_HOLE FP) { F|P.drill; }");
    const Program program(marked.Text, BothVersions);
    const std::optional<Range> layer = program.DefinitionAt(marked.Cursors[0]);
    ASSERT_TRUE(layer);
    // The search is case-sensitive, so UL_LAYER does not match and the first hit is the
    // parameter's name.
    EXPECT_EQ(layer->Begin, marked.Text.find("Layer)"));
    EXPECT_EQ(Spanned(marked.Text, *layer), "Layer");
    const std::optional<Range> all = program.DefinitionAt(marked.Cursors[1]);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->Begin, marked.Text.find("all"));
    const std::optional<Range> hole = program.DefinitionAt(marked.Cursors[2]);
    ASSERT_TRUE(hole);
    // In outline the parameter FP is followed by a comma, so the first "FP)" is the one in g.
    EXPECT_EQ(hole->Begin, marked.Text.find("FP)"));
}

// Functions and loops share one tree: a function stands at the top with the loops of its body
// below it, while a declaration such as UL_WIRE last adds no entry. That leaves two entries here,
// outline and the sheet statement after it.
TEST(Symbols, AFunctionWithObjectParametersHoldsItsLoops)
{
    const std::string text = "void outline(UL_PACKAGE FP, UL_LAYER Layer)\n"
                             "{\n"
                             "  UL_WIRE last;\n"
                             "  FP.wires(W) {\n"
                             "    W.x1;\n"
                             "  }\n"
                             "  FP.holes(H) H.drill;\n"
                             "}\n"
                             "sheet(SH) SH.nets(N) N.name;\n";
    const std::vector<Symbol> symbols = Program(text, BothVersions).Symbols();
    ASSERT_EQ(symbols.size(), 2U);
    const Symbol& outline = symbols[0];
    EXPECT_TRUE(outline.Function);
    EXPECT_EQ(outline.Detail, "void outline(UL_PACKAGE FP, UL_LAYER Layer)");
    ASSERT_EQ(outline.Children.size(), 2U);
    EXPECT_EQ(outline.Children[0].Name, "FP.wires(W)");
    // Its package may be any: no path is told.
    EXPECT_EQ(outline.Children[0].Detail, "UL_WIRE");
    EXPECT_EQ(Spanned(text, outline.Children[0].Span), "FP.wires(W) {\n    W.x1;\n  }");
    EXPECT_EQ(outline.Children[1].Name, "FP.holes(H)");
    EXPECT_TRUE(outline.Children[1].Children.empty());
    const Symbol& sheet = symbols[1];
    EXPECT_EQ(sheet.Name, "sheet(SH)");
    // A context statement binds a typed node, so its detail is the type alone, as for the loops
    // over FP.
    EXPECT_EQ(sheet.Detail, "UL_SHEET");
    ASSERT_EQ(sheet.Children.size(), 1U);
    EXPECT_EQ(sheet.Children[0].Name, "SH.nets(N)");
}

TEST(Symbols, AreTheLoopStatementsNested)
{
    const std::string text = "board(B) {\n"
                             "  B.signals(S) {\n"
                             "    S.wires(W) { }\n"
                             "    S.vias(V) V.x;\n"
                             "  }\n"
                             "}\n"
                             "library(L) { }\n";
    const std::vector<Symbol> symbols = Program(text, BothVersions).Symbols();
    ASSERT_EQ(symbols.size(), 2U);
    const Symbol& board = symbols[0];
    EXPECT_EQ(board.Name, "board(B)");
    EXPECT_EQ(board.Detail, "UL_BOARD");
    // The statement ends at its closing brace: the break before library is outside it.
    EXPECT_EQ(Spanned(text, board.Span), text.substr(0, text.find("\nlibrary")));
    ASSERT_EQ(board.Children.size(), 1U);
    const Symbol& signal = board.Children[0];
    EXPECT_EQ(signal.Name, "B.signals(S)");
    // From a root the place in the outline is known, so the copied path follows the type, unlike
    // for a loop over a parameter.
    EXPECT_EQ(signal.Detail, "UL_SIGNAL, B.signals()");
    EXPECT_EQ(Spanned(text, signal.Selection), "S");
    EXPECT_EQ(signal.Selection.Begin, text.find("(S)") + 1);
    EXPECT_TRUE(Spanned(text, signal.Span).starts_with("B.signals(S) {"));
    EXPECT_TRUE(Spanned(text, signal.Span).ends_with("V.x;\n  }"));
    ASSERT_EQ(signal.Children.size(), 2U);
    EXPECT_EQ(signal.Children[0].Name, "S.wires(W)");
    EXPECT_EQ(Spanned(text, signal.Children[0].Span), "S.wires(W) { }");
    EXPECT_EQ(signal.Children[1].Name, "S.vias(V)");
    // Without braces the loop holds just the one statement after its header, and the span ends
    // with that statement's semicolon.
    EXPECT_EQ(Spanned(text, signal.Children[1].Span), "S.vias(V) V.x;");
    EXPECT_EQ(symbols[1].Name, "library(L)");
    EXPECT_TRUE(symbols[1].Children.empty());
}

// The text holds what could be mistaken for something else: a comment inside a loop header, a
// prototype, an if and an else if followed by a block, and a function whose type stands on the
// line above its name. Three entries must come out: count, board and half.
TEST(Symbols, NameLoopsAsWrittenAndHoldFunctionsWithTheirLoops)
{
    const std::string text = "int count(UL_SIGNAL S)\n"
                             "{\n"
                             "  int n = 0;\n"
                             "  board(B) B.signals( /* each */ T) { n++; }\n"
                             "  return n;\n"
                             "}\n"
                             "void show(string s);\n"
                             "board(B) {\n"
                             "  B.signals(S) if (count(S) > 0) { }\n"
                             "}\n"
                             "real\nhalf(real x) { if (x) { } else if (x) { } return x / 2; }\n";
    const std::vector<Symbol> symbols = Program(text, BothVersions).Symbols();
    ASSERT_EQ(symbols.size(), 3U);
    const Symbol& count = symbols[0];
    EXPECT_TRUE(count.Function);
    EXPECT_EQ(count.Name, "count");
    EXPECT_EQ(count.Detail, "int count(UL_SIGNAL S)");
    EXPECT_EQ(Spanned(text, count.Selection), "count");
    EXPECT_TRUE(Spanned(text, count.Span).starts_with("int count("));
    EXPECT_TRUE(Spanned(text, count.Span).ends_with("return n;\n}"));
    ASSERT_EQ(count.Children.size(), 1U);
    EXPECT_EQ(count.Children[0].Name, "board(B)");
    EXPECT_FALSE(count.Children[0].Function);
    ASSERT_EQ(count.Children[0].Children.size(), 1U);
    // The comment and the blanks in the header are left out of the name.
    EXPECT_EQ(count.Children[0].Children[0].Name, "B.signals(T)");
    EXPECT_EQ(symbols[1].Name, "board(B)");
    ASSERT_EQ(symbols[1].Children.size(), 1U);
    EXPECT_EQ(symbols[1].Children[0].Name, "B.signals(S)");
    EXPECT_EQ(symbols[2].Name, "half");
    // The line break between type and name becomes a blank here, so the detail fits on one line.
    EXPECT_EQ(symbols[2].Detail, "real half(real x)");
    // The span ends at the function's own brace, not at one of the two empty blocks before it.
    EXPECT_TRUE(Spanned(text, symbols[2].Span).ends_with("return x / 2; }"));
}

// Three kinds of place: the word board, which is neither member nor variable and has no path; a
// member, whose path runs down from the root; and a loop variable, which gives the path of its
// loop. The parentheses that end B.signals.vias() tell a list from a single member such as drill.
TEST(MemberPath, IsWhatCtrlCCopiesForTheMemberOrVariable)
{
    const test::Marked marked = Mark("bo|ard(B) { B.signals(S) { S.vias(V) { V.dri|ll; |V; } } }");
    const Program program(marked.Text, BothVersions);
    EXPECT_FALSE(program.MemberPathAt(marked.Cursors[0]));
    const std::optional<MemberAt> drill = program.MemberPathAt(marked.Cursors[1]);
    ASSERT_TRUE(drill);
    EXPECT_EQ(drill->Path, "B.signals.vias.drill");
    EXPECT_EQ(Spanned(marked.Text, drill->Span), "drill");
    const std::optional<MemberAt> via = program.MemberPathAt(marked.Cursors[2]);
    ASSERT_TRUE(via);
    EXPECT_EQ(via->Path, "B.signals.vias()");
}

// A member reached through a declaration may be any of its type's: hover
// tells where the outline holds it, Show hands over the query listing all
// those places, and no single path is ever told for it.
struct TypedCase {
    std::string name;
    std::string marked;
    // For a member further down this is the declared type at the top of the chain, and member
    // holds the way from there: UL_ELEMENT with package.holes.x, not UL_HOLE with x.
    std::string type;   // of the member's parent
    std::string member; // as the query names it
    VersionFilter filter = BothVersions;

    friend void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }
};

class TypedMember : public testing::TestWithParam<TypedCase> {};

// Joins two answers for one cursor. MemberPathAt must give a query and an empty path, and HoverAt
// must list places that agree with PlacesOfMember, so the expected paths are looked up rather than
// kept in the table.
TEST_P(TypedMember, TellsItsPlacesAndShowsItsQuery)
{
    const TypedCase& c = GetParam();
    const test::Marked marked = Mark(c.marked);
    const Program program(marked.Text, c.filter);
    const std::optional<MemberAt> shown = program.MemberPathAt(marked.Cursors[0]);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Path, "");
    EXPECT_EQ(shown->Query, c.type + "." + c.member);
    EXPECT_EQ(shown->Shown(), shown->Query);
    const std::optional<Hover> hover = program.HoverAt(marked.Cursors[0]);
    ASSERT_TRUE(hover);
    const TypePlaces places = PlacesOfMember(c.filter, c.type, c.member, 1000);
    ASSERT_GT(places.Count, 1U) << "a member the outline holds in several places";
    // The first few, shallowest first, and how many more.
    const std::size_t told = std::min<std::size_t>(places.Count, 3);
    // Where the place before was found. Starting at 0 also means that the first place may not open
    // the hover: something else has to come before it.
    std::size_t last = 0;
    for (std::size_t i = 0; i < places.Count; ++i) {
        // The backticks take part in the search, so that a path is not found inside a longer one:
        // a bare path ending in wires would also match one ending in wires.x1.
        const std::size_t at = hover->Markdown.find("`" + places.Paths[i] + "`");
        if (i >= told) {
            EXPECT_EQ(at, std::string::npos) << places.Paths[i] << " in " << hover->Markdown;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << places.Paths[i] << " in " << hover->Markdown;
        EXPECT_GT(at, last);
        last = at;
    }
    // Two truths are compared: the ending must be there when places are left over and absent when
    // none are. With 5 places 3 are told and the text ends in " and 2 more"; with 3 it must not
    // end in " and 0 more".
    EXPECT_EQ(hover->Markdown.ends_with(" and " + std::to_string(places.Count - told) + " more"),
              places.Count > told)
        << hover->Markdown;
}

// The declared name takes the place of a root: the query starts with its type and adds the members
// passed on the way, so H.drill is UL_HOLE.drill, and H.x below E.package.holes(H) is
// UL_ELEMENT.package.holes.x. Loop variables in between leave no trace, and an array's index only
// steps to its element: all[i].value is UL_ELEMENT.value. The context statement package(P) behaves
// like a parameter of type UL_PACKAGE. A new row needs a member with more than one place under its
// filter, or the test stops before the hover's places are examined.
INSTANTIATE_TEST_SUITE_P(
    Tables, TypedMember,
    testing::Values(
        TypedCase{"MemberOfAParameter", "void add_hole(UL_HOLE H) { H.dr|ill; }", "UL_HOLE", "drill"},
        TypedCase{"LoopOverAParameter", "void f(UL_PACKAGE P) { P.wi|res(W) { W.x1; } }", "UL_PACKAGE", "wires"},
        // Below a declared object its places are those the way down reaches.
        TypedCase{"BelowAnObjectMemberOfAParameter", "void f(UL_ELEMENT E) { E.package.holes(H) H.|x; }",
                  "UL_ELEMENT", "package.holes.x"},
        TypedCase{"BelowALoopOverAParameter", "void outline(UL_PACKAGE FP) { FP.wires(W) { W.x|1; } }",
                  "UL_PACKAGE", "wires.x1"},
        TypedCase{"BelowAnObjectMember", "void pins(UL_GATE G) { G.symbol.na|me }", "UL_GATE", "symbol.name"},
        TypedCase{"ElementOfAnArray", "UL_ELEMENT all[];\nvoid f(int i) { all[i].val|ue; }", "UL_ELEMENT", "value"},
        TypedCase{"ContextStatement", "package(P) P.wires(W) W.x|1;", "UL_PACKAGE", "wires.x1", test::Eagle3Only}),
    CaseName<TypedCase>);

// The first three marks stand on names bound by a declaration or a context statement; no member
// led to them, so there is nothing to show. The fourth is a loop variable below a parameter and
// stands for the loop that bound it.
TEST(MemberPath, OfADeclaredNameItselfIsNoneOfALoopVariableItsLoop)
{
    const test::Marked marked = Mark("void f(UL_HOLE |H) { |H.drill; }\nsheet(|SH) { }\n"
                                     "void g(UL_SIGNAL S) { S.vias(V) { |V.x; } }");
    const Program program(marked.Text, BothVersions);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(program.MemberPathAt(marked.Cursors[i])) << i;
    const std::optional<MemberAt> via = program.MemberPathAt(marked.Cursors[3]);
    ASSERT_TRUE(via);
    // The query names the list without parentheses, where a copied path would end in vias().
    EXPECT_EQ(via->Query, "UL_SIGNAL.vias");
    EXPECT_EQ(via->Path, "");
}

// "Show ... in Tervain" for the range an editor sends: the cursor's place,
// a selection, or whole lines as Kate sends them when nothing is selected.
struct RangeCase {
    std::string name;
    // Two marks side by side, as in dr||ill, make an empty range: a cursor without a selection.
    std::string marked; // two marks: the range
    std::vector<std::string> paths;

    friend void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }
};

class ShowingARange : public testing::TestWithParam<RangeCase> {};

TEST_P(ShowingARange, OffersTheMembersTheRangeMeans)
{
    const RangeCase& c = GetParam();
    const test::Marked marked = Mark(c.marked);
    std::vector<std::string> paths;
    for (const MemberAt& member :
         Program(marked.Text, BothVersions).MembersIn({marked.Cursors.at(0), marked.Cursors.at(1)}))
        paths.push_back(member.Path);
    EXPECT_EQ(paths, c.paths);
}

// A range within one chain means a single member: V.drill selected gives drill alone, not vias
// besides, and V alone gives its loop. Whole lines give their members in text order: the header
// S.vias(V) counts for vias(), V.drill and V.x for themselves, while V.dril is no member and adds
// nothing. The line with B.grid.unit lists the object on the way as well as the value it leads to.
// The uses of V in a whole line add no second entry for its loop. A line without members, such as
// x = 1, gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Tables, ShowingARange,
    testing::Values(
        RangeCase{"Cursor", "board(B) B.signals(S) S.vias(V) { V.dr||ill; }", {"B.signals.vias.drill"}},
        RangeCase{"SelectedChain", "board(B) B.signals(S) S.vias(V) { |V.drill|; }", {"B.signals.vias.drill"}},
        RangeCase{"SelectionEndingInAName", "board(B) B.signals(S) S.vias(V) { |V.dr|ill; }",
                  {"B.signals.vias.drill"}},
        RangeCase{"SelectionEndingAfterTheChain", "board(B) B.signals(S) S.vias(V) { x = |V.drill; |}",
                  {"B.signals.vias.drill"}},
        RangeCase{"SelectionOfTheVariableOnly", "board(B) B.signals(S) S.vias(V) { |V|.drill; }",
                  {"B.signals.vias()"}},
        RangeCase{"WholeLine",
                  "board(B) {\n  B.signals(S) {\n|    S.vias(V) { V.drill; V.x; V.dril; }\n|  }\n}",
                  {"B.signals.vias()", "B.signals.vias.drill", "B.signals.vias.x"}},
        RangeCase{"WholeLineWithoutItsBreak", "board(B) {\n|  B.grid.unit;|\n}",
                  {"B.grid", "B.grid.unit"}},
        RangeCase{"NothingThere", "board(B) {\n|  x = 1;|\n}", {}}),
    CaseName<RangeCase>);

// Read again, a program must keep nothing of the text before: that one has
// more of everything (problems, loops, comments, places) than the new one.
TEST(Program, ReadAgainAnswersAsANewReadingOfTheText)
{
    // Holds two misspelt members, and its answers are used again at the end, when the other
    // program returns to this text.
    const Program before("board(B) {\n"
                         "  /* one */ B.signals(S) { S.dril; S.vias(V) { V.drill; } } // two\n"
                         "  B.elements(E) E.nme;\n"
                         "}\n",
                         Eagle3Only);
    // The first mark is inside the loop of S, the second behind the closed board statement, where
    // S is no longer bound: a scope kept from the text before could show there.
    const test::Marked marked = Mark("board(B) { B.signals(S) { S.| } }\nS.nam|e");
    Program again(before.Text(), Eagle3Only);
    again.ReadAgain(marked.Text);
    const Program fresh(marked.Text, Eagle3Only);
    EXPECT_EQ(again.Text(), marked.Text);
    EXPECT_TRUE(again.Filter().Eagle3Only);
    // Neither the unfinished S. before the brace nor the unbound S.name is a problem, so anything
    // found here would come from the old text.
    EXPECT_TRUE(again.Diagnostics().empty());
    ASSERT_EQ(again.Symbols().size(), fresh.Symbols().size());
    EXPECT_EQ(again.Symbols()[0].Children.size(), 1U);
    for (const std::size_t cursor : marked.Cursors) {
        SCOPED_TRACE(cursor);
        EXPECT_EQ(again.NodeAt(cursor), fresh.NodeAt(cursor));
        EXPECT_EQ(again.CompleteAt(cursor).size(), fresh.CompleteAt(cursor).size());
        EXPECT_EQ(again.HoverAt(cursor).has_value(), fresh.HoverAt(cursor).has_value());
    }
    // Ties the comparison to a known value: two readings that both found nothing would agree
    // above.
    EXPECT_EQ(again.NodeAt(marked.Cursors[0]), "B.signals()");

    // Goes back to the text with more in it, so lists that have just shrunk must fill again with
    // the right entries.
    again.ReadAgain(before.Text());
    ASSERT_EQ(again.Diagnostics().size(), before.Diagnostics().size());
    for (std::size_t i = 0; i < before.Diagnostics().size(); ++i)
        EXPECT_EQ(again.Diagnostics()[i].Message, before.Diagnostics()[i].Message);
}

TEST(Program, KeepsItsTextAndFilter)
{
    const Program program("board(B) { }", Eagle3Only);
    EXPECT_EQ(program.Text(), "board(B) { }");
    EXPECT_TRUE(program.Filter().Eagle3Only);
    EXPECT_FALSE(program.Filter().Eagle4Only);
    // A program must still answer after another was moved into it. Bindings keep their names as
    // views into the program text, so the text and what was read from it have to arrive together.
    // Mark is not called here: the | is an ordinary character of the text, and the one symbol is
    // schematic(S).
    Program moved = Program("library(L) L.;", Eagle4Only);
    moved = Program("schematic(S) S.|", Eagle4Only);
    EXPECT_EQ(moved.Symbols().size(), 1U);
}

} // namespace
} // namespace tervain::ulp
