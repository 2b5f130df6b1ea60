// Random queries held against the model's search of the whole outline, and
// random sessions of opening, closing, selecting, changing the setting and
// revealing found nodes, each step held against the model.

#include "FindTestSupport.h"
#include "LettersInOrder.h"
#include "PlainOutline.h"
#include "SessionCommands.h"
#include "TypeCatalogue.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace tervain {
namespace {

using model::Outline;
using model::Path;

const model::Listed& RandomNode(VersionFilter filter)
{
    const auto& nodes = ModelFor(filter).Nodes();
    return nodes[*rc::gen::inRange<std::size_t>(0, nodes.size())];
}

std::string InOddCase(std::string text)
{
    for (char& c : text) {
        if (std::isalpha(static_cast<unsigned char>(c)) && *rc::gen::arbitrary<bool>())
            c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                              : std::toupper(c));
    }
    return text;
}

// Blanks, tabs, line ends and Unicode spaces, as a paste may bring them.
std::string WithWhiteSpaceAround(const std::string& query)
{
    const auto spaces = [] {
        std::string joined;
        for (const std::string& space : *rc::gen::resize(
                 2, rc::gen::container<std::vector<std::string>>(rc::gen::element<std::string>(
                        " ", "\t", "\n", "\r\n", "\v", "\f", "\xc2\xa0", "\xe3\x80\x80"))))
            joined += space;
        return joined;
    };
    return spaces() + query + spaces();
}

// A piece of some node's text.
std::string RandomPiece(VersionFilter filter)
{
    const std::string& text = RandomNode(filter).text;
    const std::size_t start = *rc::gen::inRange<std::size_t>(0, text.size());
    return text.substr(start, *rc::gen::inRange<std::size_t>(1, text.size() - start + 1));
}

// A run of some node's path segments, mostly down to the node itself, with
// middle ones dropped, some cut to a prefix, now and then a root letter in
// front and a dot too many.
std::string RandomPath(VersionFilter filter)
{
    const std::vector<std::string>& segments = RandomNode(filter).segments;
    const std::size_t last = *rc::gen::inRange(0, 4) > 0
                                 ? segments.size() - 1
                                 : *rc::gen::inRange<std::size_t>(0, segments.size());
    const std::size_t first = *rc::gen::inRange<std::size_t>(0, last + 1);
    std::string query;
    if (first > 0 && *rc::gen::inRange(0, 4) == 0)
        query = *rc::gen::element<std::string>("B.", "S.", "L.");
    for (std::size_t i = first; i <= last; ++i) {
        if (i != first && i != last && *rc::gen::inRange(0, 3) == 0)
            continue;
        std::string piece = segments[i];
        if (*rc::gen::arbitrary<bool>())
            piece.resize(*rc::gen::inRange<std::size_t>(1, piece.size() + 1));
        query += piece;
        if (i != last || *rc::gen::inRange(0, 6) == 0)
            query += *rc::gen::inRange(0, 8) == 0 ? ".." : ".";
    }
    return query;
}

// Some of a node's name's letters, in their order.
std::string RandomLetters(VersionFilter filter)
{
    const std::string& name = RandomNode(filter).name;
    std::string letters;
    for (char c : name) {
        if (*rc::gen::arbitrary<bool>())
            letters += c;
    }
    return letters.size() >= 3 ? letters : name;
}

// A path led by the type some node shows, down to a node a few levels
// below it; now and then by a type that node is not of, or by none.
std::string RandomTypeLed(VersionFilter filter)
{
    const model::Listed& node = RandomNode(filter);
    const std::vector<std::string> texts = ModelFor(filter).Texts(node.path);
    const std::size_t levels = std::min<std::size_t>(*rc::gen::inRange(0, 3), node.path.size() - 1);
    const std::string& above = texts[texts.size() - 1 - levels];
    const std::size_t open = above.find("[UL_");
    std::string query;
    if (open == std::string::npos || *rc::gen::inRange(0, 6) == 0)
        query = std::string((*rc::gen::elementOf(TypeTable)).Key);
    else
        query = above.substr(open + 1, above.find(']', open) - open - 1);
    query += '.';
    for (std::size_t level = levels; level > 0 && level <= node.segments.size(); --level) {
        std::string piece = node.segments[node.segments.size() - level];
        if (*rc::gen::arbitrary<bool>())
            piece.resize(*rc::gen::inRange<std::size_t>(1, piece.size() + 1));
        query += piece;
        if (level > 1)
            query += *rc::gen::inRange(0, 8) == 0 ? ".." : ".";
    }
    return query;
}

// Any bytes at all, a piece of a text, a path (also one led by a type) or
// letters in order, in any case and with white space around.
std::string RandomQuery(VersionFilter filter)
{
    switch (*rc::gen::inRange(0, 9)) {
    case 0:
        return *rc::gen::arbitrary<std::string>();
    case 1:
    case 2:
        return WithWhiteSpaceAround(InOddCase(RandomPiece(filter)));
    case 3:
    case 4:
    case 5:
        return WithWhiteSpaceAround(InOddCase(RandomPath(filter)));
    case 6:
        return WithWhiteSpaceAround(InOddCase(RandomTypeLed(filter)));
    default:
        return WithWhiteSpaceAround(InOddCase(RandomLetters(filter)));
    }
}

RC_GTEST_PROP(FindProperty, QueriesMatchTheModel, ())
{
    const VersionFilter filter = *rc::gen::elementOf(EveryFilter);
    const std::string query = RandomQuery(filter);
    if (const testing::AssertionResult same = SearchMatchesModel(filter, query); !same)
        RC_FAIL(same.message());
}

// Against every stretch of the text, shortest first, then earliest.
RC_GTEST_PROP(FindProperty, ShortestStretchIsTheFirstOfAllStretches, ())
{
    const auto letter = rc::gen::element('a', 'b', 'c');
    const auto text = *rc::gen::resize(14, rc::gen::container<std::string>(letter));
    const auto letters =
        *rc::gen::resize(4, rc::gen::nonEmpty(rc::gen::container<std::string>(letter)));
    std::optional<Stretch> expected;
    for (std::size_t length = 1; length <= text.size() && !expected; ++length) {
        for (std::size_t start = 0; start + length <= text.size() && !expected; ++start) {
            std::size_t held = 0;
            for (char c : text.substr(start, length))
                held += held < letters.size() && c == letters[held] ? 1 : 0;
            if (held == letters.size())
                expected = Stretch{start, length};
        }
    }
    const std::optional<Stretch> found = ShortestStretch(text, letters);
    RC_ASSERT(found.has_value() == expected.has_value());
    if (found) {
        RC_ASSERT(found->Start == expected->Start);
        RC_ASSERT(found->Length == expected->Length);
    }
}

using Command = rc::state::Command<Outline, PlainOutline>;

VersionFilter FilterOf(const Outline& s)
{
    return {s.eagle3Only, s.eagle4Only};
}

// Searches under the current setting and reveals one of the results.
struct FindAndReveal : Command {
    VersionFilter filter;
    std::string query;
    std::vector<NodeNumber> expected;
    std::optional<std::size_t> pick;
    // The texts from the root down to the picked result.
    std::vector<std::string> where;
    explicit FindAndReveal(const Outline& s)
        : filter(FilterOf(s)), query(RandomQuery(filter)), expected(ModelFind(filter, query))
    {
        if (expected.empty())
            return;
        pick = *rc::gen::inRange<std::size_t>(0, expected.size());
        const model::FullOutline& outline = ModelFor(filter);
        where = outline.Texts(outline.Nodes().at(expected[*pick]).path);
    }
    void checkPreconditions(const Outline& s) const override
    {
        RC_PRE(FilterOf(s).Eagle3Only == filter.Eagle3Only &&
               FilterOf(s).Eagle4Only == filter.Eagle4Only);
    }
    void apply(Outline& s) const override
    {
        if (pick)
            s.Reveal(where);
    }
    void run(const Outline& s, PlainOutline& sut) const override
    {
        const FindIndex& index = IndexFor(sut.filter);
        const std::vector<NodeNumber> found = index.Find(query);
        RC_ASSERT(found == expected);
        if (pick) {
            TreeNode* revealed = Reveal(sut, index.Location(found.at(*pick)));
            RC_ASSERT(revealed == sut.tree.Selected());
        }
        sut.Check(nextState(s));
    }
    void show(std::ostream& os) const override
    {
        os << "FindAndReveal " << rc::toString(query) << " result "
           << (pick ? std::to_string(*pick) : "none");
    }
};

RC_GTEST_PROP(FindProperty, RandomSessionsWithRevealMatchTheModel, ())
{
    PlainOutline sut;
    rc::state::check(Outline::Start(), sut,
                     rc::state::gen::execOneOfWithArgs<model::Expand<PlainOutline>,
                                                       model::Collapse<PlainOutline>,
                                                       model::Select<PlainOutline>,
                                                       model::SetFilter<PlainOutline>, FindAndReveal,
                                                       FindAndReveal>());
}

} // namespace
} // namespace tervain
