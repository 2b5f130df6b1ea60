#include "TypePlaces.h"

#include "CodeNames.h"
#include "FindIndex.h"
#include "MemberText.h"
#include "PathLookup.h"
#include "Query.h"
#include "TypeLedQuery.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

namespace tervain {
namespace {

// A hover asks for the same few members again and again: every answer is
// kept, each over an index built once per setting and kept too. The members
// of the catalogue are few, so only a flood of made-up names could fill it,
// and then it starts over.
constexpr std::size_t MostKept = 4096;

// All places of the member, best first.
std::vector<NodeNumber> FindPlaces(const FindIndex& index, std::string_view type, std::string_view member)
{
    if (member.empty()) {
        std::vector<NodeNumber> nodes = index.FindTyped(type, {});
        // The index reads types without regard to case; a program spells
        // them as the catalogue does.
        std::erase_if(nodes, [&](NodeNumber node) { return TypeOf(index.Text(node)) != type; });
        return nodes;
    }
    // "wires.x1": the members on the way down from the type.
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0; from <= member.size();) {
        const std::size_t dot = std::min(member.find('.', from), member.size());
        pieces.push_back(member.substr(from, dot - from));
        from = dot + 1;
    }
    std::vector<NodeNumber> nodes = index.FindTyped(type, pieces);
    // The index takes a piece as a prefix and without regard to case; a
    // program names a member exactly, by its whole name or by its word.
    std::erase_if(nodes, [&](NodeNumber node) {
        for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece, node = index.Parent(node)) {
            const std::string_view name = MemberName(index.Text(node));
            if (name != *piece && MemberWord(name) != *piece)
                return true;
        }
        return TypeOf(index.Text(node)) != type;
    });
    return nodes;
}

class PlaceCache {
public:
    TypePlaces Places(VersionFilter filter, std::string_view type, std::string_view member, std::size_t most)
    {
        const std::lock_guard lock(mutex_);
        const FindIndex& index = indexes_.For(filter);
        Key key{filter.Eagle3Only, filter.Eagle4Only, std::string(type), std::string(member)};
        auto kept = kept_.find(key);
        if (kept == kept_.end()) {
            if (kept_.size() >= MostKept)
                kept_.clear();
            std::vector<NodeNumber> places = FindPlaces(index, type, member);
            kept = kept_.emplace(std::move(key), std::move(places)).first;
        }
        const std::vector<NodeNumber>& places = kept->second;
        TypePlaces found;
        found.Count = places.size();
        for (std::size_t i = 0; i < std::min(most, places.size()); ++i)
            found.Paths.push_back(CopiedPath(index, places[i]));
        return found;
    }

    // Whether the find box lists any place by type for the query.
    bool ListsByType(VersionFilter filter, const TypeLedQuery& query)
    {
        const std::lock_guard lock(mutex_);
        return !indexes_.For(filter).FindTyped(query.Type, query.Members).empty();
    }

private:
    using Key = std::tuple<bool, bool, std::string, std::string>;

    std::mutex mutex_;
    FindIndexes indexes_;
    std::map<Key, std::vector<NodeNumber>, std::less<>> kept_;
};

PlaceCache& Cache()
{
    static PlaceCache cache;
    return cache;
}

} // namespace

TypePlaces PlacesOfMember(VersionFilter filter, std::string_view type, std::string_view member, std::size_t most)
{
    return Cache().Places(filter, type, member, most);
}

std::string TypeQuery(std::string_view type, std::string_view member)
{
    std::string query(type);
    query += '.';
    query += member;
    return query;
}

std::optional<std::string> TypeQueryOf(VersionFilter filter, std::string_view text)
{
    // What the find box lists by type, typed as it may be typed there
    // ("ul_hole.DR", "UL_PACKAGE.wires.x1"); a type alone gets its dot.
    std::string shown(TrimmedQuery(text));
    if (shown.find('.') == std::string::npos)
        shown += '.';
    const std::string lowered = Lowered(shown);
    const std::optional<TypeLedQuery> query = ReadTypeLed(lowered);
    if (!query || !Cache().ListsByType(filter, *query))
        return std::nullopt;
    return shown;
}

} // namespace tervain
