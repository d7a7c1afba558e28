// libFuzzer target for the .rct reader: any bytes either parse into at most kMaxObjects records
// of exactly the file's size, or fail without touching the output or the picture's list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "processing/object_list.h"
#include "processing/object_list_file.h"

namespace {

struct Scratch {
    std::string path =
        (std::filesystem::temp_directory_path() / ("rct_fuzz_" + std::to_string(getpid()) + ".rct"))
            .string();
    CPicture0 pic;
    ~Scratch() { std::filesystem::remove(path); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<CObjRect> out(1);
    const platform::FileStatus s = ParseRct(std::span<const std::uint8_t>(data, size), out);
    if (s) {
        if (out.size() > static_cast<std::size_t>(kMaxObjects)) std::abort();
        if (4 + out.size() * kObjRectSize != size) std::abort();
        if (SerializeRct(out) != std::vector<std::uint8_t>(data, data + size)) std::abort();
    } else if (out.size() != 1) {
        std::abort();
    }

    // The same bytes through the file path into a picture that already holds one object. The
    // picture and its block of kMaxObjects records are kept from run to run.
    static Scratch scratch;
    {
        std::ofstream f(scratch.path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CPicture0& pic = scratch.pic;
    pic.nObjects = 0;
    if (!AppendManualObject(pic, 1, 2, 3, 4)) std::abort();
    const platform::FileStatus loaded = LoadObjectListFile(scratch.path, pic);
    if (static_cast<bool>(loaded) != static_cast<bool>(s)) std::abort();
    if (!loaded && (pic.nObjects != 1 || pic.pObjects[0].x2 != 3)) std::abort();
    if (loaded && pic.nObjects != static_cast<std::int32_t>(out.size())) std::abort();
    return 0;
}
