/*
 * Converts parameter and calibration records to and from their byte images using their record
 * layouts.
 */
#include <algorithm>
#include <cstring>

#include "picture/param_record.h"
#include "picture/scale0.h"

std::vector<std::uint8_t> SerializeParamRecord(const ParamRecord& p) {
    platform::ByteWriter w;
    platform::WriteRecord(w, p);
    return w.Take();
}

void OverlayParamRecord(ParamRecord& p, std::span<const std::uint8_t> bytes) {
    // The record is serialized first and the given bytes are laid over the start of that image. A
    // short input therefore keeps the current values of the later fields, and extra bytes are
    // ignored.
    std::vector<std::uint8_t> image = SerializeParamRecord(p);
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), image.size()), image.begin());
    platform::ByteReader r(image);
    platform::ReadRecord(r, p);
}

void WriteScale0(platform::ByteWriter& out, const CScale0& row) {
    platform::WriteRecord(out, row);
}

bool ReadScale0(platform::ByteReader& in, CScale0& row) {
    // Too few bytes fail here before anything is read, which leaves the row unchanged.
    if (in.Remaining() < kScale0Size) return false;
    platform::ReadRecord(in, row);
    return in.Ok();
}
