#include "Program.h"

#include "CodeNames.h"
#include "Functions.h"
#include "ItemPath.h"
#include "MemberText.h"
#include "Members.h"
#include "PlainTree.h"
#include "ReachedNodes.h"
#include "TypePlaces.h"
#include "Reading.h"
#include "Scanner.h"
#include "TextRules.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <utility>

namespace tervain::ulp {
namespace {

// Enough to show where a member lies; the count tells how many more.
constexpr std::size_t MostPlacesTold = 3;

} // namespace

struct Program::Content {
    std::string Text;
    VersionFilter Filter;
    Reading Found; // what the last pass over Text found

    const Node& NodeOf(std::int32_t index) const { return Found.Nodes[static_cast<std::size_t>(index)]; }
    const Binding& BindingOf(std::int32_t index) const
    {
        return Found.Bindings[static_cast<std::size_t>(index)];
    }

    // Ctrl+C's path for the node, or for a member below it.
    std::string PathOf(std::int32_t index, std::string_view member = {}) const
    {
        std::vector<std::string_view> chain;
        if (!member.empty())
            chain.push_back(member);
        for (std::int32_t at = index; at != None; at = NodeOf(at).Parent)
            chain.push_back(NodeOf(at).Text);
        PlainTree tree;
        PlainNode* node = tree.AddRoot(chain.back());
        for (auto text = chain.rbegin() + 1; text != chain.rend(); ++text)
            node = node->AddChild(*text);
        return ClipboardText(BuildItemPath(node));
    }

    // The row text as the window shows it, the version marking (which the
    // row may not show under a version setting) and the path of a member of
    // parent.
    std::string Describe(std::int32_t parent, std::string_view member) const
    {
        const std::string_view line = CatalogueLine(NodeOf(parent).Text, member);
        // A row whose marker the filter cut off ends in a blank.
        std::string_view row = member;
        while (row.ends_with(' '))
            row.remove_suffix(1);
        std::string markdown = "`" + std::string(row) + "`";
        if (const std::string_view marking = VersionMarking(line); !marking.empty())
            markdown += "\n\n" + std::string(marking);
        if (NodeOf(parent).Typed)
            return markdown + Places(parent, member);
        return markdown + "\n\n`" + PathOf(parent, member) + "`";
    }

    // The filter a node offers its members under.
    VersionFilter FilterOf(std::int32_t node) const
    {
        return NodeOf(node).OtherVersion ? OtherVersion(Filter) : Filter;
    }

    // The node a typed node was reached through, a declared object's, and
    // the way down from it to member below node: "UL_PACKAGE" and
    // "wires.x1" for "P.wires(W) W.x1" of a package P.
    std::pair<std::string_view, std::string> WayDown(std::int32_t node, std::string_view member) const
    {
        std::vector<std::string_view> words{CodeWord(member)};
        for (; NodeOf(node).Parent != None; node = NodeOf(node).Parent)
            words.push_back(CodeWord(NodeOf(node).Text));
        std::string way;
        for (auto word = words.rbegin(); word != words.rend(); ++word)
            way += (way.empty() ? "" : ".") + std::string(*word);
        return {TypeOf(NodeOf(node).Text), way};
    }

    // Where the outline holds member on the way down from nodes of the type
    // a declared object has, which it may be any of: shallowest first.
    std::string Places(std::int32_t parent, std::string_view member) const
    {
        const auto [type, way] = WayDown(parent, member);
        const TypePlaces places = PlacesOfMember(FilterOf(parent), type, way, MostPlacesTold);
        if (places.Paths.empty())
            return {};
        std::string told = "\n\n";
        for (std::size_t i = 0; i < places.Paths.size(); ++i)
            told += (i == 0 ? "`" : ", `") + places.Paths[i] + "`";
        if (places.Count > places.Paths.size())
            told += " and " + std::to_string(places.Count - places.Paths.size()) + " more";
        return told;
    }

    // "UL_HOLE", or "UL_HOLE[]" for an array.
    std::string TypeOfVariable(const Binding& binding) const
    {
        return std::string(TypeOf(NodeOf(binding.Node).Text)) + (binding.Array ? "[]" : "");
    }

    std::string DescribeVariable(const Binding& binding) const
    {
        const std::string_view header =
            std::string_view(Text).substr(binding.Header.Begin, binding.Header.End - binding.Header.Begin);
        return std::string(binding.Name) + ": " + TypeOfVariable(binding) + ", from " + std::string(header);
    }

    // A stretch of the text on one line, as its header or head is written
    // there: blanks, line breaks and comments in it become one blank, kept
    // only between two names unless everyBlank.
    std::string AsWritten(Stretch stretch, bool everyBlank = false) const
    {
        std::string written;
        bool blank = false;
        for (std::size_t at = stretch.Begin; at < stretch.End && at < Text.size(); ++at) {
            const char c = Text[at];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || InQuiet(at)) {
                blank = true;
                continue;
            }
            if (blank && !written.empty() && (everyBlank || (IsWordChar(c) && IsWordChar(written.back()))))
                written += ' ';
            blank = false;
            written += c;
        }
        return written;
    }

    // Whether the byte at offset is part of a comment, literal or
    // preprocessor line.
    bool InQuiet(std::size_t offset) const
    {
        const std::vector<Stretch>& quiet = Found.Quiet;
        auto after = std::upper_bound(quiet.begin(), quiet.end(), offset,
                                      [](std::size_t at, const Stretch& r) { return at < r.Begin; });
        return after != quiet.begin() && offset < std::prev(after)->End;
    }

    bool Quiet(std::size_t offset) const
    {
        const std::vector<Stretch>& quiet = Found.Quiet;
        auto after = std::upper_bound(quiet.begin(), quiet.end(), offset,
                                      [](std::size_t at, const Stretch& r) { return at <= r.Begin; });
        return after != quiet.begin() && offset < std::prev(after)->End;
    }

    const Mention* MentionAt(std::size_t offset) const
    {
        const std::vector<Mention>& mentions = Found.Mentions;
        auto after = std::upper_bound(mentions.begin(), mentions.end(), offset,
                                      [](std::size_t at, const Mention& p) { return at < p.Span.Begin; });
        if (after == mentions.begin())
            return nullptr;
        const Mention& mention = *std::prev(after);
        // The end of a name still counts, where a cursor stops after typing it.
        return offset <= mention.Span.End ? &mention : nullptr;
    }

    // The bindings holding at offset, the innermost one of each name.
    std::vector<std::int32_t> BoundAt(std::size_t offset) const
    {
        std::vector<std::int32_t> bound;
        // Where each name sits in bound: a declaration may hold many.
        std::unordered_map<std::string_view, std::size_t> named;
        for (std::size_t i = 0; i < Found.Bindings.size(); ++i) {
            const Binding& binding = Found.Bindings[i];
            if (!binding.Holds(offset))
                continue;
            const auto [same, fresh] = named.try_emplace(binding.Name, bound.size());
            if (fresh)
                bound.push_back(static_cast<std::int32_t>(i));
            else if (BindingOf(bound[same->second]).Scope.Begin <= binding.Scope.Begin)
                bound[same->second] = static_cast<std::int32_t>(i);
        }
        return bound;
    }

    // The start of the name being typed at offset.
    std::size_t WordStart(std::size_t offset) const
    {
        while (offset > 0 && IsWordChar(Text[offset - 1]))
            --offset;
        return offset;
    }

    // The end of the name under offset.
    std::size_t WordEnd(std::size_t offset) const
    {
        while (offset < Text.size() && IsWordChar(Text[offset]))
            ++offset;
        return offset;
    }

    // The first character from offset on after blanks on the same line.
    char NextChar(std::size_t offset) const
    {
        while (offset < Text.size() && (Text[offset] == ' ' || Text[offset] == '\t'))
            ++offset;
        return offset < Text.size() ? Text[offset] : '\0';
    }

    // The offset just before the blanks, line breaks and comments that end
    // before offset.
    std::size_t SkipBackBlanks(std::size_t offset) const
    {
        while (offset > 0) {
            const char c = Text[offset - 1];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                --offset;
                continue;
            }
            if (!InQuiet(offset - 1))
                break;
            const std::vector<Stretch>& quiet = Found.Quiet;
            offset = std::prev(std::upper_bound(quiet.begin(), quiet.end(), offset - 1,
                                                [](std::size_t at, const Stretch& r) { return at < r.Begin; }))
                         ->Begin;
        }
        return offset;
    }

    // Whether the name at offset is part of an expression ("if (E.package.|",
    // "x = S.|") rather than the start of a statement ("S.|" after "{" or ";"),
    // where a loop goes with its body.
    bool InExpression(std::size_t offset) const
    {
        std::size_t at = WordStart(offset);
        // Back over the chain of the name: "E.package." and any index.
        for (;;) {
            const std::size_t before = SkipBackBlanks(at);
            if (before == 0 || Text[before - 1] != '.')
                break;
            std::size_t end = SkipBackBlanks(before - 1);
            if (end > 0 && Text[end - 1] == ']') {
                while (end > 0 && Text[end - 1] != '[')
                    --end;
                end = end > 0 ? SkipBackBlanks(end - 1) : 0;
            }
            at = WordStart(end);
            if (at == end)
                break;
        }
        const std::size_t before = SkipBackBlanks(at);
        if (before == 0)
            return false;
        const char c = Text[before - 1];
        if (c == ';' || c == '{' || c == '}' || c == ')')
            return false;
        if (!IsWordChar(c))
            return true;
        const std::string_view word = std::string_view(Text).substr(WordStart(before), before - WordStart(before));
        return word == "return" || word == "case";
    }

    // The node after whose "." offset completes: that of the name just
    // before the dot, if the reading knows it and it has members. A list
    // member there is not a value, so it has none.
    std::int32_t DotNode(std::size_t offset) const
    {
        if (offset > Text.size() || Quiet(offset))
            return None;
        std::size_t before = WordStart(offset);
        if (before == 0 || Text[before - 1] != '.')
            return None;
        --before;
        while (before > 0 && (Text[before - 1] == ' ' || Text[before - 1] == '\t'))
            --before;
        // "a[i]." completes an element of the array a.
        bool element = false;
        if (before > 0 && Text[before - 1] == ']') {
            const std::size_t open = Text.rfind('[', before - 1);
            if (open == std::string::npos)
                return None;
            before = SkipBackBlanks(open);
            element = true;
        }
        const std::vector<Mention>& mentions = Found.Mentions;
        auto mention = std::lower_bound(mentions.begin(), mentions.end(), before,
                                      [](const Mention& p, std::size_t at) { return p.Span.End < at; });
        if (mention == mentions.end() || mention->Span.End != before || mention->Kind == Mentioned::Root)
            return None;
        if (mention->Kind == Mentioned::Variable && BindingOf(mention->Index).Array != element)
            return None;
        if (element && mention->Kind != Mentioned::Variable)
            return None;
        const std::int32_t node = mention->Kind == Mentioned::Member ? mention->Index : BindingOf(mention->Index).Node;
        if (!NodeOf(node).HasMembers || (mention->Kind == Mentioned::Member && IsLoop(NodeOf(node).Text)))
            return None;
        return node;
    }

    Variables VariablesAt(std::size_t offset) const
    {
        Variables variables;
        for (std::int32_t binding : BoundAt(offset))
            variables.Reserve(BindingOf(binding).Name);
        return variables;
    }

    std::vector<Completion> MemberCompletions(std::int32_t node, std::size_t offset) const
    {
        std::vector<Completion> items;
        const std::string_view nodeText = NodeOf(node).Text;
        if (!IsTypeNode(nodeText))
            return items;
        const Range replace{WordStart(offset), WordEnd(offset)};
        // A name typed over in front of its "(V)" or "[...]" keeps them.
        const char after = NextChar(replace.End);
        const bool nameOnly = after == '(' || after == '[';
        const bool expression = InExpression(offset);
        const Variables around = VariablesAt(offset);
        for (const Member& member : MembersOf(nodeText, FilterOf(node))) {
            Completion item;
            item.Label = std::string(CutAt(MemberName(member.Text), "()"));
            item.Kind = member.Loop                 ? ItemKind::Loop
                        : IsTypeNode(member.Text) ? ItemKind::Object
                                                  : ItemKind::Value;
            item.Detail = std::string(TypeText(member.Text));
            const std::string_view marking = VersionMarking(CatalogueLine(nodeText, member.Text));
            if (!marking.empty())
                item.Detail += marking == "Eagle 4 only" ? "  {E4 only}" : "  {E3 only}";
            item.Documentation = Describe(node, member.Text);
            const std::string code = CodeName(member.Text);
            if (nameOnly || (member.Loop && expression)) {
                item.InsertText = std::string(member.Word);
            } else if (member.Loop) {
                Variables chooser = around;
                const std::string head = code + "(" + chooser.Bind(TypeName(member.Text)) + ")";
                item.InsertText = head;
                item.Snippet = head + " { $0 }";
            } else {
                item.InsertText = code;
                // The index copy as code puts in, ready to be typed over.
                const std::size_t open = code.find('[');
                if (member.Indexed && open != std::string::npos && code.ends_with(']'))
                    item.Snippet = code.substr(0, open + 1) + "${1:" +
                                   code.substr(open + 1, code.size() - open - 2) + "}]";
            }
            item.Replace = replace;
            items.push_back(std::move(item));
        }
        // In an expression the values are what is wanted; the loops come last.
        if (expression)
            std::stable_partition(items.begin(), items.end(),
                                  [](const Completion& item) { return item.Kind != ItemKind::Loop; });
        return items;
    }

    // The member a mention names, for "Show ... in Tervain": a loop variable
    // names its loop's member; a root and its variable name no member.
    std::optional<MemberAt> MemberOf(const Mention* mention) const
    {
        if (!mention || mention->Kind == Mentioned::Root)
            return std::nullopt;
        const std::int32_t node = mention->Kind == Mentioned::Member ? mention->Index : BindingOf(mention->Index).Node;
        if (NodeOf(node).Parent == None)
            return std::nullopt;
        // A node reached through a declaration has no single path: all
        // places of its member are shown.
        if (NodeOf(node).Typed) {
            const auto [type, way] = WayDown(NodeOf(node).Parent, NodeOf(node).Text);
            return MemberAt{{}, mention->Span.Whole(), TypeQuery(type, way)};
        }
        return MemberAt{PathOf(node), mention->Span.Whole(), {}};
    }

    std::vector<Completion> BareCompletions(std::size_t offset) const
    {
        std::vector<Completion> items;
        const Range replace{WordStart(offset), WordEnd(offset)};
        const bool nameOnly = NextChar(replace.End) == '(';
        for (std::string_view root : RootItems) {
            const std::string_view statement = MemberName(root);
            Completion item;
            item.Label = std::string(CutAt(statement, "("));
            item.Kind = ItemKind::Root;
            item.Detail = std::string(TypeOf(root));
            item.Documentation = "`" + std::string(root) + "`";
            item.InsertText = nameOnly ? item.Label : std::string(statement);
            if (!nameOnly)
                item.Snippet = std::string(statement) + " { $0 }";
            item.Replace = replace;
            items.push_back(std::move(item));
        }
        for (std::int32_t index : BoundAt(offset)) {
            const Binding& binding = BindingOf(index);
            Completion item;
            item.Label = std::string(binding.Name);
            item.Kind = ItemKind::Variable;
            item.Detail = TypeOfVariable(binding);
            item.Documentation = DescribeVariable(binding);
            item.InsertText = item.Label;
            item.Replace = replace;
            items.push_back(std::move(item));
        }
        return items;
    }
};

Program::Program(std::string text, VersionFilter filter)
    : content_(std::make_unique<Content>(Content{std::move(text), filter, {}}))
{
    content_->Found = ReadProgram(content_->Text, filter);
}

void Program::ReadAgain(std::string_view text)
{
    // A string that grows doubles its room; a text grown by a keystroke
    // takes a little more room than it needs instead, and its old room
    // is let go of first (nothing read from it is used again).
    if (text.size() > content_->Text.capacity()) {
        std::string().swap(content_->Text);
        content_->Text.reserve(text.size() + text.size() / 16);
    }
    content_->Text.assign(text);
    ReadProgram(content_->Text, content_->Filter, content_->Found);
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
    const Content& r = *content_;
    if (offset > r.Text.size() || r.Quiet(offset))
        return {};
    const std::size_t start = r.WordStart(offset);
    if (start > 0 && r.Text[start - 1] == '.') {
        const std::int32_t node = r.DotNode(offset);
        return node == None ? std::vector<Completion>{} : r.MemberCompletions(node, offset);
    }
    // A number is no name.
    if (start < offset && std::isdigit(static_cast<unsigned char>(r.Text[start])))
        return {};
    return r.BareCompletions(offset);
}

std::optional<Hover> Program::HoverAt(std::size_t offset) const
{
    const Content& r = *content_;
    const Mention* mention = r.MentionAt(offset);
    if (!mention)
        return std::nullopt;
    switch (mention->Kind) {
    case Mentioned::Member: {
        const Node& node = r.NodeOf(mention->Index);
        return Hover{r.Describe(node.Parent, node.Text), mention->Span.Whole()};
    }
    case Mentioned::Variable: {
        const Binding& binding = r.BindingOf(mention->Index);
        return Hover{r.DescribeVariable(binding), mention->Span.Whole()};
    }
    case Mentioned::Root: {
        const std::string_view root = r.NodeOf(r.BindingOf(mention->Index).Node).Text;
        // A context statement, "sheet(SH)", is no row of the outline.
        const std::string_view statement =
            r.NodeOf(r.BindingOf(mention->Index).Node).Typed
                ? std::string_view(r.Text).substr(mention->Span.Begin, mention->Span.End - mention->Span.Begin)
                : MemberName(root);
        return Hover{"`" + std::string(statement) + "`: " + std::string(TypeOf(root)), mention->Span.Whole()};
    }
    }
    return std::nullopt;
}

std::vector<Diagnostic> Program::Diagnostics() const
{
    return content_->Found.Problems;
}

std::vector<Diagnostic> Program::Diagnostics(std::size_t editedAt) const
{
    std::vector<Diagnostic> problems = content_->Found.Problems;
    std::erase_if(problems, [&](const Diagnostic& problem) {
        return problem.Unfinished && problem.Span.Begin <= editedAt && editedAt <= problem.Span.End;
    });
    return problems;
}

std::optional<Range> Program::DefinitionAt(std::size_t offset) const
{
    const Mention* mention = content_->MentionAt(offset);
    if (!mention || mention->Kind != Mentioned::Variable)
        return std::nullopt;
    return content_->BindingOf(mention->Index).Variable.Whole();
}

std::vector<Symbol> Program::Symbols() const
{
    const Content& r = *content_;
    const std::vector<Binding>& bindings = r.Found.Bindings;
    // Statements nested deeper than any real program's go in at the deepest
    // level kept, so that no reader of the outline recurses without end.
    constexpr std::size_t DeepestLevel = 64;
    std::vector<std::int32_t> holder(bindings.size(), None);
    std::vector<std::size_t> level(bindings.size(), 0);
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        std::int32_t outer = bindings[i].Outer;
        if (outer != None && level[static_cast<std::size_t>(outer)] + 1 >= DeepestLevel)
            outer = holder[static_cast<std::size_t>(outer)];
        holder[i] = outer;
        level[i] = outer == None ? 0 : level[static_cast<std::size_t>(outer)] + 1;
    }
    std::vector<Symbol> symbols(bindings.size());
    std::vector<Symbol> top;
    // Backwards, so that each statement has all its children by the time
    // it goes into the one holding it; they came in backwards, too.
    for (std::size_t i = bindings.size(); i-- > 0;) {
        const Binding& binding = bindings[i];
        // A declared name is no statement: its function is the symbol.
        if (binding.How == Bound::Declared)
            continue;
        Symbol& symbol = symbols[i];
        std::reverse(symbol.Children.begin(), symbol.Children.end());
        const Node& node = r.NodeOf(binding.Node);
        symbol.Name = r.AsWritten(binding.Header);
        symbol.Detail = std::string(TypeOf(node.Text));
        if (node.Parent != None && !node.Typed)
            symbol.Detail += ", " + r.PathOf(binding.Node);
        symbol.Span = {binding.Header.Begin, std::max(binding.Scope.End, binding.Header.End)};
        symbol.Selection = binding.Variable.Whole();
        if (holder[i] == None)
            top.push_back(std::move(symbol));
        else
            symbols[static_cast<std::size_t>(holder[i])].Children.push_back(std::move(symbol));
    }
    std::reverse(top.begin(), top.end());
    // The loops of each function go inside it.
    std::vector<Symbol> outline;
    auto loop = top.begin();
    for (const Function& function : FindFunctions(r.Text)) {
        for (; loop != top.end() && loop->Span.Begin < function.Span.Begin; ++loop)
            outline.push_back(std::move(*loop));
        Symbol symbol;
        symbol.Name = std::string(r.Text.substr(function.Name.Begin, function.Name.End - function.Name.Begin));
        symbol.Detail = r.AsWritten({static_cast<std::uint32_t>(function.Head.Begin),
                                     static_cast<std::uint32_t>(function.Head.End)},
                                    true);
        symbol.Span = function.Span;
        symbol.Selection = function.Name;
        symbol.Function = true;
        for (; loop != top.end() && loop->Span.Begin < function.Span.End; ++loop)
            symbol.Children.push_back(std::move(*loop));
        outline.push_back(std::move(symbol));
    }
    for (; loop != top.end(); ++loop)
        outline.push_back(std::move(*loop));
    return outline;
}

std::optional<MemberAt> Program::MemberPathAt(std::size_t offset) const
{
    const Content& r = *content_;
    return r.MemberOf(r.MentionAt(offset));
}

std::vector<MemberAt> Program::MembersIn(Range range) const
{
    const Content& r = *content_;
    const std::string& text = r.Text;
    range.End = std::min(range.End, text.size());
    range.Begin = std::min(range.Begin, range.End);
    std::vector<MemberAt> members;
    const auto add = [&](const Mention* mention) {
        std::optional<MemberAt> member = r.MemberOf(mention);
        if (member && std::none_of(members.begin(), members.end(),
                                   [&](const MemberAt& known) { return known.Shown() == member->Shown(); }))
            members.push_back(std::move(*member));
    };
    if (range.Begin == range.End) {
        add(r.MentionAt(range.Begin));
        return members;
    }
    const std::vector<Mention>& mentions = r.Found.Mentions;
    const auto first = std::lower_bound(mentions.begin(), mentions.end(), range.Begin,
                                        [](const Mention& p, std::size_t at) { return p.Span.End <= at; });
    const bool lineStart = range.Begin == 0 || text[range.Begin - 1] == '\n';
    const bool lineEnd = range.End == text.size() || text[range.End] == '\n' || text[range.End - 1] == '\n';
    if (lineStart && lineEnd) {
        // Enough for any line a person writes; a whole file selected offers
        // no endless menu.
        constexpr std::size_t MostOffered = 20;
        for (auto mention = first; mention != mentions.end() && mention->Span.Begin < range.End; ++mention) {
            // A variable before its member only begins the chain the member ends.
            if (mention->Kind == Mentioned::Variable && r.NextChar(mention->Span.End) == '.')
                continue;
            add(&*mention);
            if (members.size() >= MostOffered)
                break;
        }
        return members;
    }
    if (const Mention* under = r.MentionAt(range.End); under && under->Span.Begin < range.End)
        add(under);
    // Else the last mention wholly inside the range that names a member: the
    // end of the chain selected.
    const Mention* covered = nullptr;
    for (auto mention = first; members.empty() && mention != mentions.end() && mention->Span.Begin < range.End; ++mention) {
        if (mention->Span.Begin >= range.Begin && mention->Span.End <= range.End && r.MemberOf(&*mention))
            covered = &*mention;
    }
    if (members.empty())
        add(covered);
    if (members.empty())
        add(r.MentionAt(range.Begin));
    return members;
}

std::optional<std::string> Program::NodeAt(std::size_t offset) const
{
    const std::int32_t node = content_->DotNode(offset);
    if (node == None)
        return std::nullopt;
    if (content_->NodeOf(node).Typed)
        return std::string(TypeOf(content_->NodeOf(node).Text));
    return content_->PathOf(node);
}

} // namespace tervain::ulp
