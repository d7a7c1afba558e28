// The fuzz targets' main outside the fuzz build: runs the target once on every file of the
// folders (or files) named on the command line, as libFuzzer would replay them, and fails on the
// first input the target aborts on or when there is no input at all.
//   <target> [-timeout=S] [-rss_limit_mb=M] <seed folder or file> ...
// Each input has the limits scripts/fuzz gives libFuzzer (S = 20 seconds, M = 2048 MB, the same
// flags change them): an input still running after S seconds, a process grown past M MB resident
// or a single allocation of more than M MB fails the replay and names the input, so a seed that
// hangs or swells fails ctest instead of stalling or swapping the machine.
// The replay runs in a child process: the first one waits for it and then removes the scratch
// folder the targets write their files to (fuzz/scratch_folder.h), which a replay ended at a limit
// (_exit) or by a sanitizer (abort) leaves behind.
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "fuzz/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

// The sanitizers' own interface, there in the sanitizer builds only.
extern "C" __attribute__((weak)) void __sanitizer_print_stack_trace();
extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t),
    void (*free_hook)(const volatile void*));

namespace {

struct Limits {
    long seconds = 20;
    std::size_t megabytes = 2048;
};
Limits limits;

// The input being replayed (one of the paths kept for the whole run) and when it started.
std::atomic<const char*> current{nullptr};
std::atomic<std::int64_t> startedNs{0};
pthread_t mainThread;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Writes a line without allocating: the allocation hook and the signal handler call it.
void Say(const char* what, std::size_t number) {
    char line[4096];
    const char* path = current.load();
    const int n = std::snprintf(line, sizeof line, "replay: %s: %s %zu\n", path ? path : "(start)",
                                what, number);
    if (n > 0) (void)!::write(2, line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
}

[[noreturn]] void FailHere() {
    if (__sanitizer_print_stack_trace) __sanitizer_print_stack_trace();
    ::_exit(1);
}

// The watchdog sends this to the main thread, so the stack shows where the input hangs.
void OnTimeout(int) {
    Say("still running after the per-input limit (seconds):",
        static_cast<std::size_t>(limits.seconds));
    FailHere();
}

void OnAllocation(const volatile void*, std::size_t size) {
    if (size <= limits.megabytes << 20) return;
    Say("one allocation larger than the limit (MB):", size >> 20);
    FailHere();
}
void OnFree(const volatile void*) {}  // the sanitizers take the hooks only in pairs

std::size_t ResidentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    if (read != 2) return 0;
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) >>
           20;
}

// Checks the running input's time and the process's size ten times a second.
void Watch() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::int64_t started = startedNs.load();
        if (started != 0 && NowNs() - started > limits.seconds * 1'000'000'000LL) {
            ::pthread_kill(mainThread, SIGALRM);
            std::this_thread::sleep_for(std::chrono::seconds(5));
            ::_exit(1);  // the handler did not get to run
        }
        const std::size_t resident = ResidentMegabytes();
        if (resident > limits.megabytes) {
            Say("resident memory past the limit (MB):", resident);
            ::_exit(1);
        }
    }
}

// "-name=value" with a positive number, as libFuzzer takes its flags.
bool Flag(const char* arg, const char* name, long& value) {
    const std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
    char* end = nullptr;
    value = std::strtol(arg + n + 1, &end, 10);
    if (*end != '\0' || value <= 0) {
        std::fprintf(stderr, "bad flag %s\n", arg);
        std::exit(2);
    }
    return true;
}

// Waits for the replay's process, removes its scratch folder and ends as it ended.
int AwaitReplay(pid_t replay) {
    int status = 0;
    while (::waitpid(replay, &status, 0) < 0)
        if (errno != EINTR) {
            std::perror("replay: waitpid");
            return 2;
        }
    std::error_code ec;
    std::filesystem::remove_all(fuzz::ScratchFolderOf(replay), ec);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    std::fprintf(stderr, "replay: ended by signal %d\n", WTERMSIG(status));
    return 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
    const pid_t replay = ::fork();
    if (replay < 0) {
        std::perror("replay: fork");
        return 2;
    }
    if (replay > 0) return AwaitReplay(replay);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // ends with the process that waits for it
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        long megabytes = 0;
        if (Flag(argv[i], "-timeout", limits.seconds)) continue;
        if (Flag(argv[i], "-rss_limit_mb", megabytes)) {
            limits.megabytes = static_cast<std::size_t>(megabytes);
            continue;
        }
        const fs::path arg = argv[i];
        if (fs::is_directory(arg)) {
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(
                     arg, fs::directory_options::follow_directory_symlink))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else {
            inputs.push_back(arg);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }

    mainThread = ::pthread_self();
    struct sigaction timeout = {};
    timeout.sa_handler = OnTimeout;
    ::sigaction(SIGALRM, &timeout, nullptr);
    if (__sanitizer_install_malloc_and_free_hooks)
        __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree);
    std::thread(Watch).detach();

    for (const fs::path& p : inputs) {
        std::ifstream f(p, std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "cannot read %s\n", p.c_str());
            return 2;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
        std::fprintf(stderr, "%s\n", p.c_str());
        // A target that keeps no input reads it from a copy of exactly its size, so that a read
        // past the end is caught.
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        copy.reserve(1);  // never a null pointer, as libFuzzer never passes one
        current = p.c_str();
        startedNs = NowNs();
        LLVMFuzzerTestOneInput(copy.data(), copy.size());
        startedNs = 0;
    }
    std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
    return 0;
}
