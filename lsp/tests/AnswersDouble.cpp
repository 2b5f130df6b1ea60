// A stand-in for the reading of program text, so that the protocol tests
// choose every answer and know exactly where in the text it lies. It takes
// the real header's place at link time; only these tests link it.
//
// What it answers:
// - completion: after "X." (a name partly typed or not) the members
//   "signals" (a loop) and "name" (a value) replacing the typed part;
//   elsewhere the root statement "board";
// - hover: the word under the offset, as code;
// - diagnostics: an error on every word "dril", and under Eagle 3 only a
//   warning on every word "E4member"; a word "vi" is an error too, but
//   one being typed where the last edit ended;
// - definition: a word "S" is bound at the "S" of the first "(S)";
// - symbols: each "(X)" is a loop of X, nested in the one before;
// - the member at an offset: the word "drill" is B.signals.vias.drill; in
//   a range, each word "drill" or "x" (B.signals.vias.x) that the range
//   touches; a word "hdrill" is a member with no single path, shown by the
//   query "UL_HOLE.drill";
// - symbols: a function "f(" is a function holding the loops after it.

#include "Program.h"

#include <algorithm>
#include <cctype>

namespace tervain::ulp {

struct Program::Content {
    std::string Text;
    VersionFilter Filter;
};

namespace {

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

Range WordAt(const std::string& text, std::size_t offset)
{
    std::size_t begin = std::min(offset, text.size());
    std::size_t end = begin;
    while (begin > 0 && IsWordChar(text[begin - 1]))
        --begin;
    while (end < text.size() && IsWordChar(text[end]))
        ++end;
    return {begin, end};
}

std::string_view Slice(const std::string& text, Range range)
{
    return std::string_view(text).substr(range.Begin, range.End - range.Begin);
}

std::vector<Range> WordsEqualTo(const std::string& text, std::string_view word)
{
    std::vector<Range> found;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const Range range = WordAt(text, at);
        if (range.Begin == at && range.End == at + word.size())
            found.push_back(range);
    }
    return found;
}

} // namespace

Program::Program(std::string text, VersionFilter filter)
    : content_(std::make_unique<Content>(Content{std::move(text), filter}))
{
}

void Program::ReadAgain(std::string_view text)
{
    content_->Text.assign(text);
}

Program::~Program() = default;
Program::Program(Program&&) noexcept = default;
Program& Program::operator=(Program&&) noexcept = default;

const std::string& Program::Text() const
{
    return content_->Text;
}

VersionFilter Program::Filter() const
{
    return content_->Filter;
}

std::vector<Completion> Program::CompleteAt(std::size_t offset) const
{
    const std::string& text = content_->Text;
    offset = std::min(offset, text.size());
    const Range typed{WordAt(text, offset).Begin, offset};
    if (typed.Begin > 0 && text[typed.Begin - 1] == '.') {
        return {
            {"signals", ItemKind::Loop, "UL_SIGNAL", "`signals() [UL_SIGNAL]`", "signals(S)", "signals(S) { $0 }", typed},
            {"name", ItemKind::Value, "string", "name [string]", "name", "", typed},
        };
    }
    return {{"board", ItemKind::Root, "UL_BOARD", "board(B)", "board(B)", "board(B) { $0 }", typed}};
}

std::optional<Hover> Program::HoverAt(std::size_t offset) const
{
    const Range word = WordAt(content_->Text, offset);
    if (word.Begin == word.End)
        return std::nullopt;
    return Hover{"`" + std::string(Slice(content_->Text, word)) + "`", word};
}

std::vector<Diagnostic> Program::Diagnostics() const
{
    std::vector<Diagnostic> found;
    for (Range range : WordsEqualTo(content_->Text, "dril"))
        found.push_back({range, Severity::Error, "UL_VIA has no member \"dril\"; did you mean \"drill\"?", false});
    if (content_->Filter.Eagle3Only) {
        for (Range range : WordsEqualTo(content_->Text, "E4member"))
            found.push_back({range, Severity::Warning, "E4member is in Eagle 4 only", false});
    }
    for (Range range : WordsEqualTo(content_->Text, "vi"))
        found.push_back({range, Severity::Error, "UL_SIGNAL has no member \"vi\"", true});
    std::sort(found.begin(), found.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.Span.Begin < b.Span.Begin; });
    return found;
}

std::vector<Diagnostic> Program::Diagnostics(std::size_t editedAt) const
{
    std::vector<Diagnostic> found = Diagnostics();
    std::erase_if(found, [&](const Diagnostic& d) { return d.Unfinished && d.Span.Begin <= editedAt && editedAt <= d.Span.End; });
    return found;
}

std::optional<Range> Program::DefinitionAt(std::size_t offset) const
{
    const std::string& text = content_->Text;
    const std::size_t binding = text.find("(S)");
    if (Slice(text, WordAt(text, offset)) != "S" || binding == std::string::npos)
        return std::nullopt;
    return Range{binding + 1, binding + 2};
}

std::vector<Symbol> Program::Symbols() const
{
    const std::string& text = content_->Text;
    std::vector<Symbol> outline;
    std::vector<Symbol>* level = &outline;
    if (const std::size_t function = text.find("f("); function != std::string::npos) {
        outline.push_back({"f", "void f()", {function, text.size()}, {function, function + 1}, true, {}});
        level = &outline.back().Children;
    }
    for (std::size_t at = text.find('('); at != std::string::npos; at = text.find('(', at + 1)) {
        if (at + 2 >= text.size() || !IsWordChar(text[at + 1]) || text[at + 2] != ')')
            continue;
        level->push_back({text.substr(at + 1, 1), "a loop", {at, text.size()}, {at + 1, at + 2}, false, {}});
        level = &level->back().Children;
    }
    return outline;
}

std::optional<MemberAt> Program::MemberPathAt(std::size_t offset) const
{
    const Range word = WordAt(content_->Text, offset);
    if (Slice(content_->Text, word) == "hdrill")
        return MemberAt{{}, word, "UL_HOLE.drill"};
    if (Slice(content_->Text, word) != "drill")
        return std::nullopt;
    return MemberAt{"B.signals.vias.drill", word, {}};
}

std::vector<MemberAt> Program::MembersIn(Range range) const
{
    const std::string& text = content_->Text;
    std::vector<MemberAt> found;
    for (const auto& [word, path] : {std::pair{"drill", "B.signals.vias.drill"}, std::pair{"x", "B.signals.vias.x"}}) {
        for (Range at : WordsEqualTo(text, word)) {
            if (at.Begin <= range.End && range.Begin <= at.End)
                found.push_back({path, at, {}});
        }
    }
    for (Range at : WordsEqualTo(text, "hdrill")) {
        if (at.Begin <= range.End && range.Begin <= at.End)
            found.push_back({{}, at, "UL_HOLE.drill"});
    }
    return found;
}

} // namespace tervain::ulp
