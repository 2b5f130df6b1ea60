#include "Program.h"

#include "CodeNames.h"
#include "ItemPath.h"
#include "MemberText.h"
#include "Members.h"
#include "PlainTree.h"
#include "Reading.h"
#include "Scanner.h"
#include "TextRules.h"

#include <algorithm>
#include <cctype>

namespace tervain::ulp {

struct Program::Reading {
    std::string Text;
    VersionFilter Filter;
    TextReading Read;

    const Node& NodeOf(std::int32_t index) const { return Read.Nodes[static_cast<std::size_t>(index)]; }
    const Binding& BindingOf(std::int32_t index) const
    {
        return Read.Bindings[static_cast<std::size_t>(index)];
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
        return markdown + "\n\n`" + PathOf(parent, member) + "`";
    }

    std::string DescribeVariable(const Binding& binding) const
    {
        const std::string_view header =
            std::string_view(Text).substr(binding.Header.Begin, binding.Header.End - binding.Header.Begin);
        return std::string(binding.Name) + ": " + std::string(TypeOf(NodeOf(binding.Node).Text)) +
               ", from " + std::string(header);
    }

    bool Quiet(std::size_t offset) const
    {
        const std::vector<Stretch>& quiet = Read.Quiet;
        auto after = std::upper_bound(quiet.begin(), quiet.end(), offset,
                                      [](std::size_t at, const Stretch& r) { return at <= r.Begin; });
        return after != quiet.begin() && offset < std::prev(after)->End;
    }

    const Place* PlaceAt(std::size_t offset) const
    {
        const std::vector<Place>& places = Read.Places;
        auto after = std::upper_bound(places.begin(), places.end(), offset,
                                      [](std::size_t at, const Place& p) { return at < p.Span.Begin; });
        if (after == places.begin())
            return nullptr;
        const Place& place = *std::prev(after);
        // The end of a name still counts, where a cursor stops after typing it.
        return offset <= place.Span.End ? &place : nullptr;
    }

    // The bindings holding at offset, the innermost one of each name.
    std::vector<std::int32_t> BoundAt(std::size_t offset) const
    {
        std::vector<std::int32_t> bound;
        for (std::size_t i = 0; i < Read.Bindings.size(); ++i) {
            const Binding& binding = Read.Bindings[i];
            if (!binding.Holds(offset))
                continue;
            auto same = std::find_if(bound.begin(), bound.end(), [&](std::int32_t other) {
                return BindingOf(other).Name == binding.Name;
            });
            if (same == bound.end())
                bound.push_back(static_cast<std::int32_t>(i));
            else if (BindingOf(*same).Scope.Begin <= binding.Scope.Begin)
                *same = static_cast<std::int32_t>(i);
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
        const std::vector<Place>& places = Read.Places;
        auto place = std::lower_bound(places.begin(), places.end(), before,
                                      [](const Place& p, std::size_t at) { return p.Span.End < at; });
        if (place == places.end() || place->Span.End != before || place->Kind == Use::Root)
            return None;
        const std::int32_t node = place->Kind == Use::Member ? place->Index : BindingOf(place->Index).Node;
        if (!NodeOf(node).HasMembers || (place->Kind == Use::Member && IsLoop(NodeOf(node).Text)))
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
        const Range replace{WordStart(offset), offset};
        const Variables around = VariablesAt(offset);
        for (const Member& member : MembersOf(nodeText, Filter)) {
            Completion item;
            item.Label = std::string(CutAt(MemberName(member.Text), "()"));
            item.Kind = member.Loop                 ? ItemKind::Loop
                        : IsTypeNode(member.Text) ? ItemKind::Object
                                                  : ItemKind::Value;
            item.Detail = std::string(TypeText(member.Text));
            item.Documentation = Describe(node, member.Text);
            const std::string code = CodeName(member.Text);
            if (member.Loop) {
                Variables chooser = around;
                const std::string head = code + "(" + chooser.Bind(TypeName(member.Text)) + ") {";
                item.InsertText = head + " }";
                item.Snippet = head + " $0 }";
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
        return items;
    }

    std::vector<Completion> BareCompletions(std::size_t offset) const
    {
        std::vector<Completion> items;
        const Range replace{WordStart(offset), offset};
        for (std::string_view root : RootItems) {
            const std::string_view statement = MemberName(root);
            Completion item;
            item.Label = std::string(CutAt(statement, "("));
            item.Kind = ItemKind::Root;
            item.Detail = std::string(TypeOf(root));
            item.Documentation = "`" + std::string(root) + "`";
            item.InsertText = std::string(statement) + " { }";
            item.Snippet = std::string(statement) + " { $0 }";
            item.Replace = replace;
            items.push_back(std::move(item));
        }
        for (std::int32_t index : BoundAt(offset)) {
            const Binding& binding = BindingOf(index);
            Completion item;
            item.Label = std::string(binding.Name);
            item.Kind = ItemKind::Variable;
            item.Detail = std::string(TypeOf(NodeOf(binding.Node).Text));
            item.Documentation = DescribeVariable(binding);
            item.InsertText = item.Label;
            item.Replace = replace;
            items.push_back(std::move(item));
        }
        return items;
    }
};

Program::Program(std::string text, VersionFilter filter)
    : reading_(std::make_unique<Reading>(Reading{std::move(text), filter, {}}))
{
    reading_->Read = ReadProgram(reading_->Text, filter);
}

void Program::ReadAgain(std::string_view text)
{
    // A string that grows doubles its room; a text grown by a keystroke
    // takes a little more room than it needs instead, and its old room
    // is let go of first (nothing read from it is used again).
    if (text.size() > reading_->Text.capacity()) {
        std::string().swap(reading_->Text);
        reading_->Text.reserve(text.size() + text.size() / 16);
    }
    reading_->Text.assign(text);
    ReadProgram(reading_->Text, reading_->Filter, reading_->Read);
}

Program::~Program() = default;
Program::Program(Program&&) noexcept = default;
Program& Program::operator=(Program&&) noexcept = default;

const std::string& Program::Text() const
{
    return reading_->Text;
}

VersionFilter Program::Filter() const
{
    return reading_->Filter;
}

std::vector<Completion> Program::CompleteAt(std::size_t offset) const
{
    const Reading& r = *reading_;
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
    const Reading& r = *reading_;
    const Place* place = r.PlaceAt(offset);
    if (!place)
        return std::nullopt;
    switch (place->Kind) {
    case Use::Member: {
        const Node& node = r.NodeOf(place->Index);
        return Hover{r.Describe(node.Parent, node.Text), place->Span.Whole()};
    }
    case Use::Variable: {
        const Binding& binding = r.BindingOf(place->Index);
        return Hover{r.DescribeVariable(binding), place->Span.Whole()};
    }
    case Use::Root: {
        const std::string_view root = r.NodeOf(r.BindingOf(place->Index).Node).Text;
        return Hover{"`" + std::string(MemberName(root)) + "`: " + std::string(TypeOf(root)),
                     place->Span.Whole()};
    }
    }
    return std::nullopt;
}

std::vector<Diagnostic> Program::Diagnostics() const
{
    return reading_->Read.Problems;
}

std::optional<Range> Program::DefinitionAt(std::size_t offset) const
{
    const Place* place = reading_->PlaceAt(offset);
    if (!place || place->Kind != Use::Variable)
        return std::nullopt;
    return reading_->BindingOf(place->Index).Variable.Whole();
}

std::vector<Symbol> Program::Symbols() const
{
    const Reading& r = *reading_;
    const std::vector<Binding>& bindings = r.Read.Bindings;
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
        Symbol& symbol = symbols[i];
        std::reverse(symbol.Children.begin(), symbol.Children.end());
        const Node& node = r.NodeOf(binding.Node);
        symbol.Name = std::string(binding.Name);
        symbol.Detail = std::string(TypeOf(node.Text));
        if (node.Parent != None)
            symbol.Detail += ", " + r.PathOf(binding.Node);
        symbol.Span = {binding.Header.Begin, std::max(binding.Scope.End, binding.Header.End)};
        symbol.Selection = binding.Variable.Whole();
        if (holder[i] == None)
            top.push_back(std::move(symbol));
        else
            symbols[static_cast<std::size_t>(holder[i])].Children.push_back(std::move(symbol));
    }
    std::reverse(top.begin(), top.end());
    return top;
}

std::optional<MemberAt> Program::MemberPathAt(std::size_t offset) const
{
    const Reading& r = *reading_;
    const Place* place = r.PlaceAt(offset);
    if (!place || place->Kind == Use::Root)
        return std::nullopt;
    const std::int32_t node = place->Kind == Use::Member ? place->Index : r.BindingOf(place->Index).Node;
    if (r.NodeOf(node).Parent == None)
        return std::nullopt;
    return MemberAt{r.PathOf(node), place->Span.Whole()};
}

std::optional<std::string> Program::NodeAt(std::size_t offset) const
{
    const std::int32_t node = reading_->DotNode(offset);
    if (node == None)
        return std::nullopt;
    return reading_->PathOf(node);
}

} // namespace tervain::ulp
