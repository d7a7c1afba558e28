#pragma once
// Helpers shared by the test programs.

#include <filesystem>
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

}  // namespace testing_support
