#pragma once
// The time per iteration of each benchmark run, kept as the console reporter
// prints the runs, so that a benchmark's main can print ratios between runs
// measured in the same process. With repetitions the median of each run stands.

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qv::bench {

class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0) continue;
            const double time = run.real_accumulated_time / static_cast<double>(run.iterations);
            // With --benchmark_repetitions the median of the repetitions
            // stands, a steadier figure on a busy machine.
            if (run.run_type == Run::RT_Iteration) {
                firstSeconds_.emplace(NameOf(run), time);
                if (medians_.count(NameOf(run)) == 0) seconds[NameOf(run)] = time;
            } else if (run.aggregate_name == "median") {
                seconds[NameOf(run)] = time;
                medians_.insert(NameOf(run));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The seconds per iteration of the run named function (with "/" and the
    // argument for a run with one); 0 when there was no such run.
    double Seconds(const std::string& name) const {
        const auto it = seconds.find(name);
        return it == seconds.end() ? 0.0 : it->second;
    }

    // The same for the first repetition of the run.
    double FirstSeconds(const std::string& name) const {
        const auto it = firstSeconds_.find(name);
        return it == firstSeconds_.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> seconds;

private:
    std::map<std::string, double> firstSeconds_;
    std::set<std::string> medians_;

    static std::string NameOf(const Run& run) {
        const std::string& args = run.run_name.args;
        return args.empty() ? run.run_name.function_name
                            : run.run_name.function_name + "/" + args;
    }
};

}  // namespace qv::bench
