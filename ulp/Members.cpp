/*
 * Turns the lines a node shows into members a program can name, then finds the one a word means,
 * the names near a misspelt one and the Eagle version a member is limited to. MembersOf does the
 * reading, MemberTables keeps its results, and FindMember and NearNames search such a list.
 * Members hold views, so the text behind them must outlive them.
 */
#include "Members.h"

#include "CodeNames.h"
#include "MemberText.h"
#include "TextRules.h"
#include "TypeCatalogue.h"

#include <algorithm>
#include <array>

namespace tervain::ulp {

std::vector<Member> MembersOf(std::string_view nodeText, VersionFilter filter)
{
    std::vector<Member> members;
    for (const ChildLine& child : ChildLines(nodeText, filter)) {
        const std::string_view name = MemberName(child.Text);
        // An index makes the name longer than its word: "diameter" has 8 characters,
        // "diameter[layer]" 15. The "()" of a loop is cut off first, so it does not count as an
        // index.
        members.push_back({child.Text, CodeWord(child.Text), IsLoop(child.Text),
                           CodeWord(child.Text).size() < CutAt(name, "()").size()});
    }
    return members;
}

// The key is a view, so nodeText must live as long as the table. The reference returned stays
// valid when other nodes are added, as unordered_map does not move its elements.
const std::vector<Member>& MemberTables::Of(std::string_view nodeText)
{
    auto found = tables_.find(nodeText);
    if (found == tables_.end())
        found = tables_.emplace(nodeText, MembersOf(nodeText, filter_)).first;
    return found->second;
}

// Without a member of the wanted form it falls back to the first one of that word, so the result's
// Indexed may differ from indexed; null if no word matches.
const Member* FindMember(const std::vector<Member>& members, std::string_view word, bool indexed)
{
    const Member* first = nullptr;
    for (const Member& member : members) {
        // Most members differ in length or first letter already; only the
        // rest cost a full comparison.
        if (member.Word.size() != word.size() || (!word.empty() && member.Word[0] != word[0]) ||
            member.Word != word)
            continue;
        if (member.Indexed == indexed)
            return &member;
        if (!first)
            first = &member;
    }
    return first;
}

namespace {

constexpr std::size_t LongestCompared = 32;

// Edits (insert, delete, change, swap of neighbours) from one word to the other.
std::size_t Distance(std::string_view a, std::string_view b)
{
    // d[i][j] is the cost of turning the first i letters of a into the first j of b. The table has
    // a fixed size, so neither word may exceed LongestCompared, which NearNames checks before
    // calling.
    std::array<std::array<std::size_t, LongestCompared + 1>, LongestCompared + 1> d{};
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

} // namespace

std::vector<std::string_view> NearNames(const std::vector<Member>& members, std::string_view word)
{
    struct Near {
        std::size_t Distance;
        std::string_view Name;
    };
    std::vector<Near> near;
    if (word.size() > LongestCompared)
        return {};
    for (const Member& member : members) {
        if (member.Word.size() > LongestCompared ||
            std::any_of(near.begin(), near.end(), [&](const Near& n) { return n.Name == member.Word; }))
            continue;
        const std::size_t distance = Distance(word, member.Word);
        const std::size_t longer = std::max(word.size(), member.Word.size());
        // A half typed name is near what it begins; otherwise at most a
        // third of the letters may differ, and never all but one of them.
        const bool begins = word.size() >= 2 && member.Word.starts_with(word);
        // "dirll" is one swap from "drill" and passes with 3 <= 5; two edits pass only if the
        // longer word has at least six letters.
        if (begins || (distance <= 2 && 3 * distance <= longer))
            near.push_back({begins ? 0 : distance, member.Word});
    }
    // Stable, so equally near names keep the node's order.
    std::stable_sort(near.begin(), near.end(),
                     [](const Near& a, const Near& b) { return a.Distance < b.Distance; });
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < near.size() && i < 3; ++i)
        names.push_back(near[i].Name);
    return names;
}

std::string_view CatalogueLine(std::string_view nodeText, std::string_view memberText)
{
    for (std::string_view line : FindRow(nodeText).UsedLines()) {
        // Only the start is compared, as the line may go on with a version marker that memberText
        // lacks.
        if (line.starts_with(memberText))
            return line;
    }
    return memberText;
}

std::string_view VersionMarking(std::string_view catalogueLine)
{
    if (Contains(catalogueLine, E4OnlyMarker))
        return "Eagle 4 only";
    if (Contains(catalogueLine, E3OnlyMarker))
        return "Eagle 3 only";
    return {};
}

} // namespace tervain::ulp
