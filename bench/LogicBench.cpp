// The outline logic alone: the whole outline built on the plain tree against
// putting the same texts into a vector, the item path of ever deeper nodes,
// which must grow linearly, and finding members against the whole outline and
// against a plain scan of every text.

#include "FindIndex.h"
#include "ItemPath.h"
#include "NaiveScan.h"
#include "Outline.h"
#include "PlainTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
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

// One keystroke's query each: many results, about a hundred, a few, none.
const std::vector<Query> Queries{
    {"\"x\"", "x"}, {"\"drill\"", "drill"}, {"\"magenta\"", "magenta"}, {"\"\"", ""},
    {"\"qqq\"", "qqq"}, {"10,000 times \"x\"", std::string(10000, 'x')}};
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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
