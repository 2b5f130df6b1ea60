#include "Reading.h"

#include "BoundNames.h"
#include "CodeNames.h"
#include "MemberText.h"
#include "Members.h"
#include "ProblemTexts.h"
#include "ReachedNodes.h"
#include "Require.h"
#include "Scanner.h"
#include "TextRules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tervain::ulp {
namespace {

// Array elements indexed inside one another that are followed.
constexpr std::size_t DeepestIndex = 256;
constexpr std::size_t TypicalLength = std::size_t{1} << 20;

// The word that carries a statement on after its body: "else" after the
// body of an "if", "while" after that of a "do".
enum class GoesOn : std::uint8_t { No, Else, While };

// A statement that is still being read: a "{ ... }" block, or the one
// statement a header ("if (...)", "B.signals(S)", "else") takes without
// braces. A binding holds for the statement of its frame.
struct Frame {
    std::int32_t Binding = None;
    bool Block = false;
    GoesOn With = GoesOn::No;
    bool operator==(const Frame&) const = default;
};

// The frames still open, innermost last. Nesting as deep as the text is
// long ("{{{{...", "if(a) if(a) ...") holds the same frame over and over:
// a run of equal frames without a binding is kept once, with its count, so
// what a text holds stays a small part of its length.
class FrameStack {
public:
    bool Empty() const { return runs_.empty(); }
    const Frame& Back() const { return runs_.back().Held; }

    void Push(const Frame& frame)
    {
        if (!runs_.empty() && frame.Binding == None && runs_.back().Held == frame &&
            runs_.back().Count < UINT32_MAX) {
            ++runs_.back().Count;
            return;
        }
        runs_.push_back({frame, 1});
    }

    Frame Pop()
    {
        const Frame frame = runs_.back().Held;
        if (--runs_.back().Count == 0)
            runs_.pop_back();
        return frame;
    }

private:
    struct Run {
        Frame Held;
        std::uint32_t Count;
    };
    std::vector<Run> runs_;
};

constexpr std::string_view Spelling(GoesOn with)
{
    return with == GoesOn::Else ? "else" : with == GoesOn::While ? "while" : "";
}

// "board" of "board(B) [UL_BOARD]", for each root.
constexpr std::array<std::string_view, RootItems.size()> RootWords = [] {
    std::array<std::string_view, RootItems.size()> words;
    for (std::size_t i = 0; i < RootItems.size(); ++i)
        words[i] = CutAt(RootItems[i], "(");
    return words;
}();

// The statements that bind their variable to the object the program runs
// in: "sheet(SH)" in a sheet's editor window, and so on. Unlike a root they
// have no single place in the outline.
struct ContextStatement {
    std::string_view Word;
    std::string_view Type;
};
constexpr std::array<ContextStatement, 4> ContextStatements{{
    {"sheet", "UL_SHEET"},
    {"package", "UL_PACKAGE"},
    {"symbol", "UL_SYMBOL"},
    {"deviceset", "UL_DEVICESET"},
}};

// A quick test that lets most names skip the keyword comparisons: every
// keyword, root and context statement the reading knows starts with a
// lower-case letter and is two to nine letters long.
constexpr bool MayBeKeyword(std::string_view word)
{
    return word.size() >= 2 && word.size() <= 9 && word[0] >= 'a' && word[0] <= 'z' &&
           std::string_view("bdefilpsw").find(word[0]) != std::string_view::npos;
}

static_assert(std::all_of(RootWords.begin(), RootWords.end(), MayBeKeyword));
static_assert(std::all_of(ContextStatements.begin(), ContextStatements.end(),
                          [](const ContextStatement& statement) { return MayBeKeyword(statement.Word); }));

// A declared name holds to the end of the frame it was declared in: the
// frame's depth, counted from 1 for the outermost, 0 for the text itself.
struct Declaration {
    std::int32_t Binding = None;
    std::size_t Depth = 0;
};

// "a[" of an array "a": the ']' at Level ends the element, of Node.
struct OpenIndex {
    std::int32_t Node = None;
    std::size_t Level = 0;
};

// Texts are cut to MaxReadLength, so every offset fits.
std::uint32_t Offset(std::size_t at)
{
    return static_cast<std::uint32_t>(at);
}

bool IsMark(const Token& token, char mark)
{
    return token.Kind == Piece::Mark && token.Mark == mark;
}

class Reader {
public:
    Reader(std::string_view text, VersionFilter filter, Reading& out)
        : text_(text.substr(0, MaxReadLength)), filter_(filter), scanner_(text_, &out.Quiet), out_(out),
          nodes_(out.Nodes, filter), laterRelease_(LaterRelease(text_))
    {
        // Guesses from typical programs, so the lists seldom grow by copying;
        // a text far longer than any program is no typical one, and its
        // lists grow only as far as they are filled.
        const std::size_t typical = std::min<std::size_t>(text_.size(), TypicalLength);
        out_.Mentions.reserve(typical / 10);
        out_.Bindings.reserve(typical / 64);
        out_.Quiet.reserve(typical / 48);
    }

    void Run()
    {
        for (Token token = scanner_.Next(); token.Kind != Piece::End; token = scanner_.Next()) {
            if (bodyNext_) {
                bodyNext_ = false;
                Push(IsMark(token, '{'), token.Begin);
                if (IsMark(token, '{')) {
                    Forget(token);
                    continue;
                }
            }
            Take(token);
        }
        while (!frames_.Empty())
            Pop(text_.size(), false);
        EndDeclarations(0, text_.size(), false);
        if (bodyNext_ && body_.Binding != None)
            out_.Bindings[static_cast<std::size_t>(body_.Binding)].Scope = {Offset(text_.size()),
                                                                            Offset(text_.size())};
    }

private:
    std::string_view Spelled(const Token& token) const
    {
        return text_.substr(token.Begin, token.End - token.Begin);
    }

    // The token has been dealt with and ends any expression.
    void Forget(const Token& token)
    {
        chainLive_ = false;
        Remember(token);
    }

    void Remember(const Token& token)
    {
        previousMark_ = token.Kind == Piece::Mark ? token.Mark : '\0';
        previousBegin_ = token.Begin;
        previousEnd_ = token.End;
    }

    void Take(const Token& token)
    {
        const std::int32_t indexFor = indexFor_;
        indexFor_ = None;
        // Only a "," keeps a declaration going, and only to the name after it.
        declaring_ = nextDeclared_;
        nextDeclared_ = None;
        if (token.Kind == Piece::Word) {
            if (declaring_ == None || !DeclareNext(token))
                Word(token);
        } else if (token.Kind != Piece::Mark) {
            chainLive_ = false;
        } else {
            switch (token.Mark) {
            case '.':
                afterDot_ = chainLive_;
                break;
            case '(':
                ++parens_;
                chainLive_ = false;
                break;
            case ')':
                if (parens_ > 0)
                    --parens_;
                if (parens_ < initParens_)
                    initialized_ = None;
                if (headerOpen_ && parens_ == 0) {
                    headerOpen_ = false;
                    ExpectBody(None, headerIsIf_ ? GoesOn::Else : GoesOn::No);
                }
                // "f(x).y" is no member of anything the reading knows.
                chainLive_ = true;
                chainNode_ = None;
                break;
            case ',':
                chainLive_ = false;
                if (parens_ == 0)
                    nextDeclared_ = declaring_;
                // "UL_HOLE H = f(a, b), I;": only a comma at the value's own
                // level ends it.
                if (initialized_ != None && parens_ == initParens_ && brackets_ == initBrackets_) {
                    nextDeclared_ = initialized_;
                    initialized_ = None;
                }
                break;
            case '[':
                chainLive_ = false;
                ++brackets_;
                if (indexFor != None && indexes_.size() < DeepestIndex)
                    indexes_.push_back({indexFor, brackets_});
                break;
            case ']':
                chainLive_ = false;
                if (!indexes_.empty() && indexes_.back().Level == brackets_) {
                    // "a[i]" is an element: its members follow.
                    chainLive_ = true;
                    chainNode_ = indexes_.back().Node;
                    indexes_.pop_back();
                }
                if (brackets_ > 0)
                    --brackets_;
                break;
            case ';':
                chainLive_ = false;
                initialized_ = None;
                // A function declared without a body binds its parameters nowhere.
                parameters_.clear();
                ForgetIndexes();
                // Inside "for (...;...;...)" a semicolon ends no statement.
                if (headerOpen_ && parens_ > 0)
                    break;
                headerOpen_ = false;
                parens_ = 0;
                EndStatement(token.End);
                break;
            case '{': {
                initialized_ = None;
                parens_ = 0;
                headerOpen_ = false;
                chainLive_ = false;
                ForgetIndexes();
                const bool body = previousMark_ == ')';
                Push(true, token.Begin);
                if (body)
                    BindParameters(token);
                parameters_.clear();
                break;
            }
            case '}':
                initialized_ = None;
                parens_ = 0;
                headerOpen_ = false;
                chainLive_ = false;
                ForgetIndexes();
                parameters_.clear();
                CloseBlock(token);
                break;
            default:
                chainLive_ = false;
                break;
            }
        }
        Remember(token);
    }

    void Word(const Token& token)
    {
        const std::string_view word = Spelled(token);
        // "S." at a line's end is most often a member still being typed above
        // a line already there: the next line's first name is not its member.
        if (previousMark_ == '.' && Contains(text_.substr(previousEnd_, token.Begin - previousEnd_), "\n"))
            previousMark_ = '\0';
        if (previousMark_ == '.') {
            if (afterDot_ && chainNode_ != None) {
                Member(token, word);
            } else {
                chainNode_ = None;
                chainLive_ = true;
            }
            return;
        }
        chainBegin_ = token.Begin;
        chainLive_ = true;
        chainNode_ = None;
        if (MayBeKeyword(word))
            Keyword(token, word);
        else
            Name(token, word);
    }

    void Keyword(const Token& token, std::string_view word)
    {
        if (word == "if" || word == "for" || word == "while" || word == "switch") {
            chainLive_ = false;
            headerOpen_ = true;
            headerIsIf_ = word == "if";
            parens_ = 0;
            return;
        }
        if (word == "else" || word == "do") {
            chainLive_ = false;
            ExpectBody(None, word == "do" ? GoesOn::While : GoesOn::No);
            return;
        }
        for (std::size_t i = 0; i < RootItems.size(); ++i) {
            if (word == RootWords[i] && RootStatement(token, nodes_.Child(None, RootItems[i])))
                return;
        }
        for (const ContextStatement& statement : ContextStatements) {
            if (word == statement.Word && RootStatement(token, nodes_.Declared(statement.Type)))
                return;
        }
        Name(token, word);
    }

    // A name that may be a bound variable, or a type that declares one.
    void Name(const Token& token, std::string_view word)
    {
        if (word.size() > 3 && word.starts_with("UL_") && Declare(token, word))
            return;
        if (const std::int32_t binding = Bound(word); binding != None) {
            out_.Mentions.push_back({SpanOf(token), binding, Mentioned::Variable});
            const Binding& bound = out_.Bindings[static_cast<std::size_t>(binding)];
            // An array has no members, its elements have.
            if (bound.Array)
                indexFor_ = bound.Node;
            else
                chainNode_ = bound.Node;
        }
    }

    // What follows a declared name: "[]" for an array, then what ends it.
    struct Declarator {
        bool Array = false;
        Token End;   // the name, or the "]" after it
        Token After; // ",", ")", ";" or "="
    };

    // The declarator of name, from ahead just after it, if it is one.
    static std::optional<Declarator> DeclaratorAhead(Scanner& ahead, const Token& name, bool parameter)
    {
        Declarator declarator{false, name, ahead.Next()};
        if (IsMark(declarator.After, '[')) {
            const Token close = ahead.Next();
            if (!IsMark(close, ']'))
                return std::nullopt;
            declarator.Array = true;
            declarator.End = close;
            declarator.After = ahead.Next();
        }
        const Token& after = declarator.After;
        if (parameter ? !IsMark(after, ',') && !IsMark(after, ')')
                      : !IsMark(after, ';') && !IsMark(after, '=') && !IsMark(after, ','))
            return std::nullopt;
        return declarator;
    }

    // "UL_HOLE H" as a parameter, "UL_HOLE H;", "UL_HOLE H = ...;",
    // "UL_HOLE H[];" and "UL_HOLE H, I;" as variables: binds H to the
    // type's typed node, a parameter for its function's body, a variable
    // from here to the end of the block it is declared in.
    bool Declare(const Token& type, std::string_view word)
    {
        Scanner ahead = scanner_.Lookahead();
        const Token name = ahead.Next();
        if (name.Kind != Piece::Word)
            return false;
        const bool parameter = parens_ > 0 && !headerOpen_;
        const std::optional<Declarator> declarator = DeclaratorAhead(ahead, name, parameter);
        if (!declarator)
            return false;
        const std::int32_t node = nodes_.Declared(word);
        if (node == None)
            return false;
        // Takes the name; what follows it is read as usual.
        scanner_.Next();
        DeclareName(type.Begin, node, name, *declarator, parameter);
        return true;
    }

    // The next name of "UL_HOLE H, I;", after the ",": whether it is one.
    bool DeclareNext(const Token& name)
    {
        Scanner ahead = scanner_.Lookahead();
        const std::optional<Declarator> declarator = DeclaratorAhead(ahead, name, false);
        if (!declarator)
            return false;
        DeclareName(declaringFrom_, declaring_, name, *declarator, false);
        return true;
    }

    void DeclareName(std::uint32_t typeBegin, std::int32_t node, const Token& name, const Declarator& declarator,
                     bool parameter)
    {
        chainLive_ = false;
        if (declarator.Array) {
            // "[]": nothing in it to read.
            scanner_.Next();
            scanner_.Next();
        }
        if (!parameter && IsMark(declarator.After, ',')) {
            nextDeclared_ = node;
            declaringFrom_ = typeBegin;
        }
        if (!parameter && IsMark(declarator.After, '=')) {
            initialized_ = node;
            initParens_ = parens_;
            initBrackets_ = brackets_;
            declaringFrom_ = typeBegin;
        }
        const std::int32_t index =
            AddBinding(node, {typeBegin, declarator.End.End}, name, name.End, Bound::Declared);
        out_.Bindings.back().Array = declarator.Array;
        if (parameter) {
            // Holds nowhere until its function's body comes.
            out_.Bindings.back().Closed = true;
            parameters_.push_back(index);
        } else {
            Activate(index);
        }
    }

    void BindParameters(const Token& brace)
    {
        for (std::int32_t parameter : parameters_) {
            Binding& binding = out_.Bindings[static_cast<std::size_t>(parameter)];
            binding.Scope = {brace.Begin, brace.Begin};
            binding.Closed = false;
            Activate(parameter);
        }
    }

    void Activate(std::int32_t declared)
    {
        Enter(declared);
        declarations_.push_back({declared, depth_});
    }

    // A binding starts to hold: its name now means it, until it ends.
    void Enter(std::int32_t binding)
    {
        const Binding& entered = out_.Bindings[static_cast<std::size_t>(binding)];
        hidden_[static_cast<std::size_t>(binding)] = innermost_.Set(binding);
        active_.push_back(binding);
        if (entered.How == Bound::Loop)
            loops_.push_back(binding);
    }

    // The binding entered last ends: the one its name hid means it again.
    void Leave()
    {
        const std::int32_t binding = active_.back();
        active_.pop_back();
        const Binding& left = out_.Bindings[static_cast<std::size_t>(binding)];
        if (left.How == Bound::Loop)
            loops_.pop_back();
        const std::int32_t hidden = hidden_[static_cast<std::size_t>(binding)];
        if (hidden == None)
            innermost_.Erase(binding);
        else
            innermost_.Set(hidden);
    }

    // The declarations of frames deeper than depth end at end.
    void EndDeclarations(std::size_t depth, std::size_t end, bool closed)
    {
        while (!declarations_.empty() && declarations_.back().Depth > depth) {
            Binding& binding = out_.Bindings[static_cast<std::size_t>(declarations_.back().Binding)];
            binding.Scope.End = Offset(end);
            binding.Closed = closed;
            declarations_.pop_back();
            Leave();
        }
    }

    void ForgetIndexes()
    {
        indexes_.clear();
        brackets_ = 0;
    }

    // "board(B)", "sheet(SH)": binds B to the root, SH to a typed node, for
    // the statement that follows.
    bool RootStatement(const Token& keyword, std::int32_t node)
    {
        Token variable;
        if (!HeaderAhead(variable))
            return false;
        out_.Mentions.push_back({SpanOf(keyword), static_cast<std::int32_t>(out_.Bindings.size()), Mentioned::Root});
        Bind(node, keyword, variable);
        return true;
    }

    void Member(const Token& token, std::string_view word)
    {
        const std::int32_t parent = chainNode_;
        chainNode_ = None;
        if (!NodeAt(parent).HasMembers)
            return; // a plain value has no members
        const std::vector<ulp::Member>& members = nodes_.MembersOf(parent);
        const char next = NextChar(token.End);
        const ulp::Member* member = FindMember(members, word, next == '[');
        std::int32_t node = None;
        if (member) {
            if (member->Indexed != (next == '[') && OtherVersionsForm(token, parent, word, next == '['))
                return;
            node = nodes_.MemberChild(parent, members, member);
        } else if ((member = OtherVersionsMember(parent, word))) {
            // Told once, here: below it the reading goes on with the node
            // as that version has it.
            Report(token, Severity::Warning,
                   OnlyInVersion(TypeOf(Text(parent)), word, Contains(member->Text, E4OnlyMarker)));
            node = nodes_.OtherVersionsChild(parent, member->Text);
        } else {
            Unknown(token, word, parent, members);
            return;
        }
        out_.Mentions.push_back({SpanOf(token), node, Mentioned::Member});
        Token variable;
        if (member->Loop) {
            if (HeaderAhead(variable)) {
                Bind(node, {Piece::Word, 0, chainBegin_, token.End}, variable);
                chainLive_ = false;
            } else if (next != '(') {
                LoopAsValue(token, *member);
            }
            return;
        }
        if (next == '(') {
            Report(token, Severity::Error, NoLoopMember(word, IsTypeNode(member->Text)));
            if (HeaderAhead(variable))
                ExpectBody(None, GoesOn::No);
            return;
        }
        chainNode_ = node;
    }

    // Under a version setting, a member written in the form (with an index
    // or without) that only the other version has: "diameter[LAYER_TOP]"
    // where Eagle 3 has a plain "diameter". It reaches that form's node, so
    // that hover shows the form written. A form no version has is no
    // concern here: real programs index members the reference lists plain.
    bool OtherVersionsForm(const Token& token, std::int32_t parent, std::string_view word, bool indexed)
    {
        if (!filter_.Eagle3Only && !filter_.Eagle4Only)
            return false;
        const std::string_view parentText = Text(parent);
        for (const ChildLine& line : ChildLines(parentText, VersionFilter{false, false})) {
            if (CodeWord(line.Text) != word || LineVisible(line.Text, filter_))
                continue;
            const bool lineIndexed = CodeWord(line.Text).size() < CutAt(MemberName(line.Text), "()").size();
            if (lineIndexed != indexed)
                continue;
            out_.Mentions.push_back({SpanOf(token), nodes_.Child(parent, line.Text), Mentioned::Member});
            Report(token, Severity::Warning,
                   OnlyInVersionsForm(TypeOf(parentText), word, indexed, Contains(line.Text, E4OnlyMarker)));
            return true;
        }
        return false;
    }

    void LoopAsValue(const Token& token, const ulp::Member& member)
    {
        if (Flooded())
            return;
        Variables variables;
        for (std::int32_t binding : active_)
            variables.Reserve(out_.Bindings[static_cast<std::size_t>(binding)].Name);
        const std::string_view expression = text_.substr(chainBegin_, previousBegin_ - chainBegin_);
        Report(token, Severity::Error, LoopMember(member.Word, expression, variables.Bind(TypeName(member.Text))),
               true);
    }

    // Under a version setting, the member of parent by that word that
    // only the other version has.
    const ulp::Member* OtherVersionsMember(std::int32_t parent, std::string_view word)
    {
        if ((!filter_.Eagle3Only && !filter_.Eagle4Only) || NodeAt(parent).OtherVersion)
            return nullptr;
        for (const ulp::Member& member : nodes_.AllMembersOf(parent)) {
            if (member.Word == word && !LineVisible(member.Text, filter_))
                return &member;
        }
        return nullptr;
    }

    void Unknown(const Token& token, std::string_view word, std::int32_t parent,
                 const std::vector<ulp::Member>& members)
    {
        // Below a member of the other version, whose warning was told.
        if (Flooded() || NodeAt(parent).OtherVersion)
            return;
        std::string message = NoSuchMember(TypeOf(Text(parent)), word, NearNames(members, word), laterRelease_);
        const bool begins = std::any_of(members.begin(), members.end(), [&](const ulp::Member& member) {
            return member.Word.starts_with(word);
        });
        // A later release may well have it.
        Report(token, laterRelease_.empty() ? Severity::Error : Severity::Warning, std::move(message), begins);
    }

    // A text that is no program at all would otherwise cost a message,
    // with near names looked for, at nearly every dot.
    bool Flooded() const { return out_.Problems.size() >= MostProblems; }

    void Report(const Token& token, Severity level, std::string message, bool unfinished = false)
    {
        if (Flooded())
            return;
        out_.Problems.push_back({{token.Begin, token.End}, level, std::move(message), unfinished});
    }

    static Stretch SpanOf(const Token& token)
    {
        return {static_cast<std::uint32_t>(token.Begin), static_cast<std::uint32_t>(token.End)};
    }

    // The first character after blanks from offset on, or none at the end.
    char NextChar(std::size_t offset) const
    {
        while (offset < text_.size() && (text_[offset] == ' ' || text_[offset] == '\t'))
            ++offset;
        return offset < text_.size() ? text_[offset] : '\0';
    }

    // "(S)" next: takes it and hands out S.
    bool HeaderAhead(Token& variable)
    {
        Scanner ahead = scanner_.Lookahead();
        if (!IsMark(ahead.Next(), '('))
            return false;
        variable = ahead.Next();
        if (variable.Kind != Piece::Word)
            return false;
        const Token close = ahead.Next();
        if (!IsMark(close, ')'))
            return false;
        // A comment inside the header must still be told: only then is it
        // scanned again.
        if (!scanner_.CatchUp(ahead)) {
            scanner_.Next();
            scanner_.Next();
            scanner_.Next();
        }
        Remember(close);
        return true;
    }

    void Bind(std::int32_t node, const Token& header, const Token& variable)
    {
        chainLive_ = false;
        ExpectBody(AddBinding(node, {header.Begin, previousEnd_}, variable, previousEnd_, Bound::Loop), GoesOn::No);
    }

    // A binding of variable to node, its scope still empty at scopeAt, and
    // the variable's own mention; its index.
    std::int32_t AddBinding(std::int32_t node, Stretch header, const Token& variable, std::uint32_t scopeAt,
                            Bound how)
    {
        const auto index = static_cast<std::int32_t>(out_.Bindings.size());
        Binding binding;
        binding.Name = Spelled(variable);
        binding.Node = node;
        binding.Outer = InnermostLoop();
        binding.Header = header;
        binding.Variable = SpanOf(variable);
        binding.Scope = {scopeAt, scopeAt};
        binding.How = how;
        out_.Bindings.push_back(binding);
        hidden_.push_back(None);
        out_.Mentions.push_back({SpanOf(variable), index, Mentioned::Variable});
        return index;
    }

    void ExpectBody(std::int32_t binding, GoesOn with)
    {
        bodyNext_ = true;
        body_ = {binding, false, with};
    }

    void Push(bool block, std::size_t begin)
    {
        Frame frame = body_;
        body_ = {};
        frame.Block = block;
        if (frame.Binding != None) {
            out_.Bindings[static_cast<std::size_t>(frame.Binding)].Scope.Begin = Offset(begin);
            Enter(frame.Binding);
        }
        frames_.Push(frame);
        ++depth_;
    }

    Frame Pop(std::size_t end, bool closed)
    {
        EndDeclarations(--depth_, end, closed);
        const Frame frame = frames_.Pop();
        if (frame.Binding != None) {
            Leave();
            Binding& binding = out_.Bindings[static_cast<std::size_t>(frame.Binding)];
            binding.Scope.End = Offset(end);
            binding.Closed = closed;
        }
        return frame;
    }

    // Whether the statement of the body just ended goes on. The token after
    // it is the same for every body that ends here, and what lies before it
    // (blanks, comments) may be long: it is looked at once, into next.
    bool GoesOnAfter(const Frame& body, std::optional<Token>& next) const
    {
        if (body.With == GoesOn::No)
            return false;
        if (!next)
            next = scanner_.Peek();
        return next->Kind == Piece::Word && Spelled(*next) == Spelling(body.With);
    }

    // One statement has ended: so have the bodies waiting for just one.
    void EndStatement(std::size_t end, std::optional<Token> next = std::nullopt)
    {
        while (!frames_.Empty() && !frames_.Back().Block) {
            if (GoesOnAfter(Pop(end, true), next))
                return;
        }
    }

    void CloseBlock(const Token& brace)
    {
        // Bodies still open inside the block end with it.
        while (!frames_.Empty() && !frames_.Back().Block)
            Pop(brace.Begin, true);
        if (frames_.Empty())
            return; // a brace that closes nothing
        std::optional<Token> next;
        if (GoesOnAfter(Pop(brace.End, true), next))
            return;
        EndStatement(brace.End, next);
    }

    std::int32_t Bound(std::string_view name) const
    {
        return innermost_.Find(name);
    }

    std::int32_t InnermostLoop() const { return loops_.empty() ? None : loops_.back(); }

    Node& NodeAt(std::int32_t node) { return nodes_.At(node); }
    const Node& NodeAt(std::int32_t node) const { return nodes_.At(node); }
    std::string_view Text(std::int32_t node) const { return nodes_.Text(node); }

    std::string_view text_;
    VersionFilter filter_;
    Scanner scanner_;
    Reading& out_;
    ReachedNodes nodes_;
    // "6.05" of "#require 6.0500", for a release after those the
    // reference holds; else empty.
    std::string laterRelease_;
    FrameStack frames_;
    // The bindings of the frames and the declarations holding, outermost first.
    std::vector<std::int32_t> active_;
    // Of those, the loops; and by name the innermost one, so that a name
    // costs the same however many hold.
    std::vector<std::int32_t> loops_;
    BoundNames innermost_{out_.Bindings};
    // For each binding, the one of its name it hides while it holds.
    std::vector<std::int32_t> hidden_;
    std::size_t depth_ = 0; // frames open
    std::vector<Declaration> declarations_;
    // Parameters read, waiting for their function's body.
    std::vector<std::int32_t> parameters_;
    // An array's name was the token before: a "[" next opens an element.
    std::int32_t indexFor_ = None;
    std::vector<OpenIndex> indexes_;
    std::size_t brackets_ = 0;
    // "UL_HOLE H, I": the node of the names declared, and where the type
    // was written, for the name after the ",".
    std::int32_t declaring_ = None;
    std::int32_t nextDeclared_ = None;
    std::uint32_t declaringFrom_ = 0;
    // "UL_HOLE H = ...": the node of the names declared while H's value is
    // read, and the depth of parentheses and brackets it is read at.
    std::int32_t initialized_ = None;
    std::size_t initParens_ = 0;
    std::size_t initBrackets_ = 0;
    // Of the token before: field by field, since copying a whole token
    // just built stalls the processor.
    char previousMark_ = 0;
    std::uint32_t previousBegin_ = 0;
    std::uint32_t previousEnd_ = 0;

    std::size_t parens_ = 0;
    // "if (", "for (", "while (", "switch (" waiting for their ")".
    bool headerOpen_ = false;
    bool headerIsIf_ = false;
    // The next token begins the body of a header.
    bool bodyNext_ = false;
    Frame body_;

    // The expression being read: where it began, and the node it has reached
    // so far (None for one the reading does not know).
    bool chainLive_ = false;
    bool afterDot_ = false;
    std::uint32_t chainBegin_ = 0;
    std::int32_t chainNode_ = None;
};

} // namespace

Reading ReadProgram(std::string_view text, VersionFilter filter)
{
    Reading reading;
    Reader(text, filter, reading).Run();
    return reading;
}

void ReadProgram(std::string_view text, VersionFilter filter, Reading& into)
{
    into.Nodes.clear();
    into.Bindings.clear();
    into.Mentions.clear();
    into.Quiet.clear();
    into.Problems.clear();
    Reader(text, filter, into).Run();
}

} // namespace tervain::ulp
