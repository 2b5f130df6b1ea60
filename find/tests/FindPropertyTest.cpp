// Random queries held against the model's search of the whole outline, and
// random sessions of opening, closing, selecting, changing the setting and
// revealing found nodes, each step held against the model.

#include "FindTestSupport.h"
#include "PlainOutline.h"
#include "SessionCommands.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>

#include <cctype>
#include <optional>

namespace tervain {
namespace {

using model::Outline;
using model::Path;

// Mostly a piece of some node's text, in any case and with white space around;
// sometimes any bytes at all.
std::string RandomQuery(VersionFilter filter)
{
    if (*rc::gen::inRange(0, 8) == 0)
        return *rc::gen::arbitrary<std::string>();
    const auto& nodes = ModelFor(filter).Nodes();
    const std::string& text = nodes[*rc::gen::inRange<std::size_t>(0, nodes.size())].text;
    const std::size_t start = *rc::gen::inRange<std::size_t>(0, text.size());
    std::string query = text.substr(start, *rc::gen::inRange<std::size_t>(1, text.size() - start + 1));
    for (char& c : query) {
        if (std::isalpha(static_cast<unsigned char>(c)) && *rc::gen::arbitrary<bool>())
            c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                              : std::toupper(c));
    }
    const auto spaces = [] {
        std::string joined;
        for (const std::string& space : *rc::gen::resize(
                 2, rc::gen::container<std::vector<std::string>>(
                        rc::gen::element<std::string>(" ", "\t", "\n", "\r\n", "\xc2\xa0", "\xe3\x80\x80"))))
            joined += space;
        return joined;
    };
    return spaces() + query + spaces();
}

RC_GTEST_PROP(FindProperty, QueriesMatchTheModel, ())
{
    const VersionFilter filter = *rc::gen::elementOf(EveryFilter);
    const std::string query = RandomQuery(filter);
    RC_ASSERT(IndexFor(filter).Find(query) == ModelFind(filter, query));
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
