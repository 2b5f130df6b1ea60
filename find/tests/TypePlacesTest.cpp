#include "FindTestSupport.h"
#include "PathLookup.h"
#include "TypeCatalogue.h"
#include "TypePlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace tervain {
namespace {

constexpr std::size_t All = std::numeric_limits<std::size_t>::max();

// "drill" of "drill [int: u]", "wires()" of "wires() [UL_WIRE]".
std::string NameOfRow(const std::string& text)
{
    return text.substr(0, std::min(text.find(' '), text.find('\t')));
}

// What a program may write for a row: its name, and the name without "()"
// or without "[layer]".
std::vector<std::string> Spellings(const std::string& name)
{
    std::vector<std::string> spellings{name};
    if (name.ends_with("()"))
        spellings.push_back(name.substr(0, name.size() - 2));
    if (const auto open = name.find('['); open != std::string::npos && open > 0)
        spellings.push_back(name.substr(0, open));
    return spellings;
}

// A node of the model's outline as the places are read off it.
struct ModelNode {
    std::size_t Depth;
    std::string Copied;
    std::string Text;
    std::string ParentText;
};

const std::vector<ModelNode>& ModelNodes(VersionFilter filter)
{
    static std::map<std::pair<bool, bool>, std::vector<ModelNode>> kept;
    std::vector<ModelNode>& nodes = kept[{filter.Eagle3Only, filter.Eagle4Only}];
    if (nodes.empty()) {
        const model::FullOutline& outline = ModelFor(filter);
        for (const model::Listed& node : outline.Nodes()) {
            const std::vector<std::string> texts = outline.Texts(node.path);
            nodes.push_back({node.path.size(), outline.Copied(node.path), texts.back(),
                             texts.size() >= 2 ? texts[texts.size() - 2] : ""});
        }
    }
    return nodes;
}

// The model's places, read off the whole outline node by node: the member's
// rows right under a node showing the type ("" for those nodes), shallower
// first, then in outline order.
std::vector<std::string> ModelPlaces(VersionFilter filter, std::string_view type, const std::string& member)
{
    const std::string shown = "[" + std::string(type) + "]";
    std::vector<const ModelNode*> places;
    for (const ModelNode& node : ModelNodes(filter)) {
        bool place = false;
        if (member.empty()) {
            place = node.Text.find(shown) != std::string::npos;
        } else if (node.ParentText.find(shown) != std::string::npos) {
            const std::vector<std::string> spellings = Spellings(NameOfRow(node.Text));
            place = std::find(spellings.begin(), spellings.end(), member) != spellings.end();
        }
        if (place)
            places.push_back(&node);
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const ModelNode* a, const ModelNode* b) { return a->Depth < b->Depth; });
    std::vector<std::string> paths;
    for (const ModelNode* node : places)
        paths.push_back(node->Copied);
    return paths;
}

// Every member of every type, by each of its spellings, and every type's own
// nodes, as the model finds them; the find query for them lists them first.
TEST(TypePlaces, EveryMemberOfEveryTypeAsTheModelFindsIt)
{
    for (VersionFilter filter : EveryFilter) {
        SCOPED_TRACE(FilterName(filter));
        for (const NType& row : TypeTable) {
            std::set<std::string> members{""};
            for (std::string_view line : row.UsedLines()) {
                for (const std::string& spelling : Spellings(NameOfRow(std::string(line))))
                    members.insert(spelling);
            }
            for (const std::string& member : members) {
                SCOPED_TRACE(std::string(row.Key) + " \"" + member + '"');
                const std::vector<std::string> expected = ModelPlaces(filter, row.Key, member);
                const TypePlaces places = PlacesOfMember(filter, row.Key, member, All);
                ASSERT_EQ(places.Paths, expected);
                ASSERT_EQ(places.Count, expected.size());

                const FindIndex& index = IndexFor(filter);
                const std::vector<NodeNumber> found = index.Find(TypeQuery(row.Key, member));
                ASSERT_GE(found.size(), expected.size());
                for (std::size_t i = 0; i < expected.size(); ++i)
                    ASSERT_EQ(CopiedPath(index, found[i]), expected[i]) << i;
            }
        }
    }
}

struct PlacesCase {
    VersionFilter Filter;
    const char* Type;
    const char* Member;
    std::size_t Most;
    // Paths expected in this order at the start of the list, and a text that
    // every path ends with and one none of them ends with ("" for no check).
    std::vector<std::string> First;
    const char* AllEndWith;
    const char* NoneEndsWith;
};

TEST(TypePlaces, CasesThatTellTheFormsAndTheSettingApart)
{
    const std::vector<PlacesCase> cases{
        {Eagle4Only, "UL_HOLE", "drill", 2, {"B.holes.drill", "L.packages.holes.drill"}, ".drill", ""},
        // A member with two forms, one per version: the setting picks the form.
        {Eagle3Only, "UL_PAD", "diameter", All, {}, ".diameter", "]"},
        {Eagle4Only, "UL_PAD", "diameter", All, {}, ".diameter[layer]", ""},
        {Eagle4Only, "UL_PAD", "diameter[layer]", All, {}, ".diameter[layer]", ""},
        {Neither, "UL_PAD", "diameter[layer]", All, {}, ".diameter[layer]", ""},
        // A loop, by its word or with "()".
        {Eagle4Only, "UL_PACKAGE", "wires", 1, {"L.packages.wires()"}, ".wires()", ""},
        {Eagle4Only, "UL_PACKAGE", "wires()", 1, {"L.packages.wires()"}, ".wires()", ""},
        // The type's own nodes.
        {Eagle4Only, "UL_HOLE", "", 2, {"B.holes()", "L.packages.holes()"}, "holes()", ""},
        {Eagle4Only, "UL_BOARD", "", All, {"B."}, "", ""},
    };
    for (const PlacesCase& c : cases) {
        SCOPED_TRACE(FilterName(c.Filter) + ", " + c.Type + " \"" + c.Member + '"');
        const TypePlaces places = PlacesOfMember(c.Filter, c.Type, c.Member, c.Most);
        ASSERT_GE(places.Count, std::max<std::size_t>(places.Paths.size(), 1));
        ASSERT_LE(places.Paths.size(), c.Most);
        ASSERT_GE(places.Paths.size(), c.First.size());
        for (std::size_t i = 0; i < c.First.size(); ++i)
            EXPECT_EQ(places.Paths[i], c.First[i]);
        for (const std::string& path : places.Paths) {
            EXPECT_TRUE(path.ends_with(c.AllEndWith)) << path;
            if (*c.NoneEndsWith) {
                EXPECT_FALSE(path.ends_with(c.NoneEndsWith)) << path;
            }
        }
    }
}

// With no version chosen a member with two forms is both, and its word
// lists every place of either.
TEST(TypePlaces, BothFormsWhenNoVersionIsChosen)
{
    const TypePlaces word = PlacesOfMember(Neither, "UL_PAD", "diameter", All);
    const TypePlaces layered = PlacesOfMember(Neither, "UL_PAD", "diameter[layer]", All);
    const auto plain = std::count_if(word.Paths.begin(), word.Paths.end(),
                                     [](const std::string& path) { return path.ends_with(".diameter"); });
    EXPECT_GT(plain, 0);
    EXPECT_GT(layered.Count, 0U);
    EXPECT_EQ(word.Count, static_cast<std::size_t>(plain) + layered.Count);
}

struct NoPlaceCase {
    VersionFilter Filter;
    const char* Type;
    const char* Member;
};

TEST(TypePlaces, NamesNotWrittenExactlyHaveNoPlace)
{
    const std::vector<NoPlaceCase> cases{
        {Eagle4Only, "UL_HOLE", "dril"},      // a prefix is no member
        {Eagle4Only, "UL_HOLE", "Drill"},     // a member's case counts
        {Eagle4Only, "ul_hole", "drill"},     // so does a type's
        {Eagle4Only, "UL_HOLES", "drill"},
        {Eagle4Only, "UL_NOTHING", ""},
        {Eagle4Only, "UL_HOLE", "x1"},        // a member of another type
        {Eagle4Only, "UL_PACKAGE", "wires("},
        {Eagle4Only, "UL_PAD", "diameter[]"},
        {Eagle3Only, "UL_PAD", "diameter[layer]"}, // the other version's form
        {Eagle4Only, "UL_PAD", "diameter."},
        {Eagle3Only, "UL_CLASS", "drill"},    // a type of the other version only
        {Eagle3Only, "UL_CLASS", ""},
        {Eagle4Only, "", ""},
        {Eagle4Only, "", "drill"},
    };
    for (const NoPlaceCase& c : cases) {
        SCOPED_TRACE(FilterName(c.Filter) + ", " + c.Type + " \"" + c.Member + '"');
        const TypePlaces places = PlacesOfMember(c.Filter, c.Type, c.Member, All);
        EXPECT_EQ(places.Count, 0U);
        EXPECT_TRUE(places.Paths.empty());
    }
    // The same class drill is there in Eagle 4.
    EXPECT_GT(PlacesOfMember(Eagle4Only, "UL_CLASS", "drill", All).Count, 0U);
}

// Asking for fewer paths cuts the list, never the count, and an answer kept
// from an earlier call is the same answer.
TEST(TypePlaces, MostCutsThePathsOnly)
{
    const TypePlaces all = PlacesOfMember(Eagle4Only, "UL_WIRE", "x1", All);
    ASSERT_GT(all.Count, 3U);
    for (std::size_t most : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        const TypePlaces some = PlacesOfMember(Eagle4Only, "UL_WIRE", "x1", most);
        EXPECT_EQ(some.Count, all.Count);
        EXPECT_EQ(some.Paths, std::vector<std::string>(all.Paths.begin(),
                                                       all.Paths.begin() + static_cast<long>(most)));
    }
}

struct ShownCase {
    VersionFilter Filter;
    const char* Text;
    std::optional<std::string> Query;
};

// A query led by a type is shown where the find box lists a place by type
// for it under the setting; nothing else is.
TEST(TypePlaces, WhatIsShownAsAQueryLedByAType)
{
    const std::vector<ShownCase> cases{
        {Eagle4Only, "UL_HOLE.drill", "UL_HOLE.drill"},
        {Eagle4Only, "UL_HOLE", "UL_HOLE."},
        {Eagle4Only, "UL_HOLE.", "UL_HOLE."},
        {Eagle4Only, "UL_PACKAGE.wires", "UL_PACKAGE.wires"},
        {Neither, "UL_PAD.diameter[layer]", "UL_PAD.diameter[layer]"},
        {Eagle4Only, "UL_CLASS.drill", "UL_CLASS.drill"},
        {Eagle3Only, "UL_CLASS.drill", std::nullopt},
        {Eagle3Only, "UL_PAD.diameter[layer]", std::nullopt},
        // As the find box reads it: any case, a start of a name, several
        // levels down, blanks around it left out.
        {Eagle4Only, "UL_HOLE.dr", "UL_HOLE.dr"},
        {Eagle4Only, "ul_hole.DRILL", "ul_hole.DRILL"},
        {Eagle4Only, " UL_HOLE.drill ", "UL_HOLE.drill"},
        {Eagle4Only, "UL_HOLE..drill", "UL_HOLE..drill"},
        {Eagle4Only, "UL_ELEMENT.package.name", "UL_ELEMENT.package.name"},
        {Eagle4Only, "UL_PACKAGE.wires.x1", "UL_PACKAGE.wires.x1"},
        {Eagle3Only, "UL_BOARD.polygons.contours", std::nullopt},
        {Eagle4Only, "UL_HOLE.nosuch", std::nullopt},
        {Eagle4Only, "UL_HOLE.drill.x", std::nullopt},
        {Eagle4Only, "UL_NOSUCH.drill", std::nullopt},
        {Eagle4Only, "UL_ELEMENT.package.nosuch", std::nullopt},
        {Eagle4Only, "UL_ELEMENT.name.package", std::nullopt},
        {Eagle4Only, "UL_", std::nullopt},
        {Eagle4Only, "UL_.drill", std::nullopt},
        {Eagle4Only, "B.holes.drill", std::nullopt},
        {Eagle4Only, "", std::nullopt},
        {Eagle4Only, "--help", std::nullopt},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(FilterName(c.Filter) + " \"" + c.Text + '"');
        EXPECT_EQ(TypeQueryOf(c.Filter, c.Text), c.Query);
    }
}

} // namespace
} // namespace tervain
