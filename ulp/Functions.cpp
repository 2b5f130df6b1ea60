/*
 * Finds function definitions in one pass over the tokens: two words, a parenthesised list and a
 * "{" right after it, outside all braces. A candidate is filled at its "(", gets its head's end at
 * the matching ")" and is recorded only at the "{". A Span.End of 0 marks a function still open,
 * until its closing brace or the end of the text sets it.
 */
#include "Functions.h"

#include "Scanner.h"

#include <array>
#include <cstddef>

namespace tervain::ulp {
namespace {

// Words that stand where a function's type and name would, but begin a
// statement instead: "else if (x) {", "return f(x)".
constexpr std::array<std::string_view, 8> StatementWords{"if", "else", "while", "for", "switch",
                                                         "return", "do", "case"};

bool IsStatementWord(std::string_view word)
{
    for (std::string_view statement : StatementWords) {
        if (word == statement)
            return true;
    }
    return false;
}

} // namespace

std::vector<Function> FindFunctions(std::string_view text)
{
    text = text.substr(0, MaxReadLength);
    std::vector<Function> functions;
    Scanner scanner(text);
    const auto spelled = [&](const Token& token) { return text.substr(token.Begin, token.End - token.Begin); };
    Token beforeLast; // the two tokens before the current one
    Token last;
    std::size_t braces = 0;
    std::size_t parens = 0;
    bool inHead = false; // between a candidate's "(" and its ")"
    bool headClosed = false;
    Function candidate;
    for (Token token = scanner.Next(); token.Kind != Piece::End; token = scanner.Next()) {
        const bool mark = token.Kind == Piece::Mark;
        // The token right after the head decides: anything but "{" drops the candidate and is then
        // handled as usual. The "{" is counted here, so the continue keeps it from being counted
        // again below.
        if (braces == 0 && !inHead && headClosed) {
            headClosed = false;
            if (mark && token.Mark == '{') {
                functions.push_back(candidate);
                braces = 1;
                beforeLast = last;
                last = token;
                continue;
            }
        }
        if (mark && token.Mark == '(' && braces == 0) {
            if (parens == 0 && !inHead && last.Kind == Piece::Word && beforeLast.Kind == Piece::Word &&
                !IsStatementWord(spelled(last)) && !IsStatementWord(spelled(beforeLast))) {
                inHead = true;
                // For "int count(UL_SIGNAL S)" at offset 0, Name is 4..9 and Head starts at 0, to
                // end at 22.
                candidate = {{last.Begin, last.End}, {beforeLast.Begin, 0}, {beforeLast.Begin, 0}};
            }
            ++parens;
        } else if (mark && token.Mark == ')' && braces == 0 && parens > 0) {
            if (--parens == 0 && inHead) {
                inHead = false;
                headClosed = true;
                candidate.Head.End = token.End;
            }
        } else if (mark && token.Mark == '{') {
            ++braces;
            // Forgets an unclosed "(", which would otherwise keep parens above zero and hide the
            // functions after it.
            parens = 0;
            inHead = false;
        } else if (mark && token.Mark == '}' && braces > 0) {
            // The test for 0 keeps a later outermost block from stretching a function already
            // closed.
            if (--braces == 0 && !functions.empty() && functions.back().Span.End == 0)
                functions.back().Span.End = token.End;
        } else if (mark && token.Mark == ';' && braces == 0) {
            parens = 0;
            inHead = false;
        }
        beforeLast = last;
        last = token;
    }
    if (!functions.empty() && functions.back().Span.End == 0)
        functions.back().Span.End = text.size();
    return functions;
}

} // namespace tervain::ulp
