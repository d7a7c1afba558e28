// Writes the default start-up files shipped in res/ParIm, so their bytes are reproducible:
//   varnel_make_defaults <output folder>
// The test suite runs it and compares the output with the committed files.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "picture/param_record.h"
#include "picture/startup_files.h"
#include "platform/text.h"

ParamRecord DefaultParams() {
    ParamRecord p;
    p.clrFigure = platform::Rgb(255, 0, 0);
    p.clrFigureText = platform::Rgb(255, 255, 0);
    p.bScaleUnits = 0;
    p.nScalePixels = 100;
    p.fScaleValue = 100.0f;
    platform::SetFixedUtf8(p.szScaleUnit, "мкм");
    p.nThresholdStart = 50;
    p.nThresholdStep = 20;
    p.nThresholdCount = 10;
    p.nAreaMin = 10;
    p.nAreaMax = 100000;
    p.nDelta = 5;
    p.nQ = 2;
    p.nManualObjWidth = 20;
    p.nManualObjHeight = 20;
    p.fPrintScale = 1.0f;
    return p;
}

// The eight 3 x 3 filters of the processing panel's "Фильтрация по маске" group, written as
// seen on the screen (top row first). The file keeps rows from the bottom up, so the rows are
// reversed when stored. Each record's head holds its name (CP1251) for whoever opens the file.
struct MaskDefault {
    const char* name;
    float divisor;
    float screen[3][3];
};

constexpr MaskDefault kMaskDefaults[] = {
    {"Шумоподавляющий фильтр 1", 9, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
    {"Шумоподавляющий фильтр 2", 16, {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}},
    {"Высокочастотный фильтр 1", 1, {{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}}},
    {"Высокочастотный фильтр 2", 1, {{-1, -1, -1}, {-1, 9, -1}, {-1, -1, -1}}},
    {"Высокочастотный фильтр 3", 1, {{1, -2, 1}, {-2, 5, -2}, {1, -2, 1}}},
    {"Север", 1, {{1, 1, 1}, {1, -2, 1}, {-1, -1, -1}}},
    {"Северо - восток", 1, {{1, 1, 1}, {-1, -2, 1}, {-1, -1, 1}}},
    {"Восток", 1, {{-1, 1, 1}, {-1, -2, 1}, {-1, 1, 1}}},
};

std::vector<MaskFilter> DefaultMasks() {
    std::vector<MaskFilter> table(kMaskFilterCount);
    int k = 0;
    for (const MaskDefault& d : kMaskDefaults) {
        MaskFilter& m = table[k++];
        const std::string name = platform::Utf8ToCp1251(d.name);
        std::memcpy(m.head, name.data(), std::min(name.size(), sizeof m.head - 1));
        m.fDivisor = d.divisor;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m.fKernel[3 * r + c] = d.screen[2 - r][c];
    }
    return table;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    platform::Status st = WriteParamFile(DefaultParams(), dir + "/param0.par");
    if (st) {
        const std::vector<std::uint8_t> masks = SerializeMaskTable(DefaultMasks().data());
        st = platform::WriteFileAtomic(dir + "/maska1.msk", masks);
    }
    if (!st) {
        std::fprintf(stderr, "%s\n", st.message.c_str());
        return 1;
    }
    return 0;
}
