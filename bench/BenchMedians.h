#pragma once
// Running benchmarks as medians of repetitions: other programs on the
// machine make single runs vary, so each figure a summary prints is the
// median of several repetitions: of the CPU time, for single-threaded work
// (time taken by other programs stays out), or of the wall-clock time, for
// work that spreads over threads.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv::bench {

enum class MedianClock { Cpu, Wall };

// Keeps the median seconds per iteration of each benchmark, by
// "function/arguments".
class MedianReporter : public benchmark::ConsoleReporter {
public:
    explicit MedianReporter(MedianClock clock) : clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                run.iterations > 0) {
                const double time = clock_ == MedianClock::Wall ? run.real_accumulated_time
                                                                : run.cpu_accumulated_time;
                seconds[run.run_name.function_name + "/" + run.run_name.args] =
                    time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;

private:
    MedianClock clock_;
};

// Runs the registered benchmarks with the repetitions and the extra options
// put before the command line's (which can override them), then hands the
// medians of the clock to the summary. Answers the exit code.
inline int RunMedians(int argc, char** argv, int repetitions, std::vector<std::string> options,
                      const std::function<void(const std::map<std::string, double>&)>& summary,
                      MedianClock clock = MedianClock::Cpu) {
    options.insert(options.begin(), {fmt::format("--benchmark_repetitions={}", repetitions),
                                     "--benchmark_report_aggregates_only=true"});
    std::vector<char*> args(argv, argv + argc);
    std::vector<char*> inserted;
    for (std::string& option : options) inserted.push_back(option.data());
    args.insert(args.begin() + 1, inserted.begin(), inserted.end());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    MedianReporter reporter(clock);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    summary(reporter.seconds);
    return 0;
}

}  // namespace qv::bench
