#include "picture/param_file.h"

#include <cmath>

#include "platform/text.h"

namespace {

bool UsablePositive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

platform::Status ParseParamFile(std::span<const std::uint8_t> bytes, ParamRecord& out) {
    if (bytes.size() < static_cast<std::size_t>(kParamRecordSize))
        return platform::Fail("размер файла " + std::to_string(bytes.size()) +
                              " байт, а должен быть " + std::to_string(kParamRecordSize));
    ParamRecord p;
    OverlayParamRecord(p, bytes.first(kParamRecordSize));
    // Calibrated values are divided by the scale: a file that would divide by zero is refused.
    if (p.nScalePixels < 1 || !UsablePositive(p.fScaleValue))
        return platform::Fail("недопустимый масштаб");
    if (!UsablePositive(p.fPrintScale)) return platform::Fail("недопустимый масштаб печати");
    for (const ParamLimit& limit : kParamLimits) {
        const std::int32_t v = p.*limit.field;
        if (v < limit.lo || v > limit.hi)
            return platform::Fail(std::string(limit.name) + " " + std::to_string(v) +
                                  " вне пределов " + std::to_string(limit.lo) + ".." +
                                  std::to_string(limit.hi));
    }
    p.szScaleUnit[sizeof p.szScaleUnit - 1] = 0;
    out = p;
    platform::Status ok;
    return ok;
}

std::string WithParExtension(std::string path) {
    return platform::WithExtension(std::move(path), ".par");
}
