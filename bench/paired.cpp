#include "paired.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tavrik::bench {
namespace {

std::string g_rows;

double Seconds(const std::function<void()>& run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Needs at least one value. An even count gives the mean of the middle two: 1, 2, 4, 9 gives 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// 0.1 prints as "0.100 s", 0.05 as "50.000 ms".
std::string Duration(double seconds) {
    if (seconds >= 0.1)
        return Format("%.3f s", seconds);
    if (seconds >= 1e-4)
        return Format("%.3f ms", seconds * 1e3);
    return Format("%.3f us", seconds * 1e6);
}

}  // namespace

int PairCount() {
    const char* text = std::getenv("TAVRIK_BENCH_PAIRS");
    // Text that atoi can't read counts as 0, which the minimum below raises to 9.
    int pairs = text ? std::atoi(text) : 21;
    return std::max(pairs, 9);
}

void RegisterFigure(const std::string& name, const std::function<void(benchmark::State&)>& figure) {
    benchmark::RegisterBenchmark(name.c_str(), [figure](benchmark::State& state) { figure(state); })
        ->Iterations(PairCount())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void RunPairs(benchmark::State& state, const Figure& figure, const std::function<void()>& program,
              const std::function<void()>& baseline, const std::function<void()>& prepare) {
    std::vector<double> ratios, programTimes, baselineTimes;
    bool baselineFirst = false;
    for (auto _ : state) {
        double base = 0;
        if (baselineFirst)
            base = Seconds(baseline);
        // Runs straight before the program in either order, so files a baseline has just changed
        // can be put back first.
        if (prepare)
            prepare();
        double own = Seconds(program);
        if (!baselineFirst)
            base = Seconds(baseline);
        baselineFirst = !baselineFirst;
        // The benchmark gets the undivided time; the divisions below serve the ratio, the medians
        // and the row.
        state.SetIterationTime(own);
        own /= figure.programUnits;
        base /= figure.baselineUnits;
        programTimes.push_back(own);
        baselineTimes.push_back(base);
        ratios.push_back(own / base);
    }
    double ratio = Median(ratios);
    state.counters["ratio"] = ratio;
    state.counters["baseline_s"] = Median(baselineTimes);
    state.SetLabel(figure.name);

    const std::string unit = figure.programUnits > 1 ? " per " + figure.unit : "";
    // The ratio is judged unrounded: 1.004 against a target of 1.00 prints as 1.00 and still says
    // missed.
    g_rows += figure.name + '\t' + figure.program + ": " + Duration(Median(programTimes)) + unit +
              '\t' + figure.baseline + ": " + Duration(Median(baselineTimes)) + unit + '\t' +
              Format("%.2f", ratio) + '\t' +
              (figure.target > 0 ? Format("%.2f", figure.target) : "-") + '\t' +
              (figure.target <= 0       ? "(no target)"
               : ratio <= figure.target ? "met"
                                        : "missed") +
              '\n';
}

void KeepRow(const std::string& name, const std::string& program, const std::string& baseline,
             double ratio, double target) {
    g_rows += name + '\t' + program + '\t' + baseline + '\t' + Format("%.3f", ratio) + '\t' +
              (target > 0 ? Format("%.2f", target) : "-") + '\t' +
              (target <= 0       ? "(no target)"
               : ratio <= target ? "met"
                                 : "missed") +
              '\n';
}

std::string TableRows() {
    return g_rows;
}

}  // namespace tavrik::bench
