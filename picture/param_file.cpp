#include "picture/param_file.h"

#include <cmath>

#include "platform/messages.h"
#include "platform/text.h"

namespace {

bool UsablePositive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

platform::Status ParseParamFile(std::span<const std::uint8_t> bytes, ParamRecord& out) {
    if (bytes.size() < static_cast<std::size_t>(kParamRecordSize))
        return platform::Fail(platform::msg::FileSizeMustBe(static_cast<std::int64_t>(bytes.size()),
                                                            kParamRecordSize));
    ParamRecord p;
    OverlayParamRecord(p, bytes.first(kParamRecordSize));
    // Calibrated values are divided by the scale: a file that would divide by zero is refused.
    if (p.nScalePixels < 1 || !UsablePositive(p.fScaleValue))
        return platform::Fail(platform::msg::kBadScale);
    if (!UsablePositive(p.fPrintScale)) return platform::Fail(platform::msg::kBadPrintScale);
    for (const ParamLimit& limit : kParamLimits) {
        const std::int32_t v = p.*limit.field;
        if (v < limit.lo || v > limit.hi)
            return platform::Fail(platform::msg::OutOfRange(limit.name, v, limit.lo, limit.hi));
    }
    p.szScaleUnit[sizeof p.szScaleUnit - 1] = 0;
    out = p;
    platform::Status ok;
    return ok;
}

std::string WithParExtension(std::string path) {
    return platform::WithExtension(std::move(path), ".par");
}
