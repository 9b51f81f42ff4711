#pragma once
// Paired runs: the program's operation and its baseline run one after the other in every
// benchmark iteration, alternating which goes first, so drift of the machine (the disk's write
// cache, other load) falls on both. A figure is the median of the per-pair ratios.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace tavrik::bench {

struct Figure {
    std::string name;      // what is measured, e.g. "ReadConfig, 100,000 lines"
    std::string program;   // the operation of the tool
    std::string baseline;  // what it is held against
    double target;         // the ratio it must stay within, 0 for a figure shown without one
    // Divisors of the two times, for figures per line: ratio = (program / programUnits) /
    // (baseline / baselineUnits).
    double programUnits = 1;
    double baselineUnits = 1;
    std::string unit = "line";  // what the units count
};

// Runs the pairs (one per iteration of state), reports the program's time to Google Benchmark
// as manual time, and keeps the figure's row for the table. prepare runs before each program
// run and is not timed.
void RunPairs(benchmark::State& state, const Figure& figure, const std::function<void()>& program,
              const std::function<void()>& baseline, const std::function<void()>& prepare = {});

// Keeps a row measured otherwise than by RunPairs (a peak of memory, say), in the same form.
void KeepRow(const std::string& name, const std::string& program, const std::string& baseline,
             double ratio, double target);

// Rows kept by RunPairs, one per line, tab-separated: figure, program, baseline, ratio, target,
// met or missed.
std::string TableRows();

// Registers a figure with Google Benchmark: PairCount() iterations, its manual time in ms.
void RegisterFigure(const std::string& name, const std::function<void(benchmark::State&)>& figure);

// Number of pairs per figure: TAVRIK_BENCH_PAIRS, at least 9 (21 when unset).
int PairCount();

}  // namespace tavrik::bench
