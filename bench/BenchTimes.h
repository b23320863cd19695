#pragma once
// The time per iteration of each benchmark run, kept as the console reporter
// prints the runs, so that a benchmark's main can print ratios between runs
// measured in the same process.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace qv::bench {

class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                seconds[NameOf(run)] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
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

    std::map<std::string, double> seconds;

private:
    static std::string NameOf(const Run& run) {
        const std::string& args = run.run_name.args;
        return args.empty() ? run.run_name.function_name
                            : run.run_name.function_name + "/" + args;
    }
};

}  // namespace qv::bench
