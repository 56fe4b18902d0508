#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// The console report, keeping the CPU time of each benchmark for the
// program's own summary; with repetitions the median stands for it.
class TimingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      if (!run.run_name.args.empty())
        times_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The CPU time of a benchmark function, or of one with its arguments
  // ("BM_Read/32"), in ns; 0 when it did not run.
  double CpuTime(const std::string& function) const {
    const auto it = times_.find(function);
    return it == times_.end() ? 0 : it->second;
  }
  // Gives `name` a time of its own, such as the fastest of several forms.
  void SetCpuTime(const std::string& name, double ns) { times_[name] = ns; }

  // Our benchmark against its floor or peer, as a ratio named NAME.
  struct Ratio {
    const char* name;
    const char* ours;
    const char* peer;
  };
  // A table of both times (in units of `unitNs`) and ours / peer for each
  // pair that ran, then one line "ratio NAME: R" each, for scripts.
  void PrintRatios(std::initializer_list<Ratio> ratios, double unitNs = 1,
                   const char* unit = "ns") const {
    const std::string ours = std::string("ours (") + unit + ")";
    const std::string peer = std::string("peer (") + unit + ")";
    std::printf("\n%-18s %14s %14s %8s\n", "", ours.c_str(), peer.c_str(), "ratio");
    std::string lines;
    for (const Ratio& r : ratios) {
      const double a = CpuTime(r.ours), b = CpuTime(r.peer);
      if (a == 0 || b == 0) continue;
      std::printf("%-18s %14.3f %14.3f %8.2f\n", r.name, a / unitNs, b / unitNs, a / b);
      char line[80];
      std::snprintf(line, sizeof line, "ratio %s: %.2f\n", r.name, a / b);
      lines += line;
    }
    std::printf("\n%s", lines.c_str());
  }

 private:
  std::map<std::string, double> times_;
};
