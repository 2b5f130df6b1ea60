#include "FindModel.h"

#include <algorithm>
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

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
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
