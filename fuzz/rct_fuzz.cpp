// libFuzzer target for the .rct reader and what the program does with a loaded list: any bytes
// either parse into at most kMaxObjects records of exactly the file's size with no inverted
// box, negative area or negative coincidence count, written back byte for byte unless the
// reader says what it mended, or fail without touching the output or the picture's list. A list
// loaded into a picture keeps only boxes inside it, and the object page's functions (area and size
// filters, the coincidence merge, the overlap filters, statistics, hit-tests, undo) then run on it,
// and what they leave, saved, reads back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "picture/global_state.h"
#include "platform/binio.h"
#include "processing/object_filters.h"
#include "processing/object_hit_test.h"
#include "processing/object_list.h"
#include "processing/object_list_file.h"
#include "processing/object_merge.h"
#include "processing/object_statistics.h"
#include "processing/object_undo.h"
#include "scratch.h"

namespace {

struct Scratch {
    std::string path = (fuzz::ScratchFolder() / "rct_fuzz.rct").string();
    CPicture0 pic;
    CGlobalState g;
    Scratch() {
        pic.nWidth = 640;
        pic.nHeight = 480;
    }
    ~Scratch() { std::filesystem::remove(path); }
};

// The quadratic filters run on lists the size a search makes in a moment.
constexpr std::int32_t kQuadraticLimit = 2000;

void Consume(CGlobalState& g, CPicture0& pic, platform::ByteReader& knobs) {
    const std::int32_t a = knobs.I32(), b = knobs.I32(), c = knobs.I32();
    const std::int32_t n = pic.nObjects;
    if (!SaveObjectList(g, pic)) std::abort();
    switch (static_cast<unsigned>(knobs.U8()) % 8) {
        case 0:
            FilterObjectsByArea(pic, a, b);
            break;
        case 1:
            MergeCoincidentObjects(pic, a, b);
            break;
        case 2:
            KeepClusteredObjects(pic, a);
            break;
        case 3:
            FilterObjectsBySize(pic, a, b);
            break;
        case 4:
            FilterObjectsByFillRatio(pic, static_cast<float>(a) / 7.0f, static_cast<float>(b));
            break;
        case 5:
            KeepObjectPairs(pic, a);
            break;
        case 6:
            if (n <= kQuadraticLimit) RemoveOverlappingObjects(pic);
            break;
        default:
            if (n <= kQuadraticLimit) MergeOverlappingObjects(pic);
            break;
    }
    if (pic.nObjects < 0 || pic.nObjects > n) std::abort();
    // What a function leaves, saved, reads back.
    {
        const std::vector<std::uint8_t> saved = SerializeRct(ObjectList(pic));
        std::vector<CObjRect> back;
        if (!ParseRct(saved, back) || SerializeRct(back) != saved) std::abort();
    }
    CGist2 rec;
    rec.nKind = static_cast<std::int32_t>(static_cast<unsigned>(c) % 6);
    rec.nIntervals = 1 + static_cast<std::int32_t>(static_cast<unsigned>(c >> 8) % 100);
    if (!rec.pPercent.Allocate(static_cast<std::size_t>(rec.nIntervals))) std::abort();
    ObjectStatistics(pic, rec);
    std::int32_t index = 0;
    HitTestObject(pic, 1, a % 700, b % 500, &index);
    const bool restored = RestoreObjectList(g, pic);
    if (n > 0 && (!restored || pic.nObjects != n)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<CObjRect> out(1);
    const platform::Status s = ParseRct(std::span<const std::uint8_t>(data, size), out);
    if (s) {
        if (out.size() > static_cast<std::size_t>(kMaxObjects)) std::abort();
        if (4 + out.size() * kObjRectSize != size) std::abort();
        const bool same = SerializeRct(out) == std::vector<std::uint8_t>(data, data + size);
        if (same != s.message.empty()) std::abort();
        for (const CObjRect& r : out)
            if (r.x2 < r.x1 || r.y2 < r.y1 || r.S1 < 0 || r.S2 < 0 || r.q < 0) std::abort();
    } else if (out.size() != 1 || s.message.empty()) {
        std::abort();
    }

    // The same bytes through the file path into a picture that already holds one object. The
    // picture and its block of kMaxObjects records are kept from run to run.
    static Scratch scratch;
    fuzz::WriteFile(scratch.path, data, size);
    CPicture0& pic = scratch.pic;
    pic.nObjects = 0;
    if (!AppendManualObject(pic, 1, 2, 3, 4)) std::abort();
    const platform::Status loaded = LoadObjectListFile(scratch.path, pic);
    if (static_cast<bool>(loaded) != static_cast<bool>(s)) std::abort();
    if (!loaded) {
        if (pic.nObjects != 1 || pic.pObjects[0].x2 != 3) std::abort();
        return 0;
    }
    std::size_t inside = 0;
    for (const CObjRect& r : out) inside += ObjectInsidePicture(r, pic) ? 1 : 0;
    if (pic.nObjects != static_cast<std::int32_t>(inside)) std::abort();
    if (loaded.message.empty() != (inside == out.size() && s.message.empty())) std::abort();
    for (const CObjRect& r : ObjectList(pic))
        if (!ObjectInsidePicture(r, pic)) std::abort();

    // The knobs of the page's functions come from the file's last bytes.
    platform::ByteReader knobs(
        std::span<const std::uint8_t>(data, size).last(std::min<std::size_t>(size, 13)));
    Consume(scratch.g, pic, knobs);
    return 0;
}
