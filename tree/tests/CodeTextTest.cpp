/*
 * Compares the exact text BuildCodeText gives for hand-written chains of outline rows. Each case
 * runs through one parameterised test, which builds the chain in a PlainTree, selects its last
 * node and checks the whole string, so a single changed blank fails. The suites share that test
 * and the constants above them, and differ only in subject: loops, bracket forms, value entries,
 * object members and variable names. Two plain tests cover a missing selection and a property of
 * the catalogue that loop naming depends on.
 */
#include "CodeText.h"
#include "Outline.h"
#include "PlainTree.h"
#include "TextRules.h"
#include "TypeCatalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervain {
namespace {

// Cases fill the members by position, so their order matters. The filter comes last so that a case
// can leave it out.
struct CodeCase {
    // Becomes part of the test name, so it must be unique within its suite and hold only letters,
    // digits and underscores.
    std::string name;
    // Needs at least the root, because the test reads front() without checking. The rows need not
    // exist in the catalogue, which lets a case try a bracket such as [bool].
    std::vector<std::string> chain; // root first, selected node last
    // In the raw literals the text starts right after the opening parenthesis, so there is no
    // leading newline, and it ends with the one after the last brace. There \n stays a backslash
    // and an n, as the printed code needs it. The ordinary literals have to write the same two
    // characters as \\n, and their plain \n is a real line break.
    std::string code;
    // The boxes as they stand when the code is copied; the start state unless
    // a case says otherwise.
    VersionFilter filter{};

    // Without this a failure would show the case as raw bytes.
    friend void PrintTo(const CodeCase& c, std::ostream* out) { *out << c.name; }
};

class CodeTextTest : public testing::TestWithParam<CodeCase> {};

// Passed to each suite below, so that a single case can be run by name, such as ViaDrill, instead
// of by an index that shifts when cases are added.
std::string CaseName(const testing::TestParamInfo<CodeCase>& info)
{
    return info.param.name;
}

// The last row of a chain decides the statement. An int with unit u is printed as "%f mm" through
// u2mm, while an int with a range or named states gets %d and a real gets %f. For a string the
// unit does not count: "[string: u, '' if unused]" still gives %s. A bracket of unknown type, or
// none at all, gives no statement and leaves the innermost block empty.
TEST_P(CodeTextTest, BuildsTheCodeThatReachesTheSelectedNode)
{
    const CodeCase& c = GetParam();
    PlainTree tree;
    PlainNode* node = tree.AddRoot(c.chain.front());
    // Each node gets just the one child the chain names. In BoardArea the selected area node
    // therefore has no children at all, yet four prints are expected, so an object's members
    // cannot be read from the tree here.
    for (auto text = c.chain.begin() + 1; text != c.chain.end(); ++text)
        node = node->AddChild(*text);
    node->Select();

    // The filter matters for object members: the same Pad chain gives three different results
    // under the three filters below.
    EXPECT_EQ(BuildCodeText(tree.Selected(), c.filter), c.code);
}

// The letter in a root's parentheses is its loop variable and counts as taken further down. Under
// library(L) a layer loop therefore becomes LA, while under board(B) it is still L. In the same
// way SHEET becomes SH under schematic(S), and SEGMENT becomes SE.
const std::string Library = "library(L) [UL_LIBRARY]";
const std::string Schematic = "schematic(S) [UL_SCHEMATIC]";
const std::string Board = "board(B) [UL_BOARD]";
// Read from the catalogue, so the case follows its wording.
const std::string Fallback(FallbackRow.Lines[0]);

// The first flag is Eagle 3, the second Eagle 4. For a pad this setting prints diameter[LAYER_TOP]
// and shape[LAYER_TOP] but not the forms without an index, seven lines in all.
constexpr VersionFilter Eagle4Only{false, true};
// Prints a pad's diameter and shape without an index, again seven lines. An Eagle 4 object such as
// class has nothing left to print here and gives only the comment "// S.class".
constexpr VersionFilter Eagle3Only{true, false};
// Filters nothing out, so a pad shows both forms of diameter and shape, which makes nine lines.
constexpr VersionFilter Neither{false, false};

// Must stay below Library, since objects in one file are initialised in order and this one copies
// it. The chain ends on an object member, so the expected code has three loops and reaches the pad
// as C.pad.
const std::vector<std::string> Pad{Library, "packages() [UL_PACKAGE]", "contacts() [UL_CONTACT]",
                                   "pad [UL_PAD]"};

// Chains as the outline shows them, markers cut or kept as each filter does.
INSTANTIATE_TEST_SUITE_P(
    Examples, CodeTextTest,
    testing::Values(
        CodeCase{"ViaDrill",
                 {Board, "signals() [UL_SIGNAL]", "vias() [UL_VIA]", "drill [int: u]"},
                 R"code(board(B) {
  B.signals(S) {
    S.vias(V) {
      printf("%f mm\n", u2mm(V.drill));
    }
  }
}
)code"},
        CodeCase{"SegmentWireWidthAfterATab",
                 {Schematic, "sheets() [UL_SHEET]", "nets() [UL_NET]", "segments() [UL_SEGMENT]",
                  "wires()\t[UL_WIRE]", "width [int: u]"},
                 R"code(schematic(S) {
  S.sheets(SH) {
    SH.nets(N) {
      N.segments(SE) {
        SE.wires(W) {
          printf("%f mm\n", u2mm(W.width));
        }
      }
    }
  }
}
)code"},
        CodeCase{"LibraryLayerName",
                 {Library, "layers() [UL_LAYER]", "name [string]"},
                 R"code(library(L) {
  L.layers(LA) {
    printf("%s\n", LA.name);
  }
}
)code"},
        CodeCase{"LayerColorValue",
                 {Board, "layers() [UL_LAYER]", "color [int: see below]", "[5 -> Magenta]"},
                 R"code(board(B) {
  B.layers(L) {
    if (L.color == 5) printf("Magenta\n");
  }
}
)code"},
        CodeCase{"AreaCorner",
                 {Board, "area [UL_AREA]", "x1 [int: u, lower left]"},
                 R"code(board(B) {
  printf("%f mm\n", u2mm(B.area.x1));
}
)code"},
        CodeCase{"PadDiameterOnALayer",
                 {Library, "packages() [UL_PACKAGE]", "contacts() [UL_CONTACT]", "pad [UL_PAD]",
                  "diameter[layer] [int: u] "},
                 R"code(library(L) {
  L.packages(P) {
    P.contacts(C) {
      printf("%f mm\n", u2mm(C.pad.diameter[LAYER_TOP]));
    }
  }
}
)code"},
        CodeCase{"FillingStyle",
                 {Board, "signals() [UL_SIGNAL]", "polygons() [UL_POLYGON]", "fillings [UL_WIRE] ",
                  "style [int: see below] "},
                 R"code(board(B) {
  B.signals(S) {
    S.polygons(P) {
      P.fillings(W) {
        printf("%d\n", W.style);
      }
    }
  }
}
)code"},
        CodeCase{"SelectedLoopHasAnEmptyBlock",
                 {Board, "signals() [UL_SIGNAL]"},
                 R"code(board(B) {
  B.signals(S) {
  }
}
)code"}),
    CaseName);

// These cases fix what counts as a loop. A selected root gives just its empty block. An object
// member opens no block but extends the expression: element turns C into C.element, and the texts
// loop then starts from that with T. The row for circles has no parentheses and still loops. When
// wires repeat, the variables run W, WI, WIR, WIRE, WIRE2, WIRE3, so there is no WIRE1. The
// fallback row adds nothing of its own and gives the print of the member above it.
INSTANTIATE_TEST_SUITE_P(
    Selections, CodeTextTest,
    testing::Values(
        CodeCase{"SelectedBoard", {Board}, "board(B) {\n}\n"},
        CodeCase{"SelectedSchematic", {Schematic}, "schematic(S) {\n}\n"},
        CodeCase{"SelectedLibrary", {Library}, "library(L) {\n}\n"},
        CodeCase{"ObjectMemberLeadsIntoALoop",
                 {Board, "signals() [UL_SIGNAL]", "contactrefs() [UL_CONTACTREF]",
                  "element [UL_ELEMENT]", "texts() [UL_TEXT]", "value [string]"},
                 R"code(board(B) {
  B.signals(S) {
    S.contactrefs(C) {
      C.element.texts(T) {
        printf("%s\n", T.value);
      }
    }
  }
}
)code"},
        CodeCase{"CirclesWithoutParensIsALoop",
                 {Library, "symbols() [UL_SYMBOL]", "circles [UL_CIRCLE]", "radius [int: u]"},
                 R"code(library(L) {
  L.symbols(S) {
    S.circles(C) {
      printf("%f mm\n", u2mm(C.radius));
    }
  }
}
)code"},
        // Every prefix of WIRE is taken after four wire loops.
        CodeCase{"RepeatedTypeNumbersItsFullName",
                 {Board, "wires() [UL_WIRE]", "pieces [UL_WIRE] ", "pieces [UL_WIRE] {E4 only}",
                  "pieces [UL_WIRE] ", "pieces [UL_WIRE] {E4 only}", "pieces [UL_WIRE] ",
                  "x1 [int: u, start]"},
                 R"code(board(B) {
  B.wires(W) {
    W.pieces(WI) {
      WI.pieces(WIR) {
        WIR.pieces(WIRE) {
          WIRE.pieces(WIRE2) {
            WIRE2.pieces(WIRE3) {
              printf("%f mm\n", u2mm(WIRE3.x1));
            }
          }
        }
      }
    }
  }
}
)code"},
        CodeCase{"FallbackLeafPrintsItsMember",
                 {Library, "packages() [UL_PACKAGE]", "contacts() [UL_CONTACT]", "pad [UL_PAD]",
                  "shape[layer] [int: see below] ", Fallback},
                 R"code(library(L) {
  L.packages(P) {
    P.contacts(C) {
      printf("%d\n", C.pad.shape[LAYER_TOP]);
    }
  }
}
)code"}),
    CaseName);

// Every bracket form of the catalogue's leaves, with markers still attached
// where no box is ticked.
INSTANTIATE_TEST_SUITE_P(
    Brackets, CodeTextTest,
    testing::Values(
        CodeCase{"PlainIntWithMarker",
                 {Board, "classes() [UL_CLASS] {E4 only}", "number [int] {E4 only}"},
                 "board(B) {\n  B.classes(C) {\n    printf(\"%d\\n\", C.number);\n  }\n}\n"},
        CodeCase{"IntWithUnitAndMarker",
                 {Board, "classes() [UL_CLASS] {E4 only}", "clearance [int: u] {E4 only}"},
                 "board(B) {\n  B.classes(C) {\n    printf(\"%f mm\\n\", u2mm(C.clearance));\n"
                 "  }\n}\n"},
        CodeCase{"StringWithUnitIsAString",
                 {Board, "classes() [UL_CLASS] ", "name [string: u, '' if unused] "},
                 "board(B) {\n  B.classes(C) {\n    printf(\"%s\\n\", C.name);\n  }\n}\n"},
        CodeCase{"StringWithChoice",
                 {Library, "devices() [UL_DEVICE]", "value [string ('On' or 'Off')]"},
                 "library(L) {\n  L.devices(D) {\n    printf(\"%s\\n\", D.value);\n  }\n}\n"},
        CodeCase{"IntRange",
                 {Board, "arcs() [UL_ARC]", "layer [int: 1 ... 255]"},
                 "board(B) {\n  B.arcs(A) {\n    printf(\"%d\\n\", A.layer);\n  }\n}\n"},
        CodeCase{"IntWithPercentInItsRange",
                 {Board, "texts()  [UL_TEXT]", "ratio [int: 0 ... 31(%)]"},
                 "board(B) {\n  B.texts(T) {\n    printf(\"%d\\n\", T.ratio);\n  }\n}\n"},
        CodeCase{"IntWithNamedStates",
                 {Board, "elements() [UL_ELEMENT]", "mirror [int: 0=normal, 1=mirrored]"},
                 "board(B) {\n  B.elements(E) {\n    printf(\"%d\\n\", E.mirror);\n  }\n}\n"},
        CodeCase{"IntWithArrowsInItsRange",
                 {Library, "symbols() [UL_SYMBOL]", "pins() [UL_PIN]",
                  "swaplevel [int: 0 -> no swap, 1 ... 255 -> level]"},
                 "library(L) {\n  L.symbols(S) {\n    S.pins(P) {\n"
                 "      printf(\"%d\\n\", P.swaplevel);\n    }\n  }\n}\n"},
        CodeCase{"RealRange",
                 {Board, "arcs() [UL_ARC]", "angle2 [real: 0.0 ... 719.9]"},
                 "board(B) {\n  B.arcs(A) {\n    printf(\"%f\\n\", A.angle2);\n  }\n}\n"},
        CodeCase{"RealInTheGridUnit",
                 {Board, "grid [UL_GRID]", "distance [real: chosen unit]"},
                 "board(B) {\n  printf(\"%f\\n\", B.grid.distance);\n}\n"},
        CodeCase{"Eagle3DiameterKeepsItsMarkerOutOfTheCode",
                 {Board, "signals() [UL_SIGNAL]", "vias() [UL_VIA]", "diameter [int: u] {E3 only}"},
                 "board(B) {\n  B.signals(S) {\n    S.vias(V) {\n"
                 "      printf(\"%f mm\\n\", u2mm(V.diameter));\n    }\n  }\n}\n"},
        CodeCase{"UnknownBracketIsNotPrinted",
                 {Board, "layers() [UL_LAYER]", "visible [bool]"},
                 "board(B) {\n  B.layers(L) {\n  }\n}\n"},
        CodeCase{"NoBracketIsNotPrinted", {Board, "name"}, "board(B) {\n}\n"}),
    CaseName);

// A value entry becomes a test on the member above it: "[1 -> Proportional] {E4 only}" under font
// gives T.font == 1 and prints the meaning, with the marker dropped. The meaning ends up inside a
// printf format, so % is doubled while quotes and backslashes get a backslash: 50% "grey" becomes
// 50%% \"grey\" in the code. An entry without an arrow, or with -1 in front of it, yields no test,
// and the member is printed with %d as if it were selected itself.
INSTANTIATE_TEST_SUITE_P(
    ValueEntries, CodeTextTest,
    testing::Values(
        CodeCase{"EntryWithVersionMarker",
                 {Board, "texts()  [UL_TEXT]", "font [int: see below] {E4 only}",
                  "[1 -> Proportional] {E4 only}"},
                 "board(B) {\n  B.texts(T) {\n"
                 "    if (T.font == 1) printf(\"Proportional\\n\");\n  }\n}\n"},
        CodeCase{"EntryWithPadOnlyNote",
                 {Board, "signals() [UL_SIGNAL]", "vias() [UL_VIA]", "shape [int: see below]",
                  "[3 -> xlongoct] {PAD only}"},
                 "board(B) {\n  B.signals(S) {\n    S.vias(V) {\n"
                 "      if (V.shape == 3) printf(\"xlongoct\\n\");\n    }\n  }\n}\n"},
        CodeCase{"MeaningWithBlanksCommaAndSlash",
                 {Library, "symbols() [UL_SYMBOL]", "pins() [UL_PIN]", "direction [int: see below]",
                  "[3 -> In/Out bidirectional]"},
                 "library(L) {\n  L.symbols(S) {\n    S.pins(P) {\n"
                 "      if (P.direction == 3) printf(\"In/Out bidirectional\\n\");\n    }\n  }\n}\n"},
        CodeCase{"MeaningIsEscapedForAFormatString",
                 {Board, "layers() [UL_LAYER]", "color [int: see below]",
                  "[16 -> 50% \"grey\" \\ dark]"},
                 "board(B) {\n  B.layers(L) {\n"
                 "    if (L.color == 16) printf(\"50%% \\\"grey\\\" \\\\ dark\\n\");\n  }\n}\n"},
        CodeCase{"EntryWithoutPlainNumberPrintsItsMember",
                 {Board, "layers() [UL_LAYER]", "color [int: see below]", "[-1 -> None]"},
                 "board(B) {\n  B.layers(L) {\n    printf(\"%d\\n\", L.color);\n  }\n}\n"},
        CodeCase{"EntryWithoutArrowPrintsItsMember",
                 {Board, "layers() [UL_LAYER]", "fill [int: see below]", "[Solid]"},
                 "board(B) {\n  B.layers(L) {\n    printf(\"%d\\n\", L.fill);\n  }\n}\n"}),
    CaseName);

// An object member prints each member holding a value that opening it under
// the boxes shows, in the outline's order, value members with numbered values
// among them; objects and loops are left to their own nodes.
INSTANTIATE_TEST_SUITE_P(
    ObjectMembers, CodeTextTest,
    testing::Values(
        CodeCase{"BoardArea",
                 {Board, "area [UL_AREA]"},
                 R"code(board(B) {
  printf("%f mm\n", u2mm(B.area.x1));
  printf("%f mm\n", u2mm(B.area.y1));
  printf("%f mm\n", u2mm(B.area.x2));
  printf("%f mm\n", u2mm(B.area.y2));
}
)code"},
        CodeCase{"LibraryGridPrintsItsValueMemberLast",
                 {Library, "grid [UL_GRID]"},
                 R"code(library(L) {
  printf("%f\n", L.grid.distance);
  printf("%d\n", L.grid.dots);
  printf("%d\n", L.grid.multiple);
  printf("%d\n", L.grid.on);
  printf("%d\n", L.grid.unit);
}
)code"},
        CodeCase{"GatePrintsItsValueMemberFirst",
                 {Schematic, "parts() [UL_PART]", "instances() [UL_INSTANCE]", "gate [UL_GATE]"},
                 R"code(schematic(S) {
  S.parts(P) {
    P.instances(I) {
      printf("%d\n", I.gate.addlevel);
      printf("%s\n", I.gate.name);
      printf("%d\n", I.gate.swaplevel);
      printf("%f mm\n", u2mm(I.gate.x));
      printf("%f mm\n", u2mm(I.gate.y));
    }
  }
}
)code"},
        CodeCase{"PadUnderEagle4Only",
                 Pad,
                 R"code(library(L) {
  L.packages(P) {
    P.contacts(C) {
      printf("%f mm\n", u2mm(C.pad.diameter[LAYER_TOP]));
      printf("%f mm\n", u2mm(C.pad.drill));
      printf("%s\n", C.pad.name);
      printf("%d\n", C.pad.shape[LAYER_TOP]);
      printf("%s\n", C.pad.signal);
      printf("%f mm\n", u2mm(C.pad.x));
      printf("%f mm\n", u2mm(C.pad.y));
    }
  }
}
)code",
                 Eagle4Only},
        CodeCase{"PadUnderEagle3Only",
                 Pad,
                 R"code(library(L) {
  L.packages(P) {
    P.contacts(C) {
      printf("%f mm\n", u2mm(C.pad.diameter));
      printf("%f mm\n", u2mm(C.pad.drill));
      printf("%s\n", C.pad.name);
      printf("%d\n", C.pad.shape);
      printf("%s\n", C.pad.signal);
      printf("%f mm\n", u2mm(C.pad.x));
      printf("%f mm\n", u2mm(C.pad.y));
    }
  }
}
)code",
                 Eagle3Only},
        CodeCase{"PadWithNeitherBoxShowsBothVersions",
                 Pad,
                 R"code(library(L) {
  L.packages(P) {
    P.contacts(C) {
      printf("%f mm\n", u2mm(C.pad.diameter));
      printf("%f mm\n", u2mm(C.pad.diameter[LAYER_TOP]));
      printf("%f mm\n", u2mm(C.pad.drill));
      printf("%s\n", C.pad.name);
      printf("%d\n", C.pad.shape);
      printf("%d\n", C.pad.shape[LAYER_TOP]);
      printf("%s\n", C.pad.signal);
      printf("%f mm\n", u2mm(C.pad.x));
      printf("%f mm\n", u2mm(C.pad.y));
    }
  }
}
)code",
                 Neither},
        CodeCase{"PartLeavesItsObjectsAndLoopsOut",
                 {Schematic, "nets() [UL_NET]", "pinrefs() [UL_PINREF]", "part [UL_PART]"},
                 R"code(schematic(S) {
  S.nets(N) {
    N.pinrefs(P) {
      printf("%s\n", P.part.name);
      printf("%s\n", P.part.value);
    }
  }
}
)code"},
        CodeCase{"ObjectWithinAnObject",
                 {Schematic, "parts() [UL_PART]", "instances() [UL_INSTANCE]", "gate [UL_GATE]",
                  "symbol [UL_SYMBOL]"},
                 R"code(schematic(S) {
  S.parts(P) {
    P.instances(I) {
      printf("%s\n", I.gate.symbol.library);
      printf("%s\n", I.gate.symbol.name);
    }
  }
}
)code"},
        // Opened now, an object added under the other box would show nothing.
        CodeCase{"ObjectWithNothingToShowIsNamedInAComment",
                 {Board, "signals() [UL_SIGNAL]", "class [UL_CLASS] "},
                 R"code(board(B) {
  B.signals(S) {
    // S.class
  }
}
)code",
                 Eagle3Only},
        CodeCase{"ObjectStillNamedWithItsMarker",
                 {Board, "signals() [UL_SIGNAL]", "class [UL_CLASS] {E4 only}"},
                 R"code(board(B) {
  B.signals(S) {
    printf("%f mm\n", u2mm(S.class.clearance));
    printf("%f mm\n", u2mm(S.class.drill));
    printf("%s\n", S.class.name);
    printf("%d\n", S.class.number);
    printf("%f mm\n", u2mm(S.class.width));
  }
}
)code",
                 Neither},
        CodeCase{"LoopWithoutParensKeepsItsEmptyBlock",
                 {Library, "symbols() [UL_SYMBOL]", "circles [UL_CIRCLE]"},
                 "library(L) {\n  L.symbols(S) {\n    S.circles(C) {\n    }\n  }\n}\n"},
        CodeCase{"PiecesKeepTheirEmptyBlock",
                 {Board, "wires() [UL_WIRE]", "pieces [UL_WIRE] "},
                 "board(B) {\n  B.wires(W) {\n    W.pieces(WI) {\n    }\n  }\n}\n"}),
    CaseName);

// A loop variable never takes a name the language already defines.
INSTANTIATE_TEST_SUITE_P(
    LoopVariables, CodeTextTest,
    testing::Values(
        CodeCase{"PinsAfterAPinrefGoPastPI",
                 {Schematic, "nets() [UL_NET]", "pinrefs() [UL_PINREF]", "instance [UL_INSTANCE]",
                  "gate [UL_GATE]", "symbol [UL_SYMBOL]", "pins() [UL_PIN]"},
                 R"code(schematic(S) {
  S.nets(N) {
    N.pinrefs(P) {
      P.instance.gate.symbol.pins(PIN) {
      }
    }
  }
}
)code"},
        CodeCase{"PinsThatFindPTakeIt",
                 {Library, "symbols() [UL_SYMBOL]", "pins() [UL_PIN]", "name [string]"},
                 "library(L) {\n  L.symbols(S) {\n    S.pins(P) {\n"
                 "      printf(\"%s\\n\", P.name);\n    }\n  }\n}\n"},
        CodeCase{"PolygonsAfterAPackageGoOnToPO",
                 {Library, "packages() [UL_PACKAGE]", "polygons() [UL_POLYGON]",
                  "wires() [UL_WIRE]"},
                 "library(L) {\n  L.packages(P) {\n    P.polygons(PO) {\n"
                 "      PO.wires(W) {\n      }\n    }\n  }\n}\n"},
        // Past P and PIN, PI is still not a free prefix.
        CodeCase{"PinsOutrunTheirPrefixesWithoutTakingPI",
                 {Board, "polygons() [UL_POLYGON]", "pins() [UL_PIN]", "pins() [UL_PIN]",
                  "pins() [UL_PIN]"},
                 "board(B) {\n  B.polygons(P) {\n    P.pins(PIN) {\n      PIN.pins(PIN2) {\n"
                 "        PIN2.pins(PIN3) {\n        }\n      }\n    }\n  }\n}\n"}),
    CaseName);

// A tree without a selection returns nullptr from Selected(), so its result can be passed on
// without a check.
TEST(CodeText, NothingSelectedGivesNoCode)
{
    EXPECT_EQ(BuildCodeText(nullptr, VersionFilter{}), "");
}

// A name ending in "()" only opens a loop when the line gives the type to
// name its variable after; the catalogue never leaves that out.
TEST(CodeText, EveryListInTheCatalogueNamesItsType)
{
    for (const NType& row : TypeTable) {
        for (std::string_view line : row.UsedLines()) {
            // Rows separate the name from the bracket by blanks or by a tab, so both cuts are
            // needed: "texts()  [UL_TEXT]" is shortened by the first and "wires()\t[UL_WIRE]" by
            // the second. Loops without parentheses, such as pieces, are not looked at here.
            if (CutAt(CutAt(line, " "), "\t").ends_with("()")) {
                // An EXPECT lets the scan go on, so one run lists each line that lacks its type.
                EXPECT_TRUE(IsTypeNode(line)) << line;
            }
        }
    }
}

} // namespace
} // namespace tervain
