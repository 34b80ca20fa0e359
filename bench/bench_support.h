#pragma once
// What the benchmark programs share: a scratch folder for their work files
// and a reporter that keeps each run's time so the program can print ratios.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vx::bench {

// The scratch folder of this run ("" until makeScratchFolder succeeds).
inline std::string& folder()
{
    static std::string f;
    return f;
}

// Creates the scratch folder under the system's temporary folder.
inline bool makeScratchFolder()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxbench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return false;
    }
    folder() = tmpl;
    return true;
}

inline void removeScratchFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
}

// Console output plus the time per iteration of every run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    // The time of benchmark `name` at argument n, 0 when it did not run.
    double time(const char* name, int n) const
    {
        const auto it = times.find(std::string(name) + "/" + std::to_string(n));
        return it == times.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> times;
};

} // namespace vx::bench
