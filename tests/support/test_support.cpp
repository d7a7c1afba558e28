/*
 * Test helpers for the filesystem, test names, child processes and FIFO waits. TempDir gives each
 * test its own random folder and removes it, with any permissions taken away restored.
 * MakeNotRegular and WaitedOnFifo work together: a test puts a FIFO where a file is expected, and
 * WaitedOnFifo unblocks a reader stuck opening it. RunHiddenTest re-executes the current binary
 * with one disabled test, a filtered environment and optionally fewer processors, and collects its
 * standard output.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <thread>

extern char** environ;

namespace testing_support {

TempDir::TempDir() {
    std::random_device rd;
    // A random number in the name keeps concurrent tests from sharing a folder.
    path_ = std::filesystem::temp_directory_path() / ("varnel-test-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner permissions are added back first so that a test which removed them cannot stop the
    // removal. Errors are ignored because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    // Missing parent folders are created so that fixtures can write at any depth.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

std::string SourceDir() {
    // The path comes from a compile-time definition.
    return VARNEL_SOURCE_DIR;
}

std::string CaseName(std::string_view sentence) {
    std::string name;
    bool wordStart = true;
    for (const char c : sentence) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            // Only the first character of each word is raised; the rest keep their case, so "2
            // big-files" gives "2BigFiles".
            name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name;
}

const char* NotRegularName(NotRegular kind) {
    switch (kind) {
        case NotRegular::kFifo:
            return "FIFO";
        case NotRegular::kFolder:
            return "folder";
        case NotRegular::kEndlessDevice:
            return "link to /dev/zero";
        case NotRegular::kEmptyDevice:
            return "link to /dev/null";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

void MakeNotRegular(const std::filesystem::path& path, NotRegular kind) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Whatever was at the path goes first, whatever its kind, and these errors are ignored.
    // Failures while creating the new entry do not pass silently: mkfifo aborts, and the
    // filesystem calls throw.
    fs::remove_all(path, ec);
    fs::create_directories(path.parent_path(), ec);
    switch (kind) {
        case NotRegular::kFifo:
            if (::mkfifo(path.c_str(), 0600) != 0) std::abort();
            break;
        case NotRegular::kFolder:
            fs::create_directory(path);
            break;
        case NotRegular::kEndlessDevice:
            fs::create_symlink("/dev/zero", path);
            break;
        case NotRegular::kEmptyDevice:
            fs::create_symlink("/dev/null", path);
            break;
    }
}

bool WaitedOnFifo(const std::vector<std::filesystem::path>& fifos,
                  const std::function<void()>& work, std::chrono::milliseconds limit) {
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> waited{false};
    // The watcher holds the mutex except while waiting. If work finishes within the limit, the
    // watcher returns without touching any FIFO.
    std::thread watch([&] {
        std::unique_lock lock(m);
        if (done.wait_for(lock, limit, [&] { return finished; })) return;
        // A reader waiting in its open has the FIFO open: a writer's open then succeeds at once
        // (it fails while no reader has it), and its close leaves the reader at the end of the
        // data.
        do {
            for (const std::filesystem::path& fifo : fifos) {
                // A non-blocking write-only open fails when no reader has the FIFO open, so only a
                // FIFO that a reader is waiting on counts as waited.
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) continue;
                waited = true;
                ::close(fd);
            }
        } while (!done.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; }));
    });
    // The work runs on the calling thread while the watcher checks every 50 ms until finished is
    // set.
    work();
    {
        const std::lock_guard lock(m);
        // finished is set under the mutex, so the watcher's predicate cannot miss it between
        // checks.
        finished = true;
    }
    done.notify_one();
    watch.join();
    return waited;
}

ChildRun RunHiddenTest(const std::string& test, const std::vector<std::string>& env,
                       bool quietAllocator, int processors) {
    const auto name = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> childEnv;
    std::string sanitizer = "ASAN_OPTIONS=";
    for (char** e = environ; *e; ++e) {
        // GTEST_ variables are dropped so that the filter below alone picks the test.
        if (std::strncmp(*e, "GTEST_", 6) == 0) continue;
        if (quietAllocator && std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) {
            // The parent's ASAN_OPTIONS is kept and extended, with a colon before the added
            // option.
            sanitizer = std::string(*e) + ":";
            continue;
        }
        bool replaced = false;
        // A parent entry is dropped when any entry of env has the same name before '='. For
        // example, env {"LANG=C"} replaces the parent's LANG.
        for (const std::string& own : env) replaced = replaced || name(own) == name(*e);
        if (!replaced) childEnv.emplace_back(*e);
    }
    if (quietAllocator) childEnv.push_back(sanitizer + "quarantine_size_mb=0");
    childEnv.insert(childEnv.end(), env.begin(), env.end());
    std::vector<char*> envp;
    // envp points into the strings of childEnv, so childEnv must not change until execve.
    for (std::string& e : childEnv) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe", filter = "--gtest_filter=" + test,
                disabled = "--gtest_also_run_disabled_tests", brief = "--gtest_brief=1";
    char* argv[] = {exe.data(), filter.data(), disabled.data(), brief.data(), nullptr};

    cpu_set_t mine, narrow;
    CPU_ZERO(&narrow);
    if (processors > 0) {
        if (::sched_getaffinity(0, sizeof mine, &mine) != 0) return {};
        // Takes the first processors CPUs set in this process's mask. With mask {2, 3, 5} and 2,
        // the child gets {2, 3}; asking for more than are set gives all of them.
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu)
            if (CPU_ISSET(cpu, &mine)) {
                CPU_SET(cpu, &narrow);
                ++taken;
            }
    }
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    // In the child, standard output goes into the pipe. Exit code 2 means the affinity could not
    // be set and 3 means execve failed; both leave ran false.
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (processors > 0 && ::sched_setaffinity(0, sizeof narrow, &narrow) != 0) ::_exit(2);
        ::execve(exe.c_str(), argv, envp.data());
        ::_exit(3);
    }
    ::close(out[1]);
    ChildRun run;
    char buffer[4096];
    // Reading stops at end of file, once every copy of the write end is closed. If fork failed,
    // nothing is read.
    for (ssize_t n; child > 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    // ran is true only for a normal exit with status 0; a signal or any other code gives false.
    run.ran = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
              WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace testing_support
