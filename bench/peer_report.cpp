/*
 * Prints the usual console report, then a table that sets each of our throughput figures beside
 * its peer's, with their ratio. ReportRuns collects the "Mpixel/s" counter of every error-free
 * iteration run into pairs_, keyed by case name. order_ keeps the order in which keys first
 * appear. Finalize prints the table in that order.
 */
#include "peer_report.h"

#include <cstdio>

namespace {

// Splits "<case>/varnel/...", "<case>/opencv/..." or "<case>/fftw/..." into the case and the
// side.
bool SplitName(const std::string& name, std::string& key, bool& ours) {
    // A match must end at the name's end or at a '/', so a name part that only starts with a side
    // name is not taken as that side.
    for (const char* side : {"/varnel", "/opencv", "/fftw"}) {
        const std::size_t at = name.find(side);
        if (at == std::string::npos) continue;
        const std::size_t end = at + std::char_traits<char>::length(side);
        if (end != name.size() && name[end] != '/') continue;
        // The key is the name with the side cut out: "Band8/varnel/real_time" and
        // "Band8/opencv/real_time" both give "Band8/real_time".
        key = name.substr(0, at) + name.substr(end);
        ours = side[1] == 'v';
        return true;
    }
    return false;
}

}  // namespace

void PeerRatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
        const auto counter = run.counters.find("Mpixel/s");
        if (counter == run.counters.end()) continue;
        if (const auto peer = run.counters.find("peer Mpixel/s"); peer != run.counters.end()) {
            const std::string name = run.benchmark_name();
            if (!pairs_.count(name)) order_.push_back(name);
            pairs_[name] = Pair{counter->second.value, peer->second.value};
            continue;
        }
        std::string key;
        bool ours = false;
        if (!SplitName(run.benchmark_name(), key, ours)) continue;
        if (!pairs_.count(key)) order_.push_back(key);
        (ours ? pairs_[key].ours : pairs_[key].peer) = counter->second.value;
    }
}

void PeerRatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    bool header = false;
    for (const std::string& key : order_) {
        const Pair& p = pairs_[key];
        // A case that has only one side keeps 0 on the other and is left out. The header is
        // printed only when a first pair has both sides.
        if (p.ours <= 0 || p.peer <= 0) continue;
        if (!header) {
            std::printf("\n%-44s %12s %12s %8s\n", "operation (same picture, same run)",
                        "ours Mpix/s", "peer Mpix/s", "ratio");
            header = true;
        }
        std::printf("%-44s %12.1f %12.1f %8.2f\n", key.c_str(), p.ours, p.peer, p.ours / p.peer);
    }
    std::fflush(stdout);
}
