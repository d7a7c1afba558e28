#pragma once
// Where a fuzz target's process writes its files (fuzz/scratch.h): a folder of the process below
// /dev/shm (memory) where that exists, else the temporary folder. The replay main removes the
// folder of the process it ran once that ends, however it ends.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

inline std::filesystem::path ScratchFolderOf(pid_t pid) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    return base / ("varnel_fuzz_" + std::to_string(pid));
}

}  // namespace fuzz
