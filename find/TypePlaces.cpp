#include "TypePlaces.h"

#include "CodeNames.h"
#include "FindIndex.h"
#include "MemberText.h"
#include "PathLookup.h"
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

private:
    using Key = std::tuple<bool, bool, std::string, std::string>;

    std::mutex mutex_;
    FindIndexes indexes_;
    std::map<Key, std::vector<NodeNumber>, std::less<>> kept_;
};

} // namespace

TypePlaces PlacesOfMember(VersionFilter filter, std::string_view type, std::string_view member, std::size_t most)
{
    static PlaceCache cache;
    return cache.Places(filter, type, member, most);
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
    if (!text.starts_with("UL_"))
        return std::nullopt;
    const std::size_t dot = text.find('.');
    const std::string_view type = text.substr(0, dot);
    const std::string_view member = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (PlacesOfMember(filter, type, member, 0).Count == 0)
        return std::nullopt;
    return TypeQuery(type, member);
}

} // namespace tervain
