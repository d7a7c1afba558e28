// Start-up in a program folder with and without the two start-up files, and the write-back of
// the parameters at exit.
#include <gtest/gtest.h>

#include "app_harness.h"
#include "picture/global_state.h"
#include "picture/param_record.h"
#include "picture/startup_files.h"

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

TEST(Startup, WithoutFilesReportsParamsThenMaskAndRunsOn) {
    AppHarness h(AppHarness::Files::None);
    ASSERT_TRUE(h.Started());
    ASSERT_EQ(h.Ui().messages.size(), 2u);
    EXPECT_TRUE(StartsWith(h.Ui().messages[0], "Отсутствует файл параметров"));
    EXPECT_TRUE(StartsWith(h.Ui().messages[1], "Отсутствует файл маски"));
    // Start rules over a zero record; the mask table exists and is all zero.
    EXPECT_EQ(h.G().params.nScalePixels, 100);
    EXPECT_FLOAT_EQ(h.G().params.fScaleValue, 100.0f);
    EXPECT_FLOAT_EQ(h.G().params.fPrintScale, 1.0f);
    ASSERT_EQ(h.G().pMaskFilters.size(), static_cast<std::size_t>(kMaskFilterCount));
    EXPECT_EQ(h.G().pMaskFilters[0].fDivisor, 0.0f);
    EXPECT_TRUE(h.Frame().isVisible());
}

// An empty mask file gives the zero table; a parameter file with finder fields no search can
// use (a count of 2^31 - 1, a step of 0, a negative area) starts with them brought within
// their limits. Each file's mend is said once, naming the file.
TEST(Startup, EmptyMaskFileAndFinderFieldsOutOfTheirLimits) {
    AppHarness h(AppHarness::Files::Shipped, [](const fs::path& folder) {
        WriteBytes(folder / "ParIm" / "maska1.msk", {});
        ParamRecord p;
        OverlayParamRecord(p, ReadBytes(folder / "ParIm" / "param0.par"));
        p.nThresholdCount = INT32_MAX;
        p.nThresholdStep = 0;
        p.nAreaMin = -50;
        p.nAreaMax = -1;
        WriteBytes(folder / "ParIm" / "param0.par", SerializeParamRecord(p));
    });
    ASSERT_TRUE(h.Started());
    const std::string par = (h.Folder() / "ParIm" / "param0.par").string();
    const std::string msk = (h.Folder() / "ParIm" / "maska1.msk").string();
    EXPECT_EQ(h.Ui().messages,
              (std::vector<std::string>{
                  "Файл параметров прочитан с исправлениями: полей поиска объектов вне пределов "
                  "приведено к пределам: 4.\n" +
                      par,
                  "Файл маски прочитан с исправлениями: файл короче полного (0 из 20000 байт): "
                  "остальное взято по умолчанию.\n" +
                      msk}));
    ASSERT_EQ(h.G().pMaskFilters.size(), static_cast<std::size_t>(kMaskFilterCount));
    EXPECT_EQ(h.G().pMaskFilters[0].fDivisor, 0.0f);
    EXPECT_EQ(h.G().params.nThresholdCount, 255);
    EXPECT_EQ(h.G().params.nThresholdStep, 1);
    EXPECT_EQ(h.G().params.nAreaMin, -1);
    EXPECT_EQ(h.G().params.nAreaMax, 0);
}

TEST(Startup, WithoutParImFolderTheExitWriteFailsAndIsReported) {
    AppHarness h(AppHarness::Files::None);
    h.Exit();
    ASSERT_EQ(h.Ui().messages.size(), 3u);
    EXPECT_TRUE(StartsWith(h.Ui().messages[2], "Не удалось записать файл параметров"));
    EXPECT_FALSE(fs::exists(h.Folder() / "ParIm" / "param0.par"));
}

TEST(Startup, ShippedFilesLoadSilentlyAndParamsAreWrittenBackWithReservedBytes) {
    std::vector<unsigned char> bytes;
    AppHarness h(AppHarness::Files::Shipped, [&bytes](const fs::path& folder) {
        // Reserved bytes carry a pattern; the record was saved in units mode.
        bytes = ReadBytes(folder / "ParIm" / "param0.par");
        ASSERT_EQ(bytes.size(), 140u);
        for (int i = 0; i < 72; ++i) bytes[i] = static_cast<unsigned char>(i * 3 + 1);
        bytes[80] = 1;  // bScaleUnits
        WriteBytes(folder / "ParIm" / "param0.par", bytes);
    });
    ASSERT_TRUE(h.Started());
    EXPECT_TRUE(h.Ui().messages.empty());
    EXPECT_EQ(h.G().params.bScaleUnits, 0);
    EXPECT_EQ(h.G().pMaskFilters[0].fDivisor, 9.0f);
    h.G().params.nThresholdStart = 77;
    h.Exit();

    const std::vector<unsigned char> after = ReadBytes(h.Folder() / "ParIm" / "param0.par");
    ASSERT_EQ(after.size(), 140u);
    for (int i = 0; i < 72; ++i) EXPECT_EQ(after[i], bytes[i]) << "reserved byte " << i;
    ParamRecord p;
    OverlayParamRecord(p, after);
    EXPECT_EQ(p.nThresholdStart, 77);
    EXPECT_EQ(p.bScaleUnits, 0);
    EXPECT_TRUE(h.Ui().messages.empty());
}

TEST(Startup, UnreadableParamFileIsReportedAndNeverOverwritten) {
    AppHarness h(AppHarness::Files::Shipped, [](const fs::path& folder) {
        // Where the parameter file should be there is something that cannot be read as one.
        fs::remove(folder / "ParIm" / "param0.par");
        fs::create_directories(folder / "ParIm" / "param0.par");
    });
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_TRUE(StartsWith(h.Ui().messages[0], "Отсутствует файл параметров"));
    EXPECT_TRUE(h.Frame().Startup().paramsUnreadable);
    h.Exit();
    EXPECT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_TRUE(fs::is_directory(h.Folder() / "ParIm" / "param0.par"));
}
