#pragma once
// A console reporter that also keeps the real time per iteration of each
// benchmark, for the summaries the benchmarks print after their runs. With
// repetitions it keeps the median of them.

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qv::bench {

class IterationTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0) continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Iteration) {
                // With repetitions the last one stands until the median comes.
                if (medians_.count(run.run_name.str()) == 0) seconds_[run.run_name.str()] = seconds;
            } else if (run.aggregate_name == "median") {
                // A steadier figure on a busy machine (--benchmark_repetitions).
                seconds_[run.run_name.str()] = seconds;
                medians_.insert(run.run_name.str());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration of the benchmark of that name ("Walk",
    // "Validation/2"); 0 when it did not run.
    double Seconds(const std::string& name) const {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> seconds_;
    std::set<std::string> medians_;
};

}  // namespace qv::bench
