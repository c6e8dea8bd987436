#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

// Prints Google Benchmark's own table and keeps each run's microseconds per item, the item
// count being the run's last argument ("name/N"), for the summary a benchmark prints after.
class PerItemReporter : public benchmark::ConsoleReporter
{
public:
    PerItemReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.benchmark_name();
            const auto slash = name.rfind('/');
            const int n = std::stoi(name.substr(slash + 1));
            m_perItem[name.substr(0, slash)][n] = run.GetAdjustedRealTime() * 1e6
                / benchmark::GetTimeUnitMultiplier(run.time_unit) / n;
        }
    }

    // Microseconds per item of a run, or 0 when it did not run.
    double at(const std::string &name, int n) const
    {
        const auto it = m_perItem.find(name);
        return it != m_perItem.end() && it->second.count(n) ? it->second.at(n) : 0;
    }

protected:
    std::map<std::string, std::map<int, double>> m_perItem;
};
