// libFuzzer target for the main window's start-up step over the two start-up files
// (ParIm/param0.par and ParIm/maska1.msk), as the program runs it. Input: a 2-byte length of
// the parameter file, its bytes, then the mask file's bytes. Start-up always ends with a usable
// state: the mask table of 100 records holding the file's leading bytes (a record the filters
// could not use cleared), a scale and print scale that can be divided by, and the object
// finder's fields within their limits; the operator is told at most once per file, naming it,
// what was mended; and the parameters written back at exit read back without a note.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/startup.h"
#include "picture/global_state.h"
#include "picture/param_file.h"
#include "picture/startup_files.h"
#include "platform/scripted_ui.h"
#include "platform/ui_services.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path dir = fuzz::ScratchFolder() / "startup";
    platform::ScriptedUi ui;
    Scratch() {
        fs::create_directories(dir / "ParIm");
        platform::SetUi(&ui);
    }
    ~Scratch() { fs::remove_all(dir); }
};

void Write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    fuzz::WriteFile(path, bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static Scratch s;
    const std::size_t parLength = std::min<std::size_t>(size - 2, data[0] | data[1] << 8);
    const std::span<const std::uint8_t> par(data + 2, parLength);
    const std::span<const std::uint8_t> msk(data + 2 + parLength, size - 2 - parLength);
    Write(s.dir / "ParIm" / "param0.par", par);
    Write(s.dir / "ParIm" / "maska1.msk", msk);

    auto g = std::make_unique<CGlobalState>();
    fuzz::ClearUi(s.ui);
    const StartupOutcome out = LoadStartupState(*g, s.dir.string());
    if (!out.paramsRead || !out.maskRead || s.ui.messages.size() > 2) std::abort();
    for (const std::string& m : s.ui.messages)
        if (!m.ends_with("/ParIm/param0.par") && !m.ends_with("/ParIm/maska1.msk")) std::abort();
    if (g->pMaskFilters.size() != static_cast<std::size_t>(kMaskFilterCount)) std::abort();
    std::vector<std::uint8_t> table = SerializeMaskTable(g->pMaskFilters.data());
    std::vector<std::uint8_t> expected(
        msk.begin(),
        msk.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(msk.size(), table.size())));
    expected.resize(table.size(), 0);
    std::vector<MaskFilter> fromFile(kMaskFilterCount);
    ParseMaskTable(expected, fromFile.data());
    ClearUnusableMasks(fromFile.data());
    if (SerializeMaskTable(fromFile.data()) != table) std::abort();
    for (int k = 0; k < kMaskFilterCount; ++k) {
        const MaskFilter& m = g->pMaskFilters[static_cast<std::size_t>(k)];
        if (!std::isfinite(m.fDivisor)) std::abort();
        for (float v : m.fKernel)
            if (!std::isfinite(v)) std::abort();
    }
    const ParamRecord& p = g->params;
    if (p.nScalePixels < 1 || !std::isfinite(p.fScaleValue) || !(p.fScaleValue > 0) ||
        !std::isfinite(p.fPrintScale) || !(p.fPrintScale > 0) || p.szScaleUnit[7] != 0)
        std::abort();
    for (const ParamLimit& limit : kParamLimits)
        if (p.*limit.field < limit.lo || p.*limit.field > limit.hi) std::abort();
    // What start-up leaves is what a parameter file may hold, and writes back without a note.
    ParamRecord back;
    const platform::Status st = ParseParamFile(SerializeParamRecord(p), back);
    if (!st || !st.message.empty()) std::abort();
    return 0;
}
