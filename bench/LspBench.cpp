// The language server on a 20,000-line program, as an editor drives it
// (message bodies in, messages out, no pipe): one keystroke, a dot typed at
// the end followed by the completion it triggers, against a plain scan of
// the same text that only skips comments and strings and counts braces.
// Then the memory the server holds for the open program beside the text.
// Two programs: loops under board(B), and functions taking objects as
// parameters, declaring objects and arrays, as real programs are split.

#include "Server.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tervain;
using lsp::Json;

constexpr std::size_t Lines = 20000;

// Loops three deep, comments of both kinds, strings with escapes: ten lines
// a block; the program ends inside a loop, where the dot is typed.
std::string Program()
{
    const std::string block =
        "board(B) {\n"
        "  // every via's drill, signal by signal\n"
        "  B.signals(S) {\n"
        "    S.vias(V) {\n"
        "      printf(\"%s: %f mm \\\"x\\\"\\n\", S.name, u2mm(V.drill)); /* { */\n"
        "    }\n"
        "    S.wires(W) { if (W.width > 10) printf(\"%d\\n\", W.layer); }\n"
        "  }\n"
        "  B.grid.unit;\n"
        "}\n";
    std::string text;
    while (text.size() / block.size() * 10 < Lines - 3)
        text += block;
    return text + "board(B) {\n  B.signals(S) {\n    S";
}

// Functions with object parameters, a declared array and its elements,
// loops over parameters: ten lines a block, about as long as the other
// program's; the program ends inside a function, where the dot is typed
// after a parameter.
std::string FunctionsProgram()
{
    const std::string block =
        "void hole(UL_HOLE H, UL_LAYER L) {\n"
        "  // its drill, in mm\n"
        "  UL_ELEMENT E = parts[0];\n"
        "  printf(\"%f \\\"\\n\", u2mm(H.drill));\n"
        "  if (parts[1].angle > 9) x = E.name;\n"
        "}\n"
        "int outline(UL_PACKAGE P) {\n"
        "  P.wires(W) { n += W.layer; }\n"
        "  P.holes(H) return H.x; /* { */\n"
        "}\n";
    std::string text = "UL_ELEMENT parts[];\nint n;\nreal x;\n";
    while (text.size() / block.size() * 10 < Lines - 6)
        text += block;
    return text + "void last(UL_SIGNAL S, UL_VIA V)\n{\n  S";
}

// The baseline: what any reading of the text must at least do.
long PlainScan(const std::string& text)
{
    long depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            ++i;
        } else if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; ++i) {
                if (text[i] == '\\')
                    ++i;
            }
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        }
    }
    return depth;
}

std::string Body(const Json& message)
{
    return message.dump();
}

const std::string Uri = "file:///bench.ulp";

Json Edit(std::size_t line, std::size_t from, std::size_t to, const std::string& text, int version)
{
    return {{"jsonrpc", "2.0"},
            {"method", "textDocument/didChange"},
            {"params",
             {{"textDocument", {{"uri", Uri}, {"version", version}}},
              {"contentChanges",
               {{{"range", {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", line}, {"character", to}}}}},
                 {"text", text}}}}}}};
}

double Millis(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace

int Measure(const char* name, const std::string& text, int runs)
{
    const std::size_t lastLine = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::size_t lastColumn = text.size() - text.rfind('\n') - 1;

    std::size_t items = 0;
    std::size_t written = 0;
    const std::size_t heapBefore = HeapInUse();
    lsp::Server server({}, [&items, &written](const Json& message) {
        written += lsp::Serialized(message).size();
        if (message.contains("result") && message["result"].contains("items"))
            items = message["result"]["items"].size();
    });
    server.Receive(Body({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", Json::object()}}}}));
    server.Receive(Body({{"jsonrpc", "2.0"},
                         {"method", "textDocument/didOpen"},
                         {"params", {{"textDocument", {{"uri", Uri}, {"languageId", "ulp"}, {"version", 1}, {"text", text}}}}}}));
    const std::size_t held = HeapInUse() - heapBefore;

    const Json position = {{"line", lastLine}, {"character", lastColumn + 1}};
    const std::string complete = Body({{"jsonrpc", "2.0"},
                                       {"id", 2},
                                       {"method", "textDocument/completion"},
                                       {"params", {{"textDocument", {{"uri", Uri}}}, {"position", position}}}});
    std::vector<double> keystrokes, scans, changes, reads;
    long depth = 0;
    int version = 1;
    for (int run = 0; run < runs; ++run) {
        const auto readStart = std::chrono::steady_clock::now();
        const ulp::Program reading(text, VersionFilter{false, false});
        reads.push_back(Millis(std::chrono::steady_clock::now() - readStart));

        const auto scanStart = std::chrono::steady_clock::now();
        depth += PlainScan(text);
        scans.push_back(Millis(std::chrono::steady_clock::now() - scanStart));

        const std::string dot = Body(Edit(lastLine, lastColumn, lastColumn, ".", ++version));
        items = 0;
        const auto start = std::chrono::steady_clock::now();
        server.Receive(dot);
        const auto changed = std::chrono::steady_clock::now();
        server.Receive(complete);
        keystrokes.push_back(Millis(std::chrono::steady_clock::now() - start));
        changes.push_back(Millis(changed - start));
        if (items == 0) {
            std::fprintf(stderr, "the completion offered nothing\n");
            return 1;
        }
        // Takes the dot away again, untimed, so every run types the same.
        server.Receive(Body(Edit(lastLine, lastColumn, lastColumn + 1, "", ++version)));
    }

    std::printf("language server, %s, %zu lines (%.1f KiB), median of %d runs (brace depth %ld, %zu items offered):\n",
                name, lastLine + 1, static_cast<double>(text.size()) / 1024, runs, depth / runs, items);
    const double keystroke = Median(keystrokes);
    const double scan = Median(scans);
    std::printf("  a dot typed, then completion %8.3f ms   plain scan %8.3f ms   ratio %.2f   (goal: under 5 ms, ratio at most 3)\n",
                keystroke, scan, keystroke / scan);
    std::printf("  (%zu bytes of messages written in all)\n", written);
    std::printf("  of which the change (the edit, the program read again and checked) %8.3f ms\n", Median(changes));
    std::printf("  the program's reading alone (ulp::Program) %8.3f ms\n", Median(reads));
    std::printf("  memory held for the open program %8.1f KiB   the text itself %8.1f KiB   ratio %.2f\n",
                static_cast<double>(held) / 1024, static_cast<double>(text.size()) / 1024,
                static_cast<double>(held) / static_cast<double>(text.size()));
    return 0;
}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 51;
    if (const int failed = Measure("loops under board(B)", Program(), runs))
        return failed;
    return Measure("functions with object parameters", FunctionsProgram(), runs);
}
