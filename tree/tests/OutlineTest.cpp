/*
 * Drives the outline functions on a PlainTree and compares the resulting rows, selection and
 * status line with literal expectations. The fixture fills the roots and hooks selection changes
 * to BuildItemPath; its Open helper then populates one node after another on the way down, because
 * a child cannot be found until its parent has been opened. Later suites check that
 * PopulateWholeNode ends in the same state as opening nodes singly, and that version markers hide
 * or shorten a line as the filter demands. Opening or collapsing a node can destroy the nodes
 * beneath it, so the tests must fetch such references again afterwards.
 */
#include "ItemPath.h"
#include "Outline.h"
#include "PlainTree.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace tervain {
namespace {

// The first flag is Eagle3Only, the second Eagle4Only. Setting one hides lines marked for the
// other version and cuts the marker from its own; with neither set, both kinds appear with their
// markers.
constexpr VersionFilter Eagle4Only{false, true};
constexpr VersionFilter Eagle3Only{true, false};
constexpr VersionFilter Neither{false, false};

class OutlineTest : public testing::Test {
protected:
    OutlineTest()
    {
        AddRootItems(tree);
        tree.OnChange = [this] { statusLine = BuildItemPath(tree.Selected()); };
    }

    // Walks from a root down through children with the given texts, calling
    // visit on each node before going on to its child.
    template <class Visit>
    PlainNode& Walk(std::initializer_list<std::string_view> texts, Visit visit)
    {
        // The list must not be empty, as its first text is read before any comparison with end().
        auto text = texts.begin();
        PlainNode* node = tree.Root(*text);
        for (;;) {
            // Covers a missing root and a missing child alike. Throwing fails the test with a
            // message instead of dereferencing null.
            if (!node)
                throw std::runtime_error("no such node");
            // The visit has to precede the child lookup: when it populates the node, the wanted
            // child exists only afterwards.
            visit(*node);
            if (++text == texts.end())
                return *node;
            node = node->Child(*text);
        }
    }

    PlainNode& At(std::initializer_list<std::string_view> texts)
    {
        return Walk(texts, [](PlainNode&) {});
    }

    // Expands each node on the way, as a user opening the outline would.
    PlainNode& Open(std::initializer_list<std::string_view> texts, VersionFilter filter)
    {
        return Walk(texts, [filter](PlainNode& node) { PopulateNode(node, filter); });
    }

    // Returns copies, so a list taken inside a callback stays usable after the nodes it came from
    // are gone.
    static std::vector<std::string> ChildTexts(const PlainNode& node)
    {
        std::vector<std::string> texts;
        for (const auto& child : node.Children())
            texts.push_back(child->TextRef());
        return texts;
    }

    PlainTree tree;
    // Keeps this text until the first selection change, which shows that adding the roots selects
    // nothing.
    std::string statusLine = "ShowItem";
};

TEST_F(OutlineTest, StartsWithThreeClosedRootsAndNoSelection)
{
    // Each closed root holds one placeholder child, without which it would have nothing to expand.
    EXPECT_EQ(Dump(tree), "\"library(L) [UL_LIBRARY]\"\n"
                          "  \"dummy\"\n"
                          "\"schematic(S) [UL_SCHEMATIC]\"\n"
                          "  \"dummy\"\n"
                          "\"board(B) [UL_BOARD]\"\n"
                          "  \"dummy\"\n");
    EXPECT_EQ(tree.Selected(), nullptr);
    EXPECT_EQ(statusLine, "ShowItem");
}

TEST_F(OutlineTest, BoardUnderEagle4OnlyShowsFifteenMembers)
{
    // Opening replaces the "dummy" row with the members. Those that can be opened further get a
    // "dummy_sub" row of their own; "name [string]" is a plain value and gets none.
    PlainNode& board = Open({"board(B) [UL_BOARD]"}, Eagle4Only);

    EXPECT_EQ(Dump(board), "\"board(B) [UL_BOARD]\"\n"
                           "  \"area [UL_AREA]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"grid [UL_GRID]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"name [string]\"\n"
                           "  \"arcs() [UL_ARC]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"circles() [UL_CIRCLE]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"classes() [UL_CLASS] \"\n"
                           "    \"dummy_sub\"\n"
                           "  \"elements() [UL_ELEMENT]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"holes() [UL_HOLE]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"layers() [UL_LAYER]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"libraries() [UL_LIBRARY]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"polygons() [UL_POLYGON]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"rectangles() [UL_RECTANGLE]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"signals() [UL_SIGNAL]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"texts()  [UL_TEXT]\"\n"
                           "    \"dummy_sub\"\n"
                           "  \"wires() [UL_WIRE]\"\n"
                           "    \"dummy_sub\"\n");
    // No test code selected the board: PopulateNode does so itself, and the hook then writes "B.".
    EXPECT_EQ(tree.Selected(), &board);
    EXPECT_EQ(statusLine, "B.");
}

TEST_F(OutlineTest, SelectionChangeRunsBeforeTheChildrenChange)
{
    PlainNode& board = *tree.Root("board(B) [UL_BOARD]");
    std::vector<std::string> childrenSeenBySelection;
    // Records the children as they are at the moment of the selection change, which happens inside
    // PopulateNode and ResetNode. That exposes the order of the two steps.
    tree.OnChange = [&] { childrenSeenBySelection = ChildTexts(*tree.Selected()); };

    PopulateNode(board, Eagle4Only);
    EXPECT_EQ(childrenSeenBySelection, std::vector<std::string>{"dummy"});

    // Moves the selection off the board. Without this the board would still be selected, ResetNode
    // would cause no change, and the callback would not run again.
    PopulateNode(*board.Child("wires() [UL_WIRE]"), Eagle4Only);
    ResetNode(board);
    // The fifteen members were still in place when the selection came back to the board; the
    // collapse removed them only afterwards.
    EXPECT_EQ(childrenSeenBySelection.size(), 15u);
}

TEST_F(OutlineTest, LibraryUnderEagle3OnlyHidesTheEagle4Members)
{
    PlainNode& library = Open({"library(L) [UL_LIBRARY]"}, Eagle3Only);
    // Six rows remain of the nine that appear with neither filter: description, headline and
    // devicesets are marked for the other version.
    EXPECT_EQ(Dump(library), "\"library(L) [UL_LIBRARY]\"\n"
                             "  \"grid [UL_GRID]\"\n"
                             "    \"dummy_sub\"\n"
                             "  \"name [string]\"\n"
                             "  \"devices() [UL_DEVICE]\"\n"
                             "    \"dummy_sub\"\n"
                             "  \"layers() [UL_LAYER]\"\n"
                             "    \"dummy_sub\"\n"
                             "  \"packages() [UL_PACKAGE]\"\n"
                             "    \"dummy_sub\"\n"
                             "  \"symbols() [UL_SYMBOL]\"\n"
                             "    \"dummy_sub\"\n");
}

TEST_F(OutlineTest, LibraryWithNeitherFilterKeepsEveryMarker)
{
    PlainNode& library = Open({"library(L) [UL_LIBRARY]"}, Neither);
    EXPECT_EQ(ChildTexts(library),
              (std::vector<std::string>{"description [string] {E4 only}", "grid [UL_GRID]",
                                        "headline [string] {E4 only}", "name [string]",
                                        "devices() [UL_DEVICE]",
                                        "devicesets() [UL_DEVICESET] {E4 only}",
                                        "layers() [UL_LAYER]", "packages() [UL_PACKAGE]",
                                        "symbols() [UL_SYMBOL]"}));

    // Children are looked up by their shown text, so under this filter the marker is part of the
    // name. The walk also reopens the library and rebuilds its rows.
    PlainNode& devicesets = Open(
        {"library(L) [UL_LIBRARY]", "devicesets() [UL_DEVICESET] {E4 only}"}, Neither);
    EXPECT_EQ(devicesets.Children().size(), 9u);
    EXPECT_EQ(devicesets.Children().front()->TextRef(), "area [UL_AREA] {E4 only}");
}

TEST_F(OutlineTest, PadUnderEagle4OnlyShowsTheLayeredMembers)
{
    PlainNode& pad = Open({"library(L) [UL_LIBRARY]", "packages() [UL_PACKAGE]",
                           "contacts() [UL_CONTACT]", "pad [UL_PAD]"},
                          Eagle4Only);
    EXPECT_EQ(Dump(pad), "\"pad [UL_PAD]\"\n"
                         "  \"diameter[layer] [int: u] \"\n"
                         "  \"drill [int: u]\"\n"
                         "  \"name [string]\"\n"
                         "  \"shape[layer] [int: see below] \"\n"
                         "    \"dummy_sub\"\n"
                         "  \"signal [string]\"\n"
                         "  \"x [int: u, origin]\"\n"
                         "  \"y [int: u, origin]\"\n");

    // This walk reopens each node from the library down and replaces its children, so the pad
    // reference above must not be used from here on.
    PlainNode& shape = Open({"library(L) [UL_LIBRARY]", "packages() [UL_PACKAGE]",
                             "contacts() [UL_CONTACT]", "pad [UL_PAD]",
                             "shape[layer] [int: see below] "},
                            Eagle4Only);
    EXPECT_EQ(Dump(shape), "\"shape[layer] [int: see below] \"\n"
                           "  \"##### noch nicht implementiert #####\"\n");
    // The trailing blank belongs to the row's text and stays in the status line; only
    // ClipboardText removes it.
    EXPECT_EQ(statusLine, "L.packages.contacts.pad.shape[layer] [int: see below] ");
}

TEST_F(OutlineTest, PadUnderEagle3OnlyShowsThePlainMembersAndTheirValues)
{
    PlainNode& shape = Open({"library(L) [UL_LIBRARY]", "packages() [UL_PACKAGE]",
                             "contacts() [UL_CONTACT]", "pad [UL_PAD]", "shape [int: see below] "},
                            Eagle3Only);
    // Cutting "{E3 only}" leaves the blank before it, hence "diameter [int: u] " with a blank at
    // the end. Lookups must include that blank too.
    EXPECT_EQ(ChildTexts(*shape.Parent()),
              (std::vector<std::string>{"diameter [int: u] ", "drill [int: u]", "name [string]",
                                        "shape [int: see below] ", "signal [string]",
                                        "x [int: u, origin]", "y [int: u, origin]"}));
    // "{PAD only}" is no version marker, so the filter neither hides these rows nor shortens them.
    EXPECT_EQ(ChildTexts(shape),
              (std::vector<std::string>{"[0 -> square]", "[1 -> round]", "[2 -> octagon]",
                                        "[3 -> xlongoct] {PAD only}",
                                        "[4 -> ylongoct] {PAD only}"}));
}

TEST_F(OutlineTest, FilterChangeAppliesOnlyToTheNextExpansion)
{
    PlainNode& schematic = Open({"schematic(S) [UL_SCHEMATIC]"}, Neither);
    PlainNode& classes = *schematic.Child("classes() [UL_CLASS] {E4 only}");
    ASSERT_EQ(ChildTexts(schematic).size(), 8u);

    // All members of this node carry the E4 marker, so nothing is left under this filter. The node
    // itself stays, though its own line is marked the same way, because only its children are
    // rebuilt.
    PopulateNode(classes, Eagle3Only);
    EXPECT_TRUE(classes.Children().empty());
    EXPECT_EQ(ChildTexts(schematic).size(), 8u) << "existing nodes must not change";

    // An opening that left no children does not lock the node: the next one builds the rows anew
    // from the current filter.
    PopulateNode(classes, Neither);
    EXPECT_EQ(ChildTexts(classes).front(), "clearance [int: u] {E4 only}");
    EXPECT_EQ(ChildTexts(classes).size(), 5u);
}

TEST_F(OutlineTest, PiecesNeverListsItselfUnderTheSameFilter)
{
    PlainNode& wires = Open({"board(B) [UL_BOARD]", "wires() [UL_WIRE]"}, Eagle4Only);
    ASSERT_EQ(wires.Children().size(), 8u);
    EXPECT_EQ(wires.Children().back()->TextRef(), "pieces [UL_WIRE] ");

    PlainNode& pieces = *wires.Children().back();
    // The eighth line would read "pieces [UL_WIRE] ", exactly the text of the node being opened,
    // and is left out. That leaves seven rows and keeps a full expansion from descending forever.
    PopulateNode(pieces, Eagle4Only);
    EXPECT_EQ(ChildTexts(pieces),
              (std::vector<std::string>{"layer [int: 1 ... 255]", "style [int: see below] ",
                                        "width [int: u]", "x1 [int: u, start]",
                                        "y1 [int: u, start]", "x2 [int: u, end]",
                                        "y2 [int: u, end]"}));

    // With both boxes clear the shown text keeps its marker and so differs.
    PopulateNode(pieces, Neither);
    ASSERT_EQ(pieces.Children().size(), 8u);
    EXPECT_EQ(pieces.Children().back()->TextRef(), "pieces [UL_WIRE] {E4 only}");
    PlainNode& inner = *pieces.Children().back();
    // Node and line now both carry the marker, so the texts match again and the row drops out, one
    // level deeper than before.
    PopulateNode(inner, Neither);
    EXPECT_EQ(inner.Child("pieces [UL_WIRE] {E4 only}"), nullptr);
    EXPECT_EQ(inner.Children().size(), 7u);
}

TEST_F(OutlineTest, CollapsingATypeNodeDiscardsItsSubtree)
{
    PlainNode& wires = Open({"board(B) [UL_BOARD]", "wires() [UL_WIRE]"}, Eagle4Only);
    // Destroys the node that wires refers to, so the board is reached through the root from here
    // on. The collapsed board holds "dummy_zu" rather than the "dummy" it started with.
    ResetNode(*wires.Parent());
    EXPECT_EQ(Dump(*tree.Root("board(B) [UL_BOARD]")), "\"board(B) [UL_BOARD]\"\n"
                                                       "  \"dummy_zu\"\n");
    EXPECT_EQ(statusLine, "B.");

    PopulateNode(*tree.Root("board(B) [UL_BOARD]"), Eagle4Only);
    const auto& children = tree.Root("board(B) [UL_BOARD]")->Children();
    ASSERT_EQ(children.size(), 15u);
    for (const auto& child : children) {
        // The name row is the one member without children; the other fourteen must come back
        // closed, with nothing left from the earlier opening of wires.
        if (child->TextRef() != "name [string]") {
            EXPECT_EQ(ChildTexts(*child), std::vector<std::string>{"dummy_sub"}) << child->TextRef();
        }
    }
}

TEST_F(OutlineTest, CollapsingAValueNodeKeepsItsValuesAndReopeningRebuildsThem)
{
    PlainNode& color = Open({"board(B) [UL_BOARD]", "layers() [UL_LAYER]",
                             "color [int: see below]"},
                            Eagle4Only);
    ASSERT_EQ(color.Children().size(), 16u);
    const std::string opened = Dump(color);

    // Unlike a type node, a node whose children are values keeps them on collapse, so the dump
    // must match the one taken before.
    ResetNode(color);
    EXPECT_EQ(Dump(color), opened);
    EXPECT_EQ(tree.Selected(), &color);

    PopulateNode(color, Eagle4Only);
    EXPECT_EQ(Dump(color), opened);
}

TEST_F(OutlineTest, CollapsingAnAncestorMovesTheSelectionUpFirst)
{
    PlainNode& x = *Open({"board(B) [UL_BOARD]", "texts()  [UL_TEXT]"}, Eagle4Only)
                        .Child("x [int: u, origin]");
    x.Select();
    EXPECT_EQ(statusLine, "B.texts.x [int: u, origin]");

    // The selected row lies two levels below the board and is deleted with the subtree. The
    // selection therefore has to move to the board, and x must not be used after this call.
    ResetNode(*tree.Root("board(B) [UL_BOARD]"));
    EXPECT_EQ(tree.Selected(), tree.Root("board(B) [UL_BOARD]"));
    EXPECT_EQ(statusLine, "B.");
}

TEST_F(OutlineTest, FontValuesFollowTheFilterOfTheirOwnExpansion)
{
    PlainNode& font =
        Open({"board(B) [UL_BOARD]", "texts()  [UL_TEXT]", "font [int: see below] "}, Eagle4Only);
    EXPECT_EQ(ChildTexts(font), (std::vector<std::string>{"[0 -> Vector] ", "[1 -> Proportional] ",
                                                          "[2 -> Fixed] "}));
    // The three font values exist only for version 4, so reopening under the other filter must
    // clear the old rows and add none.
    PopulateNode(font, Eagle3Only);
    EXPECT_TRUE(font.Children().empty());
}

// Opening a node and then each node below it, one at a time in outline
// order, as a user clicking down the outline would.
PlainNode* OpenOneByOne(PlainNode& top, VersionFilter filter)
{
    PlainNode* last = nullptr;
    // Works as a stack. Opening a node replaces only its own children, and no waiting node lies
    // beneath the one being opened, so the stored pointers stay valid.
    std::vector<PlainNode*> pending{&top};
    while (!pending.empty()) {
        PlainNode* node = pending.back();
        pending.pop_back();
        PopulateNode(*node, filter);
        last = node;
        // Pushed in reverse so that the first child is popped first, giving outline order: a node,
        // then its first branch to the bottom, then the next. Rows without children are skipped,
        // as there is nothing to open.
        for (auto child = node->Children().rbegin(); child != node->Children().rend(); ++child)
            if (!(*child)->Children().empty())
                pending.push_back(child->get());
    }
    // Never null, because top itself is opened first. If none of its rows can be opened, top is
    // the result.
    return last;
}

struct WholeNodeCase {
    // Texts from the root down to the node under test, as shown under the before filter, since
    // that is how the way is opened.
    std::vector<std::string_view> path;
    // The filter the way to the node was opened under; the node itself is
    // opened under it first too when openedBefore, so that it holds rows
    // from an earlier opening.
    VersionFilter before;
    bool openedBefore;
    // Applied to the node under test and everything beneath it, but not to the nodes above.
    VersionFilter filter;

    friend void PrintTo(const WholeNodeCase& c, std::ostream* out)
    {
        *out << c.path.back() << " E3=" << c.filter.Eagle3Only << " E4=" << c.filter.Eagle4Only
             << (c.openedBefore ? " opened before" : "");
    }
};

class WholeNodeTest : public testing::TestWithParam<WholeNodeCase> {
protected:
    static PlainNode& Reach(PlainTree& tree, const WholeNodeCase& c)
    {
        PlainNode* node = tree.Root(c.path.front());
        for (auto text = c.path.begin() + 1; text != c.path.end(); ++text) {
            // Opens the ancestors only. The target keeps its placeholder unless openedBefore asks
            // for rows left over from another filter.
            PopulateNode(*node, c.before);
            node = node->Child(*text);
            if (!node)
                throw std::runtime_error("no such node");
        }
        if (c.openedBefore)
            PopulateNode(*node, c.before);
        return *node;
    }
};

TEST_P(WholeNodeTest, ComesToWhatOpeningNodeByNodeDoes)
{
    const WholeNodeCase& c = GetParam();
    PlainTree byNode;
    AddRootItems(byNode);
    // The reference result comes from a second tree, so neither way of opening can disturb the
    // rows or selection of the other.
    PlainNode* expectedLast = OpenOneByOne(Reach(byNode, c), c.filter);

    PlainTree whole;
    AddRootItems(whole);
    PlainNode& top = Reach(whole, c);
    TreeNode& last = PopulateWholeNode(top, c.filter);

    EXPECT_EQ(Dump(whole), Dump(byNode));
    // The two last nodes belong to different trees and cannot be compared by address, so their
    // paths are compared. The next check uses the address, within one tree.
    EXPECT_EQ(BuildItemPath(&last), BuildItemPath(expectedLast));
    EXPECT_EQ(whole.Selected(), &last);
}

const std::string_view Schematic = "schematic(S) [UL_SCHEMATIC]";
const std::string_view Board = "board(B) [UL_BOARD]";
const std::string_view Library = "library(L) [UL_LIBRARY]";

// The cases with openedBefore set prove that old rows are replaced: a board filled for version 3
// is reopened for version 4, and a font node with three values must end up with none. The name row
// covers a node that has no children at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNodeTest,
    testing::Values(WholeNodeCase{{Library}, Neither, false, Neither},
                    WholeNodeCase{{Library}, Neither, false, Eagle3Only},
                    WholeNodeCase{{Schematic}, Neither, false, Neither},
                    WholeNodeCase{{Schematic}, Neither, false, Eagle4Only},
                    WholeNodeCase{{Board}, Neither, false, Eagle3Only},
                    WholeNodeCase{{Board}, Eagle3Only, true, Eagle4Only},
                    WholeNodeCase{{Board, "texts()  [UL_TEXT]", "font [int: see below] "}, Eagle4Only, true,
                                  Eagle3Only},
                    WholeNodeCase{{Board, "texts()  [UL_TEXT]", "font [int: see below] "}, Eagle4Only, true,
                                  Eagle4Only},
                    WholeNodeCase{{Board, "name [string]"}, Eagle4Only, false, Eagle4Only}));

struct LineRuleCase {
    const char* line;
    VersionFilter filter;
    bool visible;
    // Compared only for visible lines; for a hidden one the value is ignored.
    const char* shown;

    friend void PrintTo(const LineRuleCase& c, std::ostream* out)
    {
        *out << '"' << c.line << "\" E3=" << c.filter.Eagle3Only << " E4=" << c.filter.Eagle4Only;
    }
};

class LineRuleTest : public testing::TestWithParam<LineRuleCase> {};

TEST_P(LineRuleTest, HidesOrCutsVersionMarkers)
{
    const LineRuleCase& c = GetParam();
    EXPECT_EQ(LineVisible(c.line, c.filter), c.visible);
    if (c.visible) {
        EXPECT_EQ(DisplayText(c.line, c.filter), c.shown);
    }
}

// Each marker meets its own filter, the opposite one and none: it is cut, hides the line, or
// stays. Unmarked lines pass unchanged, including the two blanks in "texts()  [UL_TEXT]".
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRuleTest,
    testing::Values(
        LineRuleCase{"description [string] {E4 only}", Eagle4Only, true, "description [string] "},
        LineRuleCase{"description [string] {E4 only}", Eagle3Only, false, ""},
        LineRuleCase{"description [string] {E4 only}", Neither, true,
                     "description [string] {E4 only}"},
        LineRuleCase{"diameter [int: u] {E3 only}", Eagle4Only, false, ""},
        LineRuleCase{"diameter [int: u] {E3 only}", Eagle3Only, true, "diameter [int: u] "},
        LineRuleCase{"diameter [int: u] {E3 only}", Neither, true, "diameter [int: u] {E3 only}"},
        LineRuleCase{"[3 -> xlongoct] {PAD only}", Eagle4Only, true, "[3 -> xlongoct] {PAD only}"},
        LineRuleCase{"[3 -> xlongoct] {PAD only}", Eagle3Only, true, "[3 -> xlongoct] {PAD only}"},
        LineRuleCase{"name [string]", Eagle3Only, true, "name [string]"},
        LineRuleCase{"texts()  [UL_TEXT]", Eagle4Only, true, "texts()  [UL_TEXT]"}));

TEST(PlainTree, DeletingTheSubtreeOfTheSelectionClearsItAndTellsTheListener)
{
    PlainTree tree;
    PlainNode* root = tree.AddRoot("r(B) [UL_BOARD]");
    PlainNode* leaf = root->AddChild("a")->AddChild("b");
    int changes = 0;
    tree.OnChange = [&] { ++changes; };

    leaf->Select();
    leaf->Select();
    EXPECT_EQ(changes, 1) << "reselecting the selected node is no change";

    // The selected leaf sits two levels below root, so the deletion must notice a selection deeper
    // than the direct children. This raises the count to 2, and leaf dangles afterwards.
    root->DeleteChildren();
    EXPECT_EQ(tree.Selected(), nullptr);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(root->Children().empty());
}

} // namespace
} // namespace tervain
