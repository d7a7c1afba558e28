/*
 * Collects a folder's .bmp, .jpg and .png regular files in one pass over the directory, sorting
 * each extension group separately. The groups are then joined in extension order. Errors are
 * reported through the status, and whatever was gathered is still returned.
 */
#include "picture/folder_pictures.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "platform/error_text.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 3> kExtensions = {".bmp", ".jpg", ".png"};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The group of a name by its extension, or -1.
int ExtensionGroup(const std::string& name) {
    // A name shorter than four characters cannot end in any of these extensions. A name of exactly
    // ".bmp" does count.
    if (name.size() < 4) return -1;
    const std::size_t at = name.size() - 4;
    for (int k = 0; k < static_cast<int>(kExtensions.size()); ++k) {
        const char* ext = kExtensions[k];
        bool same = true;
        // Only the name's characters are lowered, because the stored extensions are already
        // lowercase.
        for (std::size_t i = 0; i < 4 && same; ++i) same = Lower(name[at + i]) == ext[i];
        if (same) return k;
    }
    return -1;
}

}  // namespace

bool PictureNameLess(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = Lower(a[i]), y = Lower(b[i]);
        // Bytes are compared as unsigned, so CP1251 letters above 127 sort after every ASCII
        // character.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    // A name that is a prefix of the other sorts first. Equal-length names that differ only in
    // case fall back to byte order, so "A.bmp" comes before "a.bmp".
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

std::vector<std::string> ListFolderPictures(const std::string& folder, platform::Status& status) {
    std::array<std::vector<std::string>, kExtensions.size()> groups;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        status = platform::Fail(platform::ErrorReason(ec.value()));
        return {};
    }
    // On an error the listing stops and the error is reported below; the names found before it are
    // still returned.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        const int group = ExtensionGroup(name);
        if (group < 0) continue;
        // The entry's type comes with the listing; a link is followed to what it names.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        groups[static_cast<std::size_t>(group)].push_back(std::move(name));
    }
    if (ec) status = platform::Fail(platform::ErrorReason(ec.value()));
    std::vector<std::string> names;
    for (auto& g : groups) {
        // Each group is sorted separately, so every .bmp name precedes every .jpg name whatever
        // the letters.
        std::sort(g.begin(), g.end(), PictureNameLess);
        names.insert(names.end(), std::make_move_iterator(g.begin()),
                     std::make_move_iterator(g.end()));
    }
    return names;
}
