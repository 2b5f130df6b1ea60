#include "FindIndex.h"

#include "CodeNames.h"
#include "ItemPath.h"
#include "LettersInOrder.h"
#include "MemberText.h"
#include "PlainTree.h"
#include "Query.h"
#include "TextRules.h"
#include "TypeLedQuery.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace tervain {
namespace {

enum Rank : std::uint8_t { NameEqual, NameStart, NameContains, RestContains, NoMatch };
constexpr std::size_t RankCount = NoMatch;

// A match by path or by letters: its two ranks, its depth and the node, so
// that sorting puts the best first and keeps outline order among equals.
using RankedNode = std::tuple<std::size_t, std::size_t, std::uint32_t, NodeNumber>;

void AppendBestFirst(std::vector<RankedNode>& matches, std::vector<NodeNumber>& found)
{
    std::sort(matches.begin(), matches.end());
    for (const RankedNode& match : matches)
        found.push_back(std::get<3>(match));
}

// The member name a search ranks by, as a part of the text: "board" of a
// root, the meaning "Magenta" of "[5 -> Magenta]", else the text up to the
// first blank or tab without a trailing "()".
std::string_view NameOf(std::string_view text, bool isRoot)
{
    if (isRoot)
        return CutAt(text, "(");
    if (IsValueEntry(text) && Contains(text, ValueArrow))
        return ValueMeaning(text);
    std::string_view name = MemberName(text);
    if (name.ends_with("()"))
        name.remove_suffix(2);
    return name;
}

Rank RankOf(std::string_view lowered, std::string_view name, std::string_view query)
{
    if (!Contains(lowered, query))
        return NoMatch;
    if (name == query)
        return NameEqual;
    if (name.starts_with(query))
        return NameStart;
    return Contains(name, query) ? NameContains : RestContains;
}

} // namespace

// Opens the outline node by node, depth first, noting each node as it appears
// and throwing each subtree away once it has been noted.
class FindIndex::Builder {
public:
    explicit Builder(FindIndex& index) : index_(index) {}

    void Build()
    {
        PlainTree tree;
        AddRootItems(tree);
        for (const auto& root : tree.Roots()) {
            const NodeNumber number = Note(NewEntry(root->TextRef(), true), std::nullopt);
            Open(*root, number);
        }
    }

private:
    // segmentsAbove: how many path segments the nodes above this one add.
    void Open(PlainNode& node, NodeNumber number, std::size_t segmentsAbove = 0)
    {
        const std::size_t segmentsForChildren = NoteSegments(number, segmentsAbove);
        // Only nodes that can open carry a placeholder child.
        if (node.Children().empty())
            return;
        PopulateNode(node, index_.filter_);
        for (const auto& child : node.Children())
            Open(*child, Note(EntryFor(child->TextRef()), number), segmentsForChildren);
        node.DeleteChildren();
    }

    // Keeps the most segments any node's path has; returns how many the
    // nodes down to this one add to a child's path.
    std::size_t NoteSegments(NodeNumber number, std::size_t segmentsAbove)
    {
        const Entry& entry = index_.entries_[index_.nodes_[number].Text];
        if (entry.StartsPath)
            segmentsAbove = 0;
        index_.maxSegments_ = std::max(index_.maxSegments_, segmentsAbove + entry.Own.Count);
        return segmentsAbove + entry.Above.Count;
    }

    NodeNumber Note(std::uint32_t entry, std::optional<NodeNumber> parent)
    {
        const auto number = static_cast<NodeNumber>(index_.nodes_.size());
        const std::uint32_t depth = parent ? index_.nodes_[*parent].Depth + 1 : 0;
        index_.nodes_.push_back({entry, parent.value_or(number), depth});
        index_.maxDepth_ = std::max(index_.maxDepth_, depth);
        return number;
    }

    std::uint32_t EntryFor(const std::string& text)
    {
        const auto [found, added] =
            known_.try_emplace(text, static_cast<std::uint32_t>(index_.entries_.size()));
        if (added)
            NewEntry(text, false);
        return found->second;
    }

    std::uint32_t NewEntry(std::string_view text, bool isRoot)
    {
        const std::string_view name = NameOf(text, isRoot);
        // What the text adds to a clipboard path, as the selected node and as
        // a node above it; a root's marker stands for the whole path above.
        const std::string_view root = RootPrefixOf(text);
        std::string own;
        if (!root.empty())
            own = root;
        else if (IsValueEntry(text))
            own = ValueMeaning(text);
        else
            own = ClipboardText(text);
        index_.entries_.push_back({std::string(text), Lowered(text),
                                   static_cast<std::size_t>(name.data() - text.data()),
                                   name.size(), Segments(own),
                                   Segments(root.empty() ? NameInPath(text) : root),
                                   !root.empty(), TypeNumber(TypeOf(text))});
        return static_cast<std::uint32_t>(index_.entries_.size() - 1);
    }

    SegmentRange Segments(std::string_view piece)
    {
        const auto first = static_cast<std::uint32_t>(index_.segmentLists_.size());
        for (std::string_view segment : PathPieces(piece)) {
            const auto [found, added] = knownSegments_.try_emplace(
                Lowered(segment), static_cast<SegmentId>(index_.segments_.size()));
            if (added)
                index_.segments_.push_back(found->first);
            index_.segmentLists_.push_back(found->second);
        }
        return {first, static_cast<std::uint32_t>(index_.segmentLists_.size()) - first};
    }

    std::uint32_t TypeNumber(std::string_view type)
    {
        if (type.empty())
            return NoType;
        const auto [found, added] = knownTypes_.try_emplace(
            Lowered(type), static_cast<std::uint32_t>(index_.types_.size()));
        if (added)
            index_.types_.push_back(found->first);
        return found->second;
    }

    FindIndex& index_;
    std::unordered_map<std::string, std::uint32_t> knownTypes_;
    std::unordered_map<std::string, std::uint32_t> known_;
    std::unordered_map<std::string, SegmentId> knownSegments_;
};

FindIndex::FindIndex(VersionFilter filter) : filter_(filter)
{
    Builder(*this).Build();
}

FindResult FindIndex::Search(std::string_view query) const
{
    const std::string wanted = Lowered(TrimmedQuery(query));
    FindResult result;
    if (wanted.empty())
        return result;

    if (const std::optional<TypeLedQuery> typed = ReadTypeLed(wanted)) {
        result.Nodes = FindTyped(typed->Type, typed->Members);
        result.ByPath = result.Nodes.size();
        if (!typed->Members.empty())
            FindContaining(wanted, result.Nodes);
        result.Containing = result.Nodes.size() - result.ByPath;
        if (result.ByPath > 0)
            result.Kind = FoundBy::Path;
        return result;
    }

    if (Contains(wanted, ".")) {
        PathQuery path(wanted);
        if (path.Pieces().empty()) {
            FindContaining(wanted, result.Nodes);
            result.Containing = result.Nodes.size();
            return result;
        }
        const bool rootOnly = path.RootOnly();
        if (path.Pieces().size() < 2 && !rootOnly)
            return Search(path.Pieces().front());
        FindByPath(path, result.Nodes);
        result.ByPath = result.Nodes.size();
        // Text holding "s." is no place of the schematic.
        if (!rootOnly)
            FindContaining(wanted, result.Nodes);
        result.Containing = result.Nodes.size() - result.ByPath;
        if (result.ByPath > 0)
            result.Kind = FoundBy::Path;
        return result;
    }

    const std::vector<bool> containing = FindContaining(wanted, result.Nodes);
    result.Containing = result.Nodes.size();
    if (wanted.size() >= 3)
        FindByLetters(wanted, containing, result.Nodes);
    result.ByLetters = result.Nodes.size() - result.Containing;
    if (result.ByLetters > 0 && result.Containing == 0)
        result.Kind = FoundBy::LettersInOrder;
    return result;
}

std::vector<bool> FindIndex::FindContaining(std::string_view wanted,
                                            std::vector<NodeNumber>& found) const
{
    std::vector<Rank> ranks(entries_.size(), NoMatch);
    std::vector<bool> containing(entries_.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        ranks[i] = RankOf(entry.Lowered,
                          std::string_view(entry.Lowered).substr(entry.NameStart, entry.NameLength),
                          wanted);
        containing[i] = ranks[i] != NoMatch;
        any = any || containing[i];
    }
    if (!any)
        return containing;

    // Nodes a path query has listed already keep their place.
    std::vector<bool> listed;
    if (!found.empty()) {
        listed.assign(nodes_.size(), false);
        for (NodeNumber node : found)
            listed[node] = true;
    }
    const auto takes = [&](std::size_t number) {
        return ranks[nodes_[number].Text] != NoMatch && (listed.empty() || !listed[number]);
    };

    // A counting sort on (rank, depth) keeps outline order within each bucket.
    const std::size_t depths = maxDepth_ + 1;
    std::vector<std::size_t> next(RankCount * depths + 1, 0);
    for (std::size_t number = 0; number < nodes_.size(); ++number) {
        if (takes(number))
            ++next[ranks[nodes_[number].Text] * depths + nodes_[number].Depth + 1];
    }
    for (std::size_t bucket = 1; bucket < next.size(); ++bucket)
        next[bucket] += next[bucket - 1];

    const std::size_t before = found.size();
    found.resize(before + next.back());
    for (std::size_t number = 0; number < nodes_.size(); ++number) {
        if (takes(number)) {
            const Node& node = nodes_[number];
            found[before + next[ranks[node.Text] * depths + node.Depth]++] =
                static_cast<NodeNumber>(number);
        }
    }
    return containing;
}

void FindIndex::FindByPath(PathQuery& query, std::vector<NodeNumber>& found) const
{
    // No node has that many segments.
    if (query.Pieces().size() > maxSegments_)
        return;
    query.Compare(segments_);

    std::vector<RankedNode> matches;
    std::vector<SegmentId> segments;
    for (std::size_t number = 0; number < nodes_.size(); ++number) {
        const Node& node = nodes_[number];
        const SegmentRange own = entries_[node.Text].Own;
        // Most nodes fail on their own segment; only the rest walk up.
        if (!query.RootOnly() && own.Count > 0 &&
            !query.LastPieceFits(segmentLists_[own.First + own.Count - 1]))
            continue;
        SegmentsUp(static_cast<NodeNumber>(number), segments);
        if (const std::optional<PathRank> rank = query.Match(segments))
            matches.emplace_back(rank->Skipped, rank->PrefixOnly, node.Depth,
                                 static_cast<NodeNumber>(number));
    }
    AppendBestFirst(matches, found);
}

std::vector<NodeNumber> FindIndex::FindTyped(std::string_view type,
                                              std::span<const std::string_view> members) const
{
    const std::string lowered = Lowered(type);
    const auto known = std::find(types_.begin(), types_.end(), lowered);
    if (known == types_.end())
        return {};
    const auto wanted = static_cast<std::uint32_t>(known - types_.begin());

    // Every piece against every segment once, before any node is looked at.
    std::vector<std::vector<MemberFit>> fits;
    for (std::string_view member : members) {
        const std::string piece = Lowered(member);
        std::vector<MemberFit>& fit = fits.emplace_back(segments_.size());
        for (std::size_t segment = 0; segment < segments_.size(); ++segment)
            fit[segment] = FitOfMember(piece, segments_[segment]);
    }

    std::vector<RankedNode> matches;
    for (std::size_t number = 0; number < nodes_.size(); ++number) {
        NodeNumber node = static_cast<NodeNumber>(number);
        if (nodes_[node].Depth < members.size())
            continue;
        std::size_t prefixOnly = 0;
        bool fitsAll = true;
        for (std::size_t piece = members.size(); piece-- > 0 && fitsAll;) {
            const SegmentRange own = entries_[nodes_[node].Text].Own;
            const MemberFit fit =
                own.Count == 0 ? MemberFit::None : fits[piece][segmentLists_[own.First + own.Count - 1]];
            fitsAll = fit != MemberFit::None;
            prefixOnly += fit == MemberFit::Prefix ? 1 : 0;
            node = nodes_[node].Parent;
        }
        if (fitsAll && entries_[nodes_[node].Text].Type == wanted)
            matches.emplace_back(prefixOnly, 0, nodes_[number].Depth, static_cast<NodeNumber>(number));
    }
    std::vector<NodeNumber> found;
    AppendBestFirst(matches, found);
    return found;
}

void FindIndex::SegmentsUp(NodeNumber number, std::vector<SegmentId>& segments) const
{
    segments.clear();
    const auto add = [&](SegmentRange range) {
        for (std::uint32_t i = range.Count; i > 0; --i)
            segments.push_back(segmentLists_[range.First + i - 1]);
    };
    const Entry* entry = &entries_[nodes_[number].Text];
    add(entry->Own);
    while (!entry->StartsPath && nodes_[number].Parent != number) {
        number = nodes_[number].Parent;
        entry = &entries_[nodes_[number].Text];
        add(entry->Above);
    }
}

void FindIndex::FindByLetters(std::string_view wanted, const std::vector<bool>& containing,
                              std::vector<NodeNumber>& found) const
{
    std::vector<std::optional<Stretch>> stretches(entries_.size());
    bool any = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (!containing[i]) {
            stretches[i] = ShortestStretch(
                std::string_view(entry.Lowered).substr(entry.NameStart, entry.NameLength), wanted);
            any = any || stretches[i].has_value();
        }
    }
    if (!any)
        return;

    std::vector<RankedNode> matches;
    for (std::size_t number = 0; number < nodes_.size(); ++number) {
        const Node& node = nodes_[number];
        if (const std::optional<Stretch>& stretch = stretches[node.Text])
            matches.emplace_back(stretch->Length, stretch->Start, node.Depth,
                                 static_cast<NodeNumber>(number));
    }
    AppendBestFirst(matches, found);
}

std::string FindIndex::ResultLine(NodeNumber node) const
{
    // A root's path is its bare letter and a dot, which says nothing in a
    // list of places; its row text names it.
    if (nodes_[node].Depth == 0)
        return std::string(Text(node));
    // The node's own chain, rebuilt on a plain tree, gets its path from the
    // very code that writes the status line.
    std::vector<NodeNumber> chain(nodes_[node].Depth + 1);
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        *link = node;
        node = nodes_[node].Parent;
    }
    PlainTree tree;
    PlainNode* last = tree.AddRoot(Text(chain.front()));
    for (auto link = chain.begin() + 1; link != chain.end(); ++link)
        last = last->AddChild(Text(*link));

    std::string line = BuildItemPath(last);
    // A value entry's path stops at its value node, so the entry's own text
    // tells which one it is.
    if (IsValueEntry(last->TextRef())) {
        line += ' ';
        line += last->TextRef();
    }
    // Some rows end in a blank, which nobody sees in the list and which a
    // line printed for a script should not carry.
    line.erase(line.find_last_not_of(" \t") + 1);
    return line;
}

std::vector<std::string> FindIndex::Location(NodeNumber node) const
{
    std::vector<std::string> texts(nodes_[node].Depth + 1);
    for (auto text = texts.rbegin(); text != texts.rend(); ++text) {
        *text = Text(node);
        node = nodes_[node].Parent;
    }
    return texts;
}

std::string_view FindIndex::Text(NodeNumber node) const
{
    return entries_[nodes_[node].Text].Text;
}

const FindIndex& FindIndexes::For(VersionFilter filter)
{
    std::unique_ptr<FindIndex>& index =
        indexes_[(filter.Eagle3Only ? 2U : 0U) + (filter.Eagle4Only ? 1U : 0U)];
    if (!index)
        index = std::make_unique<FindIndex>(filter);
    return *index;
}

} // namespace tervain
