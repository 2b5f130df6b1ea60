/*
 * Searches the outline by brute force, without an index. The constructor opens each node that can
 * open and lists all nodes flat, parents before children, with their texts already lower-cased and
 * split. Search sorts a query into one of three kinds, led by a type, dotted or plain, and hands
 * it to matchers that test each listed node and give it a key where smaller is better; Ranked then
 * orders them. The results point into nodes_, so they last no longer than the FullOutline they
 * came from.
 */
#include "FindModel.h"

#include "TypeCatalogue.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace tervain::model {
namespace {

// Changes ASCII letters only; the bytes of other UTF-8 characters pass through untouched, so the
// text stays well formed.
std::string Lower(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    return out;
}

// Unicode's White_Space property.
bool IsWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
           || c == 0x205F || c == 0x3000;
}

// The code point a well-formed UTF-8 sequence spells, or nothing for any
// other bytes.
std::optional<char32_t> CodePoint(std::string_view bytes)
{
    // The bytes must not be empty, which Trim ensures by starting at length 1.
    const auto lead = static_cast<unsigned char>(bytes.front());
    // The lead byte's top bits give the length. A continuation byte such as 0xA0 gets 0, which
    // matches no size, so a piece cut from the middle of a character is refused.
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
    if (length != bytes.size())
        return std::nullopt;
    // Strips the length bits from the lead byte: the mask is 0x1F for two bytes, 0x0F for three
    // and 0x07 for four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (char byte : bytes.substr(1)) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (static_cast<unsigned char>(byte) & 0x3F);
    }
    // The shortest form only: longer ones spell nothing.
    constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by length. The bytes C0 A0 would spell 0x20, a blank, but that is below the 0x80 a
    // two-byte form must reach.
    if (c < Least[length])
        return std::nullopt;
    return c;
}

std::string_view Trim(std::string_view text)
{
    // Character by character from each end, trying every length a UTF-8
    // character can have.
    bool trimmed = true;
    while (trimmed) {
        trimmed = false;
        // Takes off one character per round and starts again with the new size; empty text ends
        // the loop. CodePoint wants a whole character, so the last byte of "à", C3 A0, is not
        // mistaken for a no-break space.
        for (std::size_t length = 1; length <= std::min<std::size_t>(4, text.size()) && !trimmed; ++length) {
            if (const auto c = CodePoint(text.substr(0, length)); c && IsWhiteSpace(*c)) {
                text.remove_prefix(length);
                trimmed = true;
            } else if (const auto d = CodePoint(text.substr(text.size() - length)); d && IsWhiteSpace(*d)) {
                text.remove_suffix(length);
                trimmed = true;
            }
        }
    }
    return text;
}

// The parts between dots, empty ones left out.
std::vector<std::string> SplitAtDots(const std::string& text)
{
    std::vector<std::string> parts{""};
    for (char c : text) {
        if (c == '.')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    std::erase(parts, "");
    return parts;
}

// The part after the arrow: "[1 -> round]" gives "round". Without a closing bracket the count
// becomes huge and substr stops at the end of the entry.
std::string Meaning(const std::string& entry)
{
    const auto arrow = entry.find(" -> ");
    if (arrow == std::string::npos)
        return "";
    return entry.substr(arrow + 4, entry.find(']', arrow) - arrow - 4);
}

// Picks the word a search ranks by, according to the kind of node. The root "board(B) [UL_BOARD]"
// gives "board", a value entry its meaning, and "junctions()\t[UL_JUNCTION]" gives "junctions".
std::string Name(const Path& path, const std::string& text)
{
    if (path.size() == 1)
        return text.substr(0, text.find('('));
    if (text.starts_with('['))
        return Meaning(text);
    std::string name = text.substr(0, std::min(text.find(' '), text.find('\t')));
    if (name.ends_with("()"))
        name.resize(name.size() - 2);
    return name;
}

// 0 for the whole name, 1 for its start, 2 for inside it. 3 is left for nodes whose text holds the
// query outside the name, for example in the type's brackets.
int Rank(const std::string& name, const std::string& query)
{
    if (name == query)
        return 0;
    if (name.starts_with(query))
        return 1;
    return name.find(query) != std::string::npos ? 2 : 3;
}

// Sorts by key, keeping outline order among equal keys.
template <typename Key>
std::vector<const Listed*> Ranked(std::vector<std::pair<Key, const Listed*>> found)
{
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Listed*> nodes;
    for (const auto& [key, node] : found)
        nodes.push_back(node);
    return nodes;
}

// Skipped segments and pieces matched only by prefix; none when the node
// does not match. Segments and pieces run from the root down.
std::optional<std::pair<std::size_t, std::size_t>>
PathMatch(const std::vector<std::string>& segments, const std::vector<std::string>& pieces,
          bool fromRoot)
{
    if (segments.empty())
        return std::nullopt;
    // The root's letter alone: the root and everything below it.
    if (fromRoot && pieces.size() == 1) {
        if (segments.front() != pieces.front())
            return std::nullopt;
        // Each segment below the root counts as skipped, so the root comes first and deeper nodes
        // follow.
        return std::pair{segments.size() - 1, std::size_t{0}};
    }
    // at[i] is the segment that piece i matched. The last piece is tied to the node's own segment,
    // so a path finds the node it ends at and not everything below it.
    std::vector<std::size_t> at(pieces.size());
    at.back() = segments.size() - 1;
    if (!segments.back().starts_with(pieces.back()))
        return std::nullopt;
    // Goes upwards, giving each piece the nearest segment that starts with it. This leaves the
    // most room for the pieces above and keeps the span short. From the root, piece 0 is left out
    // here because it must equal the root's letter, not merely begin it.
    for (std::size_t piece = pieces.size() - 1; piece-- > (fromRoot ? 1 : 0);) {
        std::size_t segment = at[piece + 1];
        do {
            if (segment == 0)
                return std::nullopt;
            --segment;
        } while (!segments[segment].starts_with(pieces[piece]));
        at[piece] = segment;
    }
    if (fromRoot) {
        // If piece 1 already took segment 0, nothing is left for the root's letter.
        if (at[1] == 0 || segments.front() != pieces.front())
            return std::nullopt;
        at[0] = 0;
    }
    std::size_t prefixOnly = 0;
    for (std::size_t piece = 0; piece < pieces.size(); ++piece)
        prefixOnly += segments[at[piece]] != pieces[piece] ? 1 : 0;
    // For segments b, signals, vias, drill and pieces sig, drill, at is {1, 3}: three segments are
    // spanned for two pieces, so one is skipped, and one piece, sig, matched only by prefix.
    const std::size_t spanned = segments.size() - at[0];
    return std::pair{spanned - pieces.size(), prefixOnly};
}

// The length and start of the shortest stretch of name holding the letters
// in order, the earliest of equally short ones.
std::optional<std::pair<std::size_t, std::size_t>> Stretch(const std::string& name,
                                                           const std::string& letters)
{
    // Tries each start and takes the letters as early as they come. A start before the first
    // letter only gives a longer stretch: in "xdrill" the letters "dl" take 5 from start 0 but 4
    // from start 1, which wins. The strict comparison keeps the earliest of equals.
    std::optional<std::pair<std::size_t, std::size_t>> best;
    for (std::size_t start = 0; start < name.size(); ++start) {
        std::size_t matched = 0;
        for (std::size_t end = start; end < name.size(); ++end) {
            if (name[end] == letters[matched] && ++matched == letters.size()) {
                if (!best || end - start + 1 < best->first)
                    best = std::pair{end - start + 1, start};
                break;
            }
        }
    }
    return best;
}

// "ul_hole" of a lower-cased text showing "[ul_hole]"; empty for none.
std::string TypeShown(const std::string& lowered)
{
    const auto open = lowered.find("[ul_");
    if (open == std::string::npos)
        return "";
    return lowered.substr(open + 1, lowered.find(']', open) - open - 1);
}

// A segment without the "()" of a loop or the "[layer]" of a member's second
// form: what a piece equal to it names wholly.
std::string Word(std::string segment)
{
    // A segment that begins with a bracket is kept whole, as cutting it there would leave nothing.
    if (segment.ends_with("()"))
        return segment.substr(0, segment.size() - 2);
    const auto open = segment.find('[');
    if (open != std::string::npos && open > 0 && segment.ends_with(']'))
        segment.resize(open);
    return segment;
}

// The lower-cased type name a query starts with before its first dot.
std::optional<std::string> LeadingType(const std::string& query)
{
    // Expects a lower-cased query. Without a dot, a type's name is searched as plain text like any
    // other word.
    const auto dot = query.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    for (const auto& row : TypeTable) {
        if (Lower(row.Key) == query.substr(0, dot))
            return query.substr(0, dot);
    }
    return std::nullopt;
}

} // namespace

FullOutline::FullOutline(bool eagle3Only, bool eagle4Only) : outline_(Outline::Start())
{
    // The boxes must be set before the first List, since Open chooses children by them.
    outline_.eagle3Only = eagle3Only;
    outline_.eagle4Only = eagle4Only;
    for (std::size_t root = 0; root < outline_.roots.size(); ++root) {
        Path path{root};
        List(path);
    }
    // Filled only once nodes_ is complete: while the vector still grows it may move its elements,
    // and the pointers stored here would dangle.
    for (const Listed& node : nodes_)
        byPath_.emplace(node.path, &node);
}

void FullOutline::List(Path& path)
{
    // Whatever can open still holds its placeholder.
    if (!outline_.At(path).children.empty())
        outline_.Open(path);
    const std::string& text = outline_.At(path).text;
    // PathText leaves a value entry out and ends at the member above it, so the meaning is added
    // as a last segment. If there is none, only a dot is added, and SplitAtDots drops the empty
    // part behind it.
    std::string clipboardPath = CopyText(outline_.PathText(path));
    if (text.starts_with('['))
        clipboardPath += "." + Meaning(text);
    nodes_.push_back({path, text, Lower(text), Lower(Name(path, text)),
                      SplitAtDots(Lower(clipboardPath))});
    // The node itself is listed before its children, which gives the outline order that Ranked
    // keeps among equal keys. The path is shared by the whole recursion, so each push needs its
    // pop.
    for (std::size_t child = 0; child < outline_.At(path).children.size(); ++child) {
        path.push_back(child);
        List(path);
        path.pop_back();
    }
}

Found FullOutline::Search(std::string_view query) const
{
    const std::string wanted = Lower(Trim(query));
    Found found;
    if (wanted.empty())
        return found;
    // Comes before the dotted search, because a query led by a type has a dot as well and would be
    // taken for a path.
    if (const std::optional<std::string> type = LeadingType(wanted)) {
        // The rest still begins with the dot, which splitting removes. "ul_hole." leaves no pieces
        // and lists just the nodes that show the type.
        const std::vector<std::string> pieces = SplitAtDots(wanted.substr(type->size()));
        found.nodes = ByType(*type, pieces);
        found.byPath = found.nodes.size();
        if (!pieces.empty())
            ThenContaining(wanted, found);
        found.containing = found.nodes.size() - found.byPath;
        return found;
    }
    if (wanted.find('.') != std::string::npos) {
        const std::vector<std::string> pieces = SplitAtDots(wanted);
        // "b.", "s." or "l." at the start ties the path to that root. The letters are lower case
        // here because the query already is.
        const bool fromRoot = wanted.size() >= 2 && wanted[1] == '.' &&
                              std::string_view("bsl").find(wanted[0]) != std::string_view::npos;
        // Nothing but dots names no path, so the dots are looked for as text.
        if (pieces.empty()) {
            found.nodes = Containing(wanted);
            found.containing = found.nodes.size();
            return found;
        }
        if (pieces.size() == 1 && fromRoot) {
            found.nodes = ByPath(pieces, fromRoot);
            found.byPath = found.nodes.size();
            return found;
        }
        // One piece beside a stray dot, as in "vias.", is searched as the bare word. The piece
        // holds no dot, so this goes only one call deep.
        if (pieces.size() < 2)
            return Search(pieces.front());
        found.nodes = ByPath(pieces, fromRoot);
        found.byPath = found.nodes.size();
        ThenContaining(wanted, found);
        found.containing = found.nodes.size() - found.byPath;
        return found;
    }
    found.nodes = Containing(wanted);
    found.containing = found.nodes.size();
    // Letters in order match too much when there are only one or two of them. The set keeps nodes
    // already listed as containing the query from being listed twice.
    if (wanted.size() >= 3) {
        const std::set<const Listed*> containing(found.nodes.begin(), found.nodes.end());
        for (const Listed* node : ByLetters(wanted, containing))
            found.nodes.push_back(node);
    }
    found.byLetters = found.nodes.size() - found.containing;
    return found;
}

void FullOutline::ThenContaining(const std::string& wanted, Found& found) const
{
    const std::set<const Listed*> listed(found.nodes.begin(), found.nodes.end());
    for (const Listed* node : Containing(wanted)) {
        if (!listed.contains(node))
            found.nodes.push_back(node);
    }
}

std::vector<const Listed*> FullOutline::Containing(const std::string& wanted) const
{
    std::vector<std::pair<std::pair<int, std::size_t>, const Listed*>> found;
    for (const Listed& node : nodes_) {
        // Matches anywhere in the shown text but ranks by the name; among equal ranks, nodes
        // nearer the root come first.
        if (node.lowered.find(wanted) != std::string::npos)
            found.push_back({{Rank(node.name, wanted), node.path.size()}, &node});
    }
    return Ranked(std::move(found));
}

std::vector<const Listed*> FullOutline::ByPath(const std::vector<std::string>& pieces,
                                               bool fromRoot) const
{
    std::vector<std::pair<std::tuple<std::size_t, std::size_t, std::size_t>, const Listed*>> found;
    for (const Listed& node : nodes_) {
        // Fewest skipped segments first, then fewest pieces matched only by prefix, then the least
        // depth.
        if (const auto match = PathMatch(node.segments, pieces, fromRoot))
            found.push_back({{match->first, match->second, node.path.size()}, &node});
    }
    return Ranked(std::move(found));
}

std::vector<const Listed*> FullOutline::ByType(const std::string& type,
                                               const std::vector<std::string>& pieces) const
{
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, const Listed*>> found;
    for (const Listed& node : nodes_) {
        if (node.path.size() <= pieces.size())
            continue;
        // The length of the path to the node that must show the type. With a path of 4 and 2
        // pieces it is 2, and the pieces are checked at lengths 3 and 4; without pieces it is the
        // node itself. The lookups cannot miss, as each ancestor was listed too.
        const std::size_t top = node.path.size() - pieces.size();
        const Listed& above = *byPath_.at(Path(node.path.begin(), node.path.begin() + static_cast<long>(top)));
        if (TypeShown(above.lowered) != type)
            continue;
        bool fits = true;
        std::size_t prefixOnly = 0;
        for (std::size_t piece = 0; piece < pieces.size() && fits; ++piece) {
            const Listed& level =
                *byPath_.at(Path(node.path.begin(), node.path.begin() + static_cast<long>(top + piece + 1)));
            const std::string segment = level.segments.empty() ? "" : level.segments.back();
            fits = !level.segments.empty() && segment.starts_with(pieces[piece]);
            // A piece equal to the segment without its "()" or "[layer]" counts as a whole match,
            // so such nodes do not sort behind others for a suffix nobody types.
            prefixOnly += segment == pieces[piece] || Word(segment) == pieces[piece] ? 0 : 1;
        }
        if (fits)
            found.push_back({{prefixOnly, node.path.size()}, &node});
    }
    return Ranked(std::move(found));
}

std::vector<const Listed*> FullOutline::ByLetters(const std::string& wanted,
                                                  const std::set<const Listed*>& containing) const
{
    std::vector<std::pair<std::tuple<std::size_t, std::size_t, std::size_t>, const Listed*>> found;
    for (const Listed& node : nodes_) {
        if (containing.contains(&node))
            continue;
        if (const auto stretch = Stretch(node.name, wanted))
            found.push_back({{stretch->first, stretch->second, node.path.size()}, &node});
    }
    return Ranked(std::move(found));
}

std::string FullOutline::Line(const Path& path) const
{
    const std::string& text = outline_.At(path).text;
    // The path text of a root is just its letter and a dot, such as "B.", so its own text is shown
    // instead.
    if (path.size() == 1)
        return text;
    // A value entry adds nothing to its own path; no line ends in a blank.
    std::string line = text.starts_with('[') ? outline_.PathText(path) + " " + text : outline_.PathText(path);
    while (line.ends_with(' ') || line.ends_with('\t'))
        line.pop_back();
    return line;
}

// In the order Outline::Reveal takes them, root first.
std::vector<std::string> FullOutline::Texts(const Path& path) const
{
    std::vector<std::string> texts;
    for (std::size_t length = 1; length <= path.size(); ++length)
        texts.push_back(outline_.At(Path(path.begin(), path.begin() + static_cast<long>(length))).text);
    return texts;
}

} // namespace tervain::model
