#pragma once
// What the fuzz targets of file roads share: a folder in memory for the files they write (a
// target writes its input once a run: on a disk folder that alone is most of the run), and a
// scripted UI whose records are emptied each run so that they do not grow without end.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/scripted_ui.h"
#include "scratch_folder.h"

namespace fuzz {

// The folder of this process (fuzz/scratch_folder.h), made at the first call and removed at exit
// (and by the replay main when the process ends otherwise).
inline const std::filesystem::path& ScratchFolder() {
    namespace fs = std::filesystem;
    static const struct Folder {
        fs::path dir;
        Folder() : dir(ScratchFolderOf(getpid())) {
            std::error_code ec;
            fs::create_directories(dir, ec);
        }
        ~Folder() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } folder;
    return folder.dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::uint8_t* data,
                      std::size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Empties what the scripted UI recorded and queued.
inline void ClearUi(platform::ScriptedUi& ui) {
    ui.log.clear();
    ui.messages.clear();
    ui.icons.clear();
    ui.answers.clear();
    ui.files.clear();
    ui.colours.clear();
    ui.colourInitials.clear();
    ui.opened.clear();
    ui.dialogs.clear();
    ui.waitDepth = 0;
}

}  // namespace fuzz
