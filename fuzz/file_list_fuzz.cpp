// libFuzzer target for the names of a folder as the file list and the frame list take them: the
// input is a folder name and file names, separated by '/' (the one byte no name holds); the
// folder is made with those files in it (a name starting with 'd' is made a folder instead), then
// listed as the file-list panel lists it, made into a frame list and listed with a pattern as the
// snapshot clean-up does. Every name listed is a regular file of the folder with a picture's
// extension; every frame of the list names its file exactly (folder, '/', name); the frame list
// keeps exactly the names it can hold and says why it left the others out; a pattern listing
// names only matching files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "picture/file_listing.h"
#include "picture/folder_pictures.h"
#include "picture/frame_list.h"
#include "picture/global_state.h"
#include "scratch.h"
#include "video/file/frame_sequence.h"

namespace {

namespace fs = std::filesystem;

bool RegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path root = fuzz::ScratchFolder() / "list";
    static std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);

    // A name holds no '/' and no zero byte; the file system takes at most 255 bytes.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '/') {
            if (parts.size() == 64) break;
            parts.emplace_back();
        } else if (data[i] != 0) {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    const std::string folderName = parts[0];
    if (folderName.empty() || folderName.size() > 255 || folderName == "." || folderName == "..")
        return 0;
    const std::string folder = (root / folderName).string();
    if (!fs::create_directory(folder, ec)) return 0;
    std::size_t made = 0;
    for (std::size_t k = 1; k < parts.size(); ++k) {
        const std::string& name = parts[k];
        if (name.empty() || name.size() > 255 || name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (name[0] == 'd') {
            fs::create_directory(path, ec);
        } else {
            fuzz::WriteFile(path, nullptr, 0);
            ++made;
        }
    }

    platform::Status status;
    const std::vector<std::string> names = ListFolderPictures(folder, status);
    if (!status || names.size() > made) std::abort();
    for (const std::string& name : names) {
        if (!RegularFile(folder + "/" + name)) std::abort();
        std::string ext = name.substr(name.size() - std::min<std::size_t>(name.size(), 4));
        for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (ext != ".bmp" && ext != ".jpg" && ext != ".png") std::abort();
    }

    const FrameListOutcome out = FillFrameList(*g, folder, names);
    if (out.folderFits) {
        if (out.stored + out.unstorable + out.beyondLimit !=
            static_cast<std::int32_t>(names.size()))
            std::abort();
        std::size_t next = 0;
        for (std::int32_t i = 0; i < g->nFrames; ++i) {
            const std::string path = FramePath(*g, i);
            // The stored names keep the listing's order.
            while (next < names.size() && folder + "/" + names[next] != path) ++next;
            if (next == names.size() || !RegularFile(path)) std::abort();
            ++next;
        }
    } else if (g->nFrames != 0 || FitsCp1251Field(folder, sizeof g->szFramesDir)) {
        std::abort();
    }
    if (FrameListShortfallText(out).empty() !=
        (out.folderFits && out.unstorable == 0 && out.beyondLimit == 0))
        std::abort();

    const std::string pattern = parts.size() > 1 ? "/*" + parts.back().substr(0, 3) + "*" : "/*";
    const std::int32_t listed = ListFiles(folder, g->fileList, pattern);
    if (listed < 0 || listed > static_cast<std::int32_t>(made)) std::abort();
    for (std::int32_t i = 0; i < listed; ++i) {
        const std::string_view name(g->fileList.names[i]);
        if (!NameMatches(name, std::string_view(pattern).substr(1)) ||
            !RegularFile(folder + "/" + std::string(name)))
            std::abort();
    }
    return 0;
}
