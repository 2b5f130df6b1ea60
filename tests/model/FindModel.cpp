#include "FindModel.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tervain::model {
namespace {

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
    const auto lead = static_cast<unsigned char>(bytes.front());
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
    if (length != bytes.size())
        return std::nullopt;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (char byte : bytes.substr(1)) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (static_cast<unsigned char>(byte) & 0x3F);
    }
    // The shortest form only: longer ones spell nothing.
    constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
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

std::string Name(const Path& path, const std::string& text)
{
    if (path.size() == 1)
        return text.substr(0, text.find('('));
    if (text.starts_with('[')) {
        const auto arrow = text.find(" -> ") + 4;
        return text.substr(arrow, text.find(']', arrow) - arrow);
    }
    std::string name = text.substr(0, std::min(text.find(' '), text.find('\t')));
    if (name.ends_with("()"))
        name.resize(name.size() - 2);
    return name;
}

int Rank(const std::string& name, const std::string& query)
{
    if (name == query)
        return 0;
    if (name.starts_with(query))
        return 1;
    return name.find(query) != std::string::npos ? 2 : 3;
}

} // namespace

FullOutline::FullOutline(bool eagle3Only, bool eagle4Only) : outline_(Outline::Start())
{
    outline_.eagle3Only = eagle3Only;
    outline_.eagle4Only = eagle4Only;
    for (std::size_t root = 0; root < outline_.roots.size(); ++root) {
        Path path{root};
        List(path);
    }
}

void FullOutline::List(Path& path)
{
    // Whatever can open still holds its placeholder.
    if (!outline_.At(path).children.empty())
        outline_.Open(path);
    const std::string& text = outline_.At(path).text;
    nodes_.push_back({path, text, Lower(text), Lower(Name(path, text))});
    for (std::size_t child = 0; child < outline_.At(path).children.size(); ++child) {
        path.push_back(child);
        List(path);
        path.pop_back();
    }
}

std::vector<const Listed*> FullOutline::Find(std::string_view query) const
{
    const std::string wanted = Lower(Trim(query));
    std::vector<std::pair<std::pair<int, std::size_t>, const Listed*>> found;
    if (wanted.empty())
        return {};
    for (const Listed& node : nodes_) {
        if (node.lowered.find(wanted) != std::string::npos)
            found.push_back({{Rank(node.name, wanted), node.path.size()}, &node});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Listed*> nodes;
    for (const auto& [key, node] : found)
        nodes.push_back(node);
    return nodes;
}

std::string FullOutline::Line(const Path& path) const
{
    const std::string& text = outline_.At(path).text;
    if (path.size() == 1)
        return text;
    // A value entry adds nothing to its own path.
    return text.starts_with('[') ? outline_.PathText(path) + " " + text : outline_.PathText(path);
}

std::vector<std::string> FullOutline::Texts(const Path& path) const
{
    std::vector<std::string> texts;
    for (std::size_t length = 1; length <= path.size(); ++length)
        texts.push_back(outline_.At(Path(path.begin(), path.begin() + static_cast<long>(length))).text);
    return texts;
}

} // namespace tervain::model
