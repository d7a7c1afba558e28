#pragma once
// Helpers shared by the test programs.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A fresh folder removed at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string Str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path);
std::string SourceDir();  // the repository

// A test name from a case's sentence: its letters and digits, each word capitalised
// ("streaming beats the recording check" gives "StreamingBeatsTheRecordingCheck").
std::string CaseName(std::string_view sentence);

// What may stand where a file is looked for: a FIFO, a folder, a link to a device that never
// ends (/dev/zero), a link to one that is always empty (/dev/null).
enum class NotRegular { kFifo, kFolder, kEndlessDevice, kEmptyDevice };
inline constexpr NotRegular kEveryNotRegular[] = {
    NotRegular::kFifo, NotRegular::kFolder, NotRegular::kEndlessDevice, NotRegular::kEmptyDevice};
const char* NotRegularName(NotRegular kind);
// Puts one at the path, in place of whatever was there.
void MakeNotRegular(const std::filesystem::path& path, NotRegular kind);

// Runs work and says whether it waited on one of the FIFOs: when it still runs after the limit,
// each FIFO a reader holds open is opened for writing and closed again (as often as it takes), so
// that a reader waiting in its open goes on and the test ends with a failure instead of hanging.
bool WaitedOnFifo(const std::vector<std::filesystem::path>& fifos,
                  const std::function<void()>& work,
                  std::chrono::milliseconds limit = std::chrono::seconds(1));

// This test program started again with only one hidden test (a DISABLED_ one) run, for what a
// test must see in a process of its own (a fresh peak, another processor mask). The child has the
// parent's environment without the shard variables ctest sets (they would leave its test out of
// its share) and with `env` ("NAME=value", each replacing the parent's NAME); with `quietAllocator`
// the address sanitizer's quarantine is off in it, so the blocks it frees leave it as they would
// without the sanitizer; with `processors` it runs on the first that many of this process's
// processors.
struct ChildRun {
    bool ran = false;  // started and exited with 0
    std::string output;
};
ChildRun RunHiddenTest(const std::string& test, const std::vector<std::string>& env,
                       bool quietAllocator = false, int processors = 0);

}  // namespace testing_support
