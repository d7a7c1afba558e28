// A fuzz target for the test of the seed replays' limits (replay_limits_test.sh), linked with
// fuzz/replay_main.cpp as every target outside the fuzz build. Each input writes a file into the
// process's scratch folder, as the file roads' targets do, names the folder, and then does what
// its bytes say: "pass" returns, "slow" runs for 10 s, "grow" becomes resident up to 512 MB a
// little at a time and holds it for a second, "allocate" asks for 1 GB at once; each ends
// normally after that.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path folder = fuzz::ScratchFolder();
    fuzz::WriteFile(folder / "input", data, size);
    std::fprintf(stderr, "scratch: %s\n", folder.c_str());
    constexpr std::size_t kMB = std::size_t{1} << 20;
    if (input == "slow") {
        std::this_thread::sleep_for(std::chrono::seconds(10));
    } else if (input == "grow") {
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 32; ++i) {
            blocks.push_back(std::make_unique_for_overwrite<char[]>(16 * kMB));
            std::memset(blocks.back().get(), 1, 16 * kMB);
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    } else if (input == "allocate") {
        // Untouched, so the resident size stays small: only the allocation is past the limit.
        volatile char* block = new char[1024 * kMB];
        delete[] block;
    }
    return 0;
}
