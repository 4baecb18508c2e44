#pragma once
// Bookkeeping shared by the benchmarks that time their iterations by hand.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <vector>

namespace mirax::bench {

using Steady = std::chrono::steady_clock;

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One manually timed iteration: reported to the benchmark and kept (in microseconds) for the spread.
inline void recordIteration(benchmark::State& state, std::vector<double>& us, Steady::time_point start,
                            Steady::time_point end) {
    const double elapsed = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(elapsed);
    us.push_back(elapsed * 1e6);
}

inline void reportSpread(benchmark::State& state, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = median(us);
    state.counters["p90_us"] = us.empty() ? 0 : us[static_cast<std::size_t>(0.9 * (us.size() - 1))];
}

} // namespace mirax::bench
