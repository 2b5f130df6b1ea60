/*
 * Splits a dotted query into pieces and ranks how well they fit a node's path segments. Compare
 * must run first, since it fills the table of fits that LastPieceFits and Match read by segment
 * number. Match then climbs from the node towards its root, placing the pieces last to first.
 */
#include "PathQuery.h"

namespace tervain {

std::vector<std::string_view> PathPieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t dot = text.find('.');
        // A dot at position 0 means an empty piece, so "b..dr" yields just "b" and "dr".
        if (dot != 0)
            pieces.push_back(text.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    return pieces;
}

PathQuery::PathQuery(std::string_view query)
    : pieces_(PathPieces(query)),
      fromRoot_(query.size() >= 2 && query[1] == '.' &&
                (query[0] == 'b' || query[0] == 's' || query[0] == 'l'))
{
}

void PathQuery::Compare(std::span<const std::string> segments)
{
    segmentCount_ = segments.size();
    fits_.assign(pieces_.size() * segments.size(), Fit::None);
    for (std::size_t piece = 0; piece < pieces_.size(); ++piece) {
        for (std::size_t segment = 0; segment < segments.size(); ++segment) {
            const std::string_view text = segments[segment];
            if (text.starts_with(pieces_[piece]))
                fits_[piece * segmentCount_ + segment] =
                    text.size() == pieces_[piece].size() ? Fit::Whole : Fit::Prefix;
        }
    }
}

bool PathQuery::LastPieceFits(SegmentId segment) const
{
    // Needs at least one piece, as size() - 1 would wrap around with none.
    return FitOf(pieces_.size() - 1, segment) != Fit::None;
}

std::optional<PathRank> PathQuery::Match(std::span<const SegmentId> segmentsUp) const
{
    if (segmentsUp.empty())
        return std::nullopt;
    if (RootOnly()) {
        if (FitOf(0, segmentsUp.back()) != Fit::Whole)
            return std::nullopt;
        // The distance to the root counts as skipped, so shallower nodes get the lower rank.
        return PathRank{segmentsUp.size() - 1, 0};
    }
    PathRank rank{0, 0};
    // The lowest piece left to place, and the segment the piece below it took.
    std::size_t piece = pieces_.size() - 1;
    std::size_t at = 0;
    const auto take = [&](Fit fit) { rank.PrefixOnly += fit == Fit::Prefix ? 1 : 0; };

    const Fit own = FitOf(piece, segmentsUp[0]);
    if (own == Fit::None)
        return std::nullopt;
    take(own);
    const std::size_t firstFree = fromRoot_ ? 1 : 0;
    while (piece > firstFree) {
        --piece;
        ++at;
        while (at < segmentsUp.size() && FitOf(piece, segmentsUp[at]) == Fit::None)
            ++at;
        if (at == segmentsUp.size())
            return std::nullopt;
        take(FitOf(piece, segmentsUp[at]));
    }
    if (fromRoot_) {
        // The root's one letter, above every segment matched so far.
        const std::size_t root = segmentsUp.size() - 1;
        // The root cannot serve two pieces: "b.b" fails on the root alone, where at and root are
        // both 0.
        if (at >= root || FitOf(0, segmentsUp[root]) != Fit::Whole)
            return std::nullopt;
        at = root;
    }
    // For "b.sig.dr" on b, signals, vias, drill, at ends at 3, and 3 + 1 - 3 leaves one skipped
    // segment, vias.
    rank.Skipped = at + 1 - pieces_.size();
    return rank;
}

} // namespace tervain
