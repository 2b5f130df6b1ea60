// Random bytes and random edits of real programs: the reading never fails,
// and every answer stays inside the text. A hang shows as the test's
// timeout. TERVAIN_FUZZ_RUNS sets how many texts each test reads (fewer
// under memcheck), TERVAIN_FUZZ_SEED the seed to repeat a failure.

#include "Marked.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tervain::ulp {
namespace {

// An unset variable gives 1500. A value that does not start with a number reads as 0, and then the
// loops below read no text at all. A test that divides the result rounds down, so a value of 3
// gives RandomEditsOfARealProgram 3 / 4 = 0 texts.
std::size_t Runs()
{
    const char* runs = std::getenv("TERVAIN_FUZZ_RUNS");
    return runs ? std::strtoul(runs, nullptr, 10) : 1500;
}

// Each random test builds its own generator, so it draws the same numbers whether it runs alone or
// after others. The generator's output is fixed by the C++ standard, but that of
// uniform_int_distribution is not, so a seed may give other texts with another standard library.
std::mt19937 Seeded()
{
    const char* seed = std::getenv("TERVAIN_FUZZ_SEED");
    return std::mt19937(seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 20261214U);
}

constexpr std::array<VersionFilter, 3> Filters{test::BothVersions, test::Eagle3Only, test::Eagle4Only};

// Pieces of programs, mostly the ones the reading cares about.
constexpr std::array<std::string_view, 44> Fragments{
    "board(B)", "schematic(S)", "library(L)", "B.signals(S)", "S.wires(W)", "W.pieces(P)", "{",
    "}", "(", ")", ";", ".", "S.", "B.", "\"", "'", "\\", "/*", "*/", "//", "\n", "\r\n", "#usage \"",
    "if (", "else", "for (;;)", "do", "while (x)", "http://", "S.vias(V) V.dril;", "x", " ",
    "void f(UL_PACKAGE P", "UL_HOLE H", "UL_ELEMENT a[]", ",", "[", "]", "a[0].", "H.", "P.wires(W)",
    "sheet(S)", "=", "#require 6.0500\n"};

// An End equal to the size is allowed, so an empty range at the very end of the text passes. The
// EXPECT checks let the caller go on after a failure.
void CheckRange(Range range, std::size_t size, const char* what)
{
    EXPECT_LE(range.Begin, range.End) << what;
    EXPECT_LE(range.End, size) << what;
}

// Walks the tree with its own stack of levels instead of recursion, so deep nesting cannot use up
// the call stack. The stack holds pointers into the caller's symbols, which must stay alive and
// unchanged during the walk.
void CheckSymbols(const std::vector<Symbol>& symbols, std::size_t size)
{
    std::vector<const std::vector<Symbol>*> pending{&symbols};
    while (!pending.empty()) {
        const std::vector<Symbol>* level = pending.back();
        pending.pop_back();
        for (const Symbol& symbol : *level) {
            CheckRange(symbol.Span, size, "symbol");
            CheckRange(symbol.Selection, size, "symbol name");
            EXPECT_LE(symbol.Span.Begin, symbol.Selection.Begin);
            pending.push_back(&symbol.Children);
        }
    }
}

// Asks everything there is to ask at every offset, and a little past the end.
void AskEverything(const std::string& text, VersionFilter filter)
{
    const Program program(text, filter);
    const std::size_t size = text.size();
    for (const Diagnostic& problem : program.Diagnostics())
        CheckRange(problem.Span, size, "problem");
    CheckSymbols(program.Symbols(), size);
    for (std::size_t offset = 0; offset <= size + 2; ++offset) {
        for (const Completion& item : program.CompleteAt(offset)) {
            CheckRange(item.Replace, size, "completion");
            // The whole name the cursor is in.
            EXPECT_LE(item.Replace.Begin, offset);
            // Together with the check against the size, this means no completion may be offered
            // past the end: with 5 characters and offset 6, End would have to be at least 6 and at
            // most 5.
            EXPECT_GE(item.Replace.End, offset);
            EXPECT_FALSE(item.Label.empty());
        }
        if (const std::optional<Hover> hover = program.HoverAt(offset))
            CheckRange(hover->Span, size, "hover");
        if (const std::optional<Range> definition = program.DefinitionAt(offset))
            CheckRange(*definition, size, "definition");
        if (const std::optional<MemberAt> member = program.MemberPathAt(offset)) {
            CheckRange(member->Span, size, "member");
            // A path, or for a member with no single path the query of its type.
            EXPECT_NE(member->Path.empty(), member->Query.empty());
            EXPECT_TRUE(member->Query.empty() || member->Query.starts_with("UL_")) << member->Query;
        }
        // The answer is dropped, as the call only has to return.
        program.NodeAt(offset);
        // Stops at the first bad offset and prints the text once. A failure from the problems or
        // symbols checked before the loop is also caught here, and shows as offset 0.
        if (testing::Test::HasFailure())
            FAIL() << "at offset " << offset << " of\n" << text;
    }
}

TEST(Fuzz, RandomBytes)
{
    std::mt19937 random = Seeded();
    // FAIL in AskEverything returns only from that function, so the loop has to look for a failure
    // itself.
    for (std::size_t run = 0; run < Runs() && !testing::Test::HasFailure(); ++run) {
        std::string text;
        // Zero pieces is a case too: the empty text.
        const std::size_t pieces = std::uniform_int_distribution<std::size_t>(0, 60)(random);
        for (std::size_t i = 0; i < pieces; ++i) {
            if (random() % 3 == 0)
                text += static_cast<char>(random() % 256);
            else
                text += Fragments[random() % Fragments.size()];
        }
        AskEverything(text, Filters[run % Filters.size()]);
    }
}

// In a raw string a backslash and the letter after it stay two characters, as in a program file.
// The program must not contain a closing parenthesis directly followed by a double quote, which
// would end the string.
constexpr std::string_view RealProgram = R"(#usage "<b>Lists the signals</b>\n"
       "with their vias: http://example.org/ulp"
#require 4.1106

// One line per signal.
string unitName = "mm"; /* not a comment: "*/

if (board) board(B) {
  output("signals.txt", "wt") {
    B.signals(S) {
      printf("%s %s\n", S.name, unitName);
      S.vias(V)
        if (V.drill > 0)
          printf("  via %f %f\r\n", u2mm(V.x), u2mm(V.y));
        else
          printf("  no drill\n");
      S.wires(W) { W.pieces(P) { printf("%d\n", P.width); } }
    }
    B.elements(E) {
      E.package.contacts(C) { if (C.pad) printf("%d '\'' %s\n", C.pad.drill, C.name); }
    }
  }
}
else if (schematic) schematic(SCH) SCH.sheets(SH) { SH.nets(N) N.segments(SEG) SEG.wires(W) W.x1; }
)";

// Before any edit the program is correct, but for the one Eagle 4 member it uses.
TEST(Fuzz, TheProgramEditedIsCorrect)
{
    const std::string text(RealProgram);
    EXPECT_TRUE(Program(text, test::BothVersions).Diagnostics().empty());
    EXPECT_TRUE(Program(text, test::Eagle4Only).Diagnostics().empty());
    const std::vector<Diagnostic> eagle3 = Program(text, test::Eagle3Only).Diagnostics();
    ASSERT_EQ(eagle3.size(), 1U);
    // Finds the first "pieces" in the text, so the word must not appear earlier in the program,
    // not even in a comment.
    EXPECT_EQ(eagle3[0].Span.Begin, text.find("pieces"));
    EXPECT_EQ(eagle3[0].Level, Severity::Warning);
    EXPECT_EQ(Program(text, test::BothVersions).Symbols().size(), 2U);
}

TEST(Fuzz, RandomEditsOfARealProgram)
{
    std::mt19937 random = Seeded();
    for (std::size_t run = 0; run < Runs() / 4 && !testing::Test::HasFailure(); ++run) {
        std::string text(RealProgram);
        const std::size_t edits = std::uniform_int_distribution<std::size_t>(1, 8)(random);
        for (std::size_t i = 0; i < edits; ++i) {
            // The position may be the end of the text, where the edit is always an insertion. An
            // erase that reaches past the end is cut off there. Edits add up, each one working on
            // the result of the last.
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
            if (random() % 2 == 0 && at < text.size())
                text.erase(at, std::uniform_int_distribution<std::size_t>(1, 12)(random));
            else
                text.insert(at, Fragments[random() % Fragments.size()]);
        }
        AskEverything(text, Filters[run % Filters.size()]);
    }
}

TEST(Fuzz, ProblemsStopAtAThousand)
{
    std::string text = "board(B) {";
    for (int i = 0; i < 5000; ++i)
        text += " B.nmae;";
    // A different mistake comes last, so that the check on the final message shows the first
    // thousand problems are kept and this one is not among them.
    text += " B.gird; }";
    const std::vector<Diagnostic> problems = Program(text, test::BothVersions).Diagnostics();
    // Must be an ASSERT, since back() on an empty list is undefined.
    ASSERT_EQ(problems.size(), 1000U);
    EXPECT_EQ(problems.back().Message, "UL_BOARD has no member \"nmae\" in Eagle 3 or 4; did you mean \"name\"?");
}

TEST(Fuzz, DeepNestingEndsInTheOutline)
{
    std::string text = "board(B) ";
    for (int i = 0; i < 20000; ++i)
        text += "B.signals(S) { ";
    const Program program(text, test::BothVersions);
    const std::vector<Symbol> symbols = program.Symbols();
    std::size_t depth = 0;
    // Follows the last child down from the top level, counting levels until one is empty. The
    // board is level 1, so 63 of the 20000 nested signals loops appear in the outline.
    for (const std::vector<Symbol>* level = &symbols; !level->empty(); level = &level->back().Children)
        ++depth;
    EXPECT_EQ(depth, 64U);
    // The text ends in a brace and a blank, so this offset is the innermost brace, far below the
    // last level of the outline.
    EXPECT_EQ(program.NodeAt(text.size() - 2), std::nullopt);
    EXPECT_FALSE(program.CompleteAt(text.size()).empty());
}

} // namespace
} // namespace tervain::ulp
