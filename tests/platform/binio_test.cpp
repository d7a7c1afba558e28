/*
 * Tests the platform byte and file layer. ByteReader and ByteWriter handle little-endian fields,
 * and a failed read stays failed. WriteFileAtomic replaces a file whole, follows symbolic links,
 * keeps permission bits and leaves no temporary file behind. The read functions return a Status
 * carrying a Russian reason and a flag for a missing file. Every way of opening a file refuses
 * anything that is not a regular file.
 */
#include "platform/binio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/error_text.h"
#include "platform/input_file.h"
#include "platform/messages.h"
#include "platform/regular_file.h"
#include "support/test_support.h"

namespace {

TEST(ByteReader, ReadsLittleEndianAndNeverPastTheEnd) {
    // The bytes are a little-endian int32 0x12345678 and the float 1.0 (00 00 80 3F), plus one
    // extra byte.
    const std::vector<std::uint8_t> bytes = {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 0xAA};
    platform::ByteReader r(bytes);
    EXPECT_EQ(r.I32(), 0x12345678);
    EXPECT_EQ(r.F32(), 1.0f);
    EXPECT_EQ(r.Remaining(), 1u);
    // Four bytes are asked for and only one is left, so the read returns 0 and takes nothing. The
    // reader stays failed, so even the one-byte read after it is refused.
    EXPECT_EQ(r.U32(), 0u);  // short read: nothing taken, failure sticks
    EXPECT_FALSE(r.Ok());
    std::uint8_t b = 0;
    EXPECT_FALSE(r.Bytes(&b, 1));
}

TEST(ByteWriter, WritesFieldsAtTheirSizes) {
    platform::ByteWriter w;
    w.I32(-2);
    w.U16(0x0102);
    w.F32(100.0f);
    char text[4] = {'a', 0, 0, 0};
    w.Chars(text);
    w.Zeros(2);
    // -2 gives FE FF FF FF, 0x0102 gives 02 01, and 100.0f gives 00 00 C8 42. Chars writes all
    // four bytes of the array, including its zeros, and Zeros adds two more.
    const std::vector<std::uint8_t> expect = {0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0x01, 0x00, 0x00,
                                              0xC8, 0x42, 'a',  0,    0,    0,    0,    0};
    EXPECT_EQ(w.Data(), expect);
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "a.bin").string();
    const std::vector<std::uint8_t> first(1000, 7), second = {1, 2, 3};
    ASSERT_TRUE(platform::WriteFileAtomic(path, first));
    ASSERT_TRUE(platform::WriteFileAtomic(path, second));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(platform::ReadFileBytes(path, back));
    EXPECT_EQ(back, second);
    // Exactly one entry in the folder means the second write replaced the file and no temporary
    // file was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(Files, AtomicWriteFitsANameAtTheLengthLimit) {
    testing_support::TempDir dir;
    // 255 bytes is the usual limit for a file name, so any temporary name the write uses must
    // still fit at this length.
    for (std::size_t length : {250u, 255u}) {
        const std::string path = (dir.Path() / std::string(length, 'n')).string();
        ASSERT_TRUE(platform::WriteFileAtomic(path, std::vector<std::uint8_t>{1, 2})) << length;
        ASSERT_TRUE(platform::WriteFileAtomic(path, std::vector<std::uint8_t>{3}));
        EXPECT_EQ(testing_support::ReadBytes(path), std::vector<unsigned char>{3});
    }
    // Each of the two lengths leaves exactly one file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

// A save over a symbolic link writes the file the link names and keeps the link.
TEST(Files, AtomicWriteFollowsSymbolicLinks) {
    testing_support::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directory(dir.Path() / "real");
    testing_support::WriteBytes(dir.Path() / "real" / "a.bmp", {9, 9, 9});
    // relative.bmp points to real/a.bmp by a relative path, chain.bmp points to that link, and
    // dangling.bmp names a file that does not exist yet. The write must land on the final target
    // in each case.
    fs::create_symlink("real/a.bmp", dir.Path() / "relative.bmp");
    fs::create_symlink(dir.Path() / "relative.bmp", dir.Path() / "chain.bmp");
    fs::create_symlink("real/new.bmp", dir.Path() / "dangling.bmp");
    const struct {
        const char* link;
        const char* target;
    } cases[] = {{"relative.bmp", "real/a.bmp"},
                 {"chain.bmp", "real/a.bmp"},
                 {"dangling.bmp", "real/new.bmp"}};
    std::uint8_t mark = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::vector<std::uint8_t> bytes = {mark, mark};
        ASSERT_TRUE(platform::WriteFileAtomic((dir.Path() / c.link).string(), bytes));
        // The link itself must still be a link after the write, not replaced by a regular file.
        EXPECT_TRUE(fs::is_symlink(dir.Path() / c.link));
        EXPECT_EQ(testing_support::ReadBytes(dir.Path() / c.target),
                  std::vector<unsigned char>(bytes.begin(), bytes.end()));
        ++mark;
    }
    // Nothing was left beside the links or their targets.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 4);
    // The real folder holds a.bmp and new.bmp, which was created through the dangling link.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "real"), {}), 2);

    // Two links that point at each other never reach a file, so the write must fail.
    fs::create_symlink("loop2", dir.Path() / "loop1");
    fs::create_symlink("loop1", dir.Path() / "loop2");
    EXPECT_FALSE(
        platform::WriteFileAtomic((dir.Path() / "loop1").string(), std::vector<std::uint8_t>{1}));
}

TEST(Files, AtomicWriteKeepsThePermissionBits) {
    testing_support::TempDir dir;
    namespace fs = std::filesystem;
    const fs::path path = dir.Path() / "p.par";
    // The three modes include group and others bits, so a write that only kept the owner's bits
    // would fail this check.
    for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                           fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec,
                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_all}) {
        testing_support::WriteBytes(path, {1});
        fs::permissions(path, mode);
        ASSERT_TRUE(platform::WriteFileAtomic(path.string(), std::vector<std::uint8_t>{2}));
        EXPECT_EQ(fs::status(path).permissions(), mode);
        fs::remove(path);
    }
    // A new file gets what any program's new file gets: 0666 less the umask.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(platform::WriteFileAtomic(path.string(), std::vector<std::uint8_t>{3}));
    EXPECT_EQ(static_cast<mode_t>(fs::status(path).permissions()), 0666 & ~mask);
}

TEST(Files, FailuresAreReportedWithTheirCause) {
    testing_support::TempDir dir;
    std::vector<std::uint8_t> out;
    const platform::Status missing = platform::ReadFileBytes((dir.Path() / "none").string(), out);
    EXPECT_FALSE(missing.Ok());
    EXPECT_TRUE(missing.missing);
    const std::string none = (dir.Path() / "none").string();
    EXPECT_EQ(missing.message, "Не удается открыть файл " + none + ": файл или папка не найдены");

    // Reading a folder fails, but the missing flag stays false, because the path exists.
    const platform::Status folder = platform::ReadFileBytes(dir.Str(), out);
    EXPECT_FALSE(folder.Ok());
    EXPECT_FALSE(folder.missing);

    const platform::Status badDir =
        platform::WriteFileAtomic((dir.Path() / "no" / "such" / "x").string(), out);
    EXPECT_FALSE(badDir.Ok());
    // The operator reads every reason in Russian: no Latin letters outside the paths.
    for (const platform::Status* st : {&missing, &folder, &badDir}) {
        std::string text = st->message;
        // Each path is removed up to the next colon, so Latin letters in the temporary folder's
        // name do not trip the check below.
        for (const std::string& path : {dir.Str()}) {
            for (std::size_t at; (at = text.find(path)) != std::string::npos;) {
                const std::size_t end = text.find(':', at);
                text.erase(at, end == std::string::npos ? std::string::npos : end - at);
            }
        }
        EXPECT_EQ(text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                  std::string::npos)
            << st->message;
    }
    EXPECT_NE(folder.message.find("это папка, а не файл"), std::string::npos) << folder.message;
    EXPECT_NE(badDir.message.find("файл или папка не найдены"), std::string::npos);
}

TEST(Files, SystemErrorsReadInRussian) {
    EXPECT_EQ(platform::ErrorReason(ENOSPC), "нет места на диске");
    EXPECT_EQ(platform::ErrorReason(EACCES), "нет прав доступа");
    EXPECT_EQ(platform::ErrorReason(EROFS), "диск доступен только для чтения");
    // A code with no known reason still gives a Russian message that includes the number.
    EXPECT_EQ(platform::ErrorReason(12345), "системная ошибка 12345");
}

TEST(Files, ReadStopsAtTheLimit) {
    testing_support::TempDir dir;
    testing_support::WriteBytes(dir.Path() / "f", std::vector<unsigned char>(300, 9));
    std::vector<std::uint8_t> out;
    // The third argument caps the read, so a 300-byte file gives back only 140 bytes.
    ASSERT_TRUE(platform::ReadFileBytes((dir.Path() / "f").string(), out, 140));
    EXPECT_EQ(out.size(), 140u);
}

// Every open of a file the program reads takes a regular file and refuses anything else at once,
// with the reason: reading, reading whole, and reading and writing.
TEST(Files, OnlyRegularFilesAreOpened) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "x.png").string();
    // The lambda tries all four ways of opening a file and counts how many succeed. When all four
    // succeed, the size reported must be the file's 5 bytes. When none succeed, the whole-file
    // read and InputFile must give the same Russian message, built from the reason the low-level
    // open returned.
    const auto opens = [&](std::string& why) {
        int error = 0;
        std::uint64_t size = 0;
        const int fd = platform::OpenRegularFile(path, error, &size);
        if (fd >= 0) ::close(fd);
        std::FILE* rw = platform::OpenRegularFileStream(path, error, true);
        if (rw) std::fclose(rw);
        why = platform::ErrorReason(error);
        std::vector<std::uint8_t> bytes;
        const platform::Status whole = platform::ReadFileBytes(path, bytes);
        platform::InputFile file;
        const platform::Status at = file.Open(path);
        const int taken = (fd >= 0) + (rw != nullptr) + whole.Ok() + at.Ok();
        if (taken == 4) {
            EXPECT_EQ(size, 5u);
        }
        if (taken == 0) {
            EXPECT_EQ(whole.message, at.message);
            EXPECT_EQ(at.message, "Не удается открыть файл " + path + ": " + why);
        }
        return taken;
    };
    std::string why;
    testing_support::WriteBytes(path, {1, 2, 3, 4, 5});
    EXPECT_EQ(opens(why), 4);
    for (const testing_support::NotRegular kind : testing_support::kEveryNotRegular) {
        SCOPED_TRACE(testing_support::NotRegularName(kind));
        testing_support::MakeNotRegular(path, kind);
        int taken = -1;
        // Each non-regular kind, including a FIFO, is opened inside WaitedOnFifo, and that call
        // must return false. All four opens must then fail, with the folder reason for a folder
        // and the not-regular reason for everything else.
        EXPECT_FALSE(testing_support::WaitedOnFifo({path}, [&] { taken = opens(why); }));
        EXPECT_EQ(taken, 0);
        EXPECT_EQ(why, kind == testing_support::NotRegular::kFolder
                           ? platform::msg::kIsAFolder
                           : platform::msg::kNotRegularFile);
    }
}

}  // namespace
