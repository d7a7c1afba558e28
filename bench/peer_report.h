#pragma once
// The console report of the benchmarks, followed by a table that sets each of our cases beside
// its peer's run of the same operation on the same picture in the same run. Pairs are found by
// name: "<case>/varnel" and "<case>/opencv" or "<case>/fftw" (any further name parts, such as
// "/real_time", follow), both reporting the "Mpixel/s" counter; or one case "<case>" that runs both
// sides alternately and reports "Mpixel/s" (ours) and "peer Mpixel/s".

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class PeerRatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

  private:
    struct Pair {
        double ours = 0, peer = 0;
    };
    std::map<std::string, Pair> pairs_;
    std::vector<std::string> order_;
};
