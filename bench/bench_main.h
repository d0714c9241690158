#pragma once

// The benchmarks' main. Google Benchmark's own returns 0 even when a case
// stopped with SkipWithError (no window, a game run that drew nothing), so a
// script could take a run without figures for a good one: here the status is 1
// when any case stopped.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

namespace qvbench {

// Why the cases skipped on purpose were skipped (see skipCase).
inline std::set<std::string>& skipReasons() {
    static std::set<std::string> reasons;
    return reasons;
}

// For a case that needs what a machine may lack on purpose (LOVE, which nothing
// installs): it says why as a stopped case does, but leaves the status 0.
inline void skipCase(benchmark::State& state, const std::string& why) {
    skipReasons().insert(why);
    state.SkipWithError(why.c_str());
}

// Hands every report on to the reporter the flags chose (--benchmark_format)
// and notes whether a case stopped.
class StopNotingReporter : public benchmark::BenchmarkReporter {
public:
    explicit StopNotingReporter(benchmark::BenchmarkReporter* shown) : mShown(shown) {}
    bool ReportContext(const Context& context) override { return mShown->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred && skipReasons().count(run.error_message) == 0) mStopped = true;
        mShown->ReportRuns(runs);
    }
    void Finalize() override { mShown->Finalize(); }
    bool stopped() const { return mStopped; }

private:
    benchmark::BenchmarkReporter* mShown;
    bool mStopped = false;
};

inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The library keeps the default reporter for the whole run.
    StopNotingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.stopped() ? 1 : 0;
}

}  // namespace qvbench

// Used as BENCHMARK_MAIN() is, with its semicolon.
#define QV_BENCHMARK_MAIN()                                                        \
    int main(int argc, char** argv) { return qvbench::runBenchmarks(argc, argv); } \
    int main(int, char**)
