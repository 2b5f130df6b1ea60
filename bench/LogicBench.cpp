// The outline logic alone: the whole outline built on the plain tree against
// putting the same texts into a vector, the item path of ever deeper nodes,
// which must grow linearly, finding members against the whole outline and
// against a plain scan of every text, and the memory the find indexes hold
// beside the whole outline on the plain tree.

#include "FindIndex.h"
#include "ItemPath.h"
#include "NaiveScan.h"
#include "Outline.h"
#include "PlainTree.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tervain;

using bench::OpenWholeOutline;
using bench::OutlineTexts;

void WholeOutlineOnPlainTree(benchmark::State& state)
{
    long nodes = 0;
    for (auto _ : state) {
        PlainTree tree;
        nodes = OpenWholeOutline(tree);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(WholeOutlineOnPlainTree)->Unit(benchmark::kMillisecond);

void SameTextsIntoVector(benchmark::State& state)
{
    const std::vector<std::string> source = OutlineTexts();
    for (auto _ : state) {
        std::vector<std::string> texts;
        for (const std::string& text : source)
            texts.push_back(text);
        benchmark::DoNotOptimize(texts.data());
    }
    state.counters["nodes"] = static_cast<double>(source.size());
}
BENCHMARK(SameTextsIntoVector)->Unit(benchmark::kMillisecond);

// A chain root -> wires -> pieces -> ... of the given depth.
struct DeepChain {
    PlainTree tree;
    PlainNode* leaf;
    explicit DeepChain(long depth)
    {
        leaf = tree.AddRoot("board(B) [UL_BOARD]");
        for (long i = 0; i < depth; ++i)
            leaf = leaf->AddChild(i % 2 ? "pieces [UL_WIRE] " : "wires() [UL_WIRE]");
        leaf = leaf->AddChild("x1 [int: u, start]");
    }
};

void ItemPathOfDeepNode(benchmark::State& state)
{
    DeepChain chain(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildItemPath(chain.leaf));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ItemPathOfDeepNode)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

// Baseline for the path: only walking up and reading every text.
void WalkUpDeepNode(benchmark::State& state)
{
    DeepChain chain(state.range(0));
    for (auto _ : state) {
        std::size_t length = 0;
        for (const TreeNode* node = chain.leaf; node; node = node->Parent())
            length += node->Text().size();
        benchmark::DoNotOptimize(length);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(WalkUpDeepNode)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

// Building one setting's find index, beside WholeOutlineOnPlainTree.
void FindIndexBuild(benchmark::State& state)
{
    std::size_t nodes = 0;
    for (auto _ : state) {
        const FindIndex index(VersionFilter{false, true});
        nodes = index.NodeCount();
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(FindIndexBuild)->Unit(benchmark::kMillisecond);

struct Query {
    std::string label;
    std::string text;
};

// One keystroke's query each: many results, about a hundred, a few, none;
// paths, and letters in order that find a hundred or nothing.
const std::vector<Query> Queries{
    {"\"x\"", "x"},
    {"\"drill\"", "drill"},
    {"\"magenta\"", "magenta"},
    {"\"\"", ""},
    {"\"qqq\"", "qqq"},
    {"10,000 times \"x\"", std::string(10000, 'x')},
    {"\"B.sig.vi.dr\"", "B.sig.vi.dr"},
    {"\"layers.color.mag\"", "layers.color.mag"},
    {"\"drll\"", "drll"},
    {"\"xxxxxxxx\"", "xxxxxxxx"}};
const int LastQuery = static_cast<int>(Queries.size()) - 1;

const FindIndex& BenchIndex()
{
    static const FindIndex index(VersionFilter{false, true});
    return index;
}

void FindQuery(benchmark::State& state)
{
    const FindIndex& index = BenchIndex();
    const Query& query = Queries[static_cast<std::size_t>(state.range(0))];
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<NodeNumber> results = index.Find(query.text);
        found = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.SetLabel(query.label);
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(FindQuery)->DenseRange(0, LastQuery)->Unit(benchmark::kMicrosecond);

// What the result list needs per keystroke: the query and the first lines.
void FindQueryAndFirstLines(benchmark::State& state)
{
    const FindIndex& index = BenchIndex();
    const Query& query = Queries[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        const std::vector<NodeNumber> results = index.Find(query.text);
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < std::min<std::size_t>(results.size(), 100); ++i)
            lines.push_back(index.ResultLine(results[i]));
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetLabel(query.label);
}
BENCHMARK(FindQueryAndFirstLines)->DenseRange(0, LastQuery)->Unit(benchmark::kMicrosecond);

// Baseline: every text of the whole outline lower-cased and searched.
void NaiveScan(benchmark::State& state)
{
    const std::vector<std::string> texts = OutlineTexts();
    const Query& query = Queries[static_cast<std::size_t>(state.range(0))];
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<const std::string*> hits = bench::NaiveScan(texts, query.text);
        found = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetLabel(query.label);
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(NaiveScan)->DenseRange(0, LastQuery)->Unit(benchmark::kMicrosecond);

// Prints each measurement beside its baseline once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nagainst the baselines measured in this run:\n");
        Ratio("whole outline on the plain tree", "WholeOutlineOnPlainTree", "SameTextsIntoVector");
        Ratio("find index, one setting", "FindIndexBuild", "WholeOutlineOnPlainTree");
        for (std::size_t i = 0; i < Queries.size(); ++i) {
            const std::string& query = Queries[i].label;
            const std::string suffix = "/" + std::to_string(i);
            Ratio(("find " + query).c_str(), "FindQuery" + suffix, "NaiveScan" + suffix);
            Ratio(("find " + query + ", first 100 lines").c_str(), "FindQueryAndFirstLines" + suffix,
                  "NaiveScan" + suffix);
        }
        for (const char* depth : {"10", "100", "1000", "10000"})
            Ratio((std::string("item path at depth ") + depth).c_str(),
                  std::string("ItemPathOfDeepNode/") + depth, std::string("WalkUpDeepNode/") + depth);
    }

private:
    void Ratio(const char* what, const std::string& measured, const std::string& baseline)
    {
        if (times_.count(measured) && times_.count(baseline))
            std::printf("  %-40s ratio %.2f\n", what, times_[measured] / times_[baseline]);
    }

    std::map<std::string, double> times_;
};

// Bytes in use, large blocks that malloc maps on their own included.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Bytes the heap holds for what the callable builds and keeps.
template <typename Build>
std::size_t HeapHeldBy(Build build)
{
    const std::size_t before = HeapInUse();
    auto kept = build();
    const std::size_t after = HeapInUse();
    benchmark::DoNotOptimize(kept);
    return after - before;
}

void ReportMemory()
{
    const std::size_t outline = HeapHeldBy([] {
        auto tree = std::make_unique<PlainTree>();
        OpenWholeOutline(*tree);
        return tree;
    });
    std::array<std::size_t, 3> each{};
    const std::size_t all = HeapHeldBy([&each] {
        auto indexes = std::make_unique<FindIndexes>();
        const std::array<VersionFilter, 3> filters{
            VersionFilter{false, true}, VersionFilter{true, false}, VersionFilter{false, false}};
        for (std::size_t i = 0; i < filters.size(); ++i)
            each[i] = HeapHeldBy([&] { return &indexes->For(filters[i]); });
        return indexes;
    });
    const auto kib = [](std::size_t bytes) { return static_cast<double>(bytes) / 1024.0; };
    std::printf("\nmemory held:\n");
    std::printf("  %-40s %8.1f KiB\n", "whole outline on the plain tree", kib(outline));
    std::printf("  %-40s %8.1f KiB (Eagle 4 only %.1f, Eagle 3 only %.1f, neither %.1f)\n",
                "the three find indexes", kib(all), kib(each[0]), kib(each[1]), kib(each[2]));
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
