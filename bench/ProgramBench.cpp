// The reading of program text against a plain scan of the same text that
// only skips comments and strings and counts braces: a 20,000-line program
// read whole, and a keystroke in it (one character typed, the text read
// again, completion after a dot at its end). Also the memory a reading holds
// beside the text's own size.

#include "Program.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace tervain;

constexpr VersionFilter BothVersions{false, false};

// Twenty lines of a program as people write them, again and again, in one
// board statement; ends inside a loop, right after a dot.
std::string LongProgram(std::size_t lines)
{
    constexpr std::string_view block =
        "  // signals with their vias and wires\n"
        "  B.signals(S) {\n"
        "    printf(\"%s has /* no comment */ %d\\n\", S.name, count);\n"
        "    S.vias(V) {\n"
        "      if (V.drill > limit)\n"
        "        printf(\"via %f %f\\n\", u2mm(V.x), u2mm(V.y));\n"
        "      else\n"
        "        small++;\n"
        "    }\n"
        "    S.wires(W) W.pieces(P) total += P.width;\n"
        "  }\n"
        "  /* elements and their pads */\n"
        "  B.elements(E) {\n"
        "    string name = E.name;\n"
        "    E.package.contacts(C)\n"
        "      if (C.pad) printf(\"'%s' %d\\n\", C.name, C.pad.drill);\n"
        "    E.texts(T) { sum += T.size; }\n"
        "  }\n"
        "  B.grid.unit;\n"
        "\n";
    std::string text = "#usage \"A long program\"\nint count, limit, small, total, sum;\nboard(B) {\n";
    for (std::size_t line = 3; line + 20 <= lines; line += 20)
        text += block;
    text += "  B.signals(S) { S.";
    return text;
}

const std::string& Text()
{
    static const std::string text = LongProgram(20000);
    return text;
}

// The baseline: skips comments and literals, counts braces, nothing more.
long PlainScan(std::string_view text)
{
    long depth = 0;
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size; ++at) {
        const char c = text[at];
        const char next = at + 1 < size ? text[at + 1] : '\0';
        if (c == '/' && next == '/') {
            at = text.find('\n', at);
            if (at == std::string_view::npos)
                break;
        } else if (c == '/' && next == '*') {
            at = text.find("*/", at + 2);
            if (at == std::string_view::npos)
                break;
            ++at;
        } else if (c == '"' || c == '\'') {
            for (++at; at < size && text[at] != c && text[at] != '\n'; ++at) {
                if (text[at] == '\\')
                    ++at;
            }
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        }
    }
    return depth;
}

void PlainScanOfTheText(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainScan(text));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(PlainScanOfTheText)->Unit(benchmark::kMillisecond);

void ReadingOfTheText(benchmark::State& state)
{
    const std::string& text = Text();
    for (auto _ : state) {
        ulp::Program program(text, BothVersions);
        benchmark::DoNotOptimize(program.Diagnostics().size());
    }
}
BENCHMARK(ReadingOfTheText)->Unit(benchmark::kMillisecond);

// What the server does for a keystroke, less its protocol: the text with the
// character typed, read again into the reading it had, and completion at
// the end.
void KeystrokeThenCompletion(benchmark::State& state)
{
    std::string text = Text();
    ulp::Program program(text, BothVersions);
    std::size_t items = 0;
    for (auto _ : state) {
        text.insert(text.size() / 2, 1, ' ');
        program.ReadAgain(text);
        items = program.CompleteAt(program.Text().size()).size();
        benchmark::DoNotOptimize(items);
        text.erase(text.size() / 2, 1);
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(KeystrokeThenCompletion)->Unit(benchmark::kMillisecond);

// The keystroke's baseline: the same text copy and edit, then the plain scan.
void KeystrokeThenPlainScan(benchmark::State& state)
{
    std::string text = Text();
    for (auto _ : state) {
        text.insert(text.size() / 2, 1, ' ');
        const std::string copy = text;
        benchmark::DoNotOptimize(PlainScan(copy));
        text.erase(text.size() / 2, 1);
    }
}
BENCHMARK(KeystrokeThenPlainScan)->Unit(benchmark::kMillisecond);

// Ratios of processor time: the reading runs on one thread, and other
// programs busy on the machine stretch its wall time, not its own.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nagainst the baselines measured in this run:\n");
        Ratio("reading a 20,000-line program", "ReadingOfTheText", "PlainScanOfTheText");
        Ratio("keystroke, then completion", "KeystrokeThenCompletion", "KeystrokeThenPlainScan");
    }

private:
    void Ratio(const char* what, const std::string& measured, const std::string& baseline)
    {
        if (times_.count(measured) && times_.count(baseline))
            std::printf("  %-40s ratio %.2f\n", what, times_[measured] / times_[baseline]);
    }

    std::map<std::string, double> times_;
};

void ReportMemory()
{
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const std::size_t before = inUse();
    auto program = std::make_unique<ulp::Program>(Text(), BothVersions);
    const std::size_t held = inUse() - before;
    benchmark::DoNotOptimize(program);
    std::printf("\nmemory held by the reading of a 20,000-line program: %.1f KiB, its text %.1f KiB\n",
                static_cast<double>(held) / 1024.0, static_cast<double>(Text().size()) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ReportMemory();
    return 0;
}
