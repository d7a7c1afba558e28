/*
 * Lists the regular files of a folder that match a wildcard pattern into the fixed listing record,
 * sorted by name and capped at the record's places. It also deletes the .sav snapshots of the Par
 * folder by listing and removing them repeatedly.
 */
#include "picture/file_listing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "picture/global_state.h"
#include "platform/text.h"

namespace fs = std::filesystem;

// For example, "abxc" against "a*c": 'a' matches; '*' sets the back-track point; 'c' fails against
// 'b' and 'x', each failure moving the star's span one character on; 'c' then matches 'c' and the
// pattern ends, so the result is true.
bool NameMatches(std::string_view name, std::string_view pattern) {
    // Greedy match with one back-track point for the last '*'.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::int32_t ListFiles(const std::string& folder, FileListing& listing,
                       const std::string& pattern) {
    listing.count = 0;
    platform::CopyFixed(listing.folder, folder);
    std::string_view want = pattern;
    while (!want.empty() && want.front() == '/') want.remove_prefix(1);
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening or advancing the directory simply ends the listing; the names gathered so
    // far are still kept.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        // A name must leave room for its terminator in a place, so a name that exactly fills the
        // place's size is skipped as well.
        if (name.size() >= sizeof listing.names[0] || !NameMatches(name, want)) continue;
        names.push_back(std::move(name));
    }
    // Sorting happens before the cap, so a long folder keeps the first 256 names in byte order,
    // not the first 256 read.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (listing.count >= kMaxListedFiles) break;
        platform::CopyFixed(listing.names[listing.count++], name);
    }
    return listing.count;
}

std::int32_t DeleteSnapshotFiles(CGlobalState& g) {
    std::string folder(platform::FixedView(g.szProgramDir));
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    folder += "/Par";
    std::int32_t deleted = 0;
    // A folder of more than 256 snapshots is listed again until nothing more goes.
    for (;;) {
        const std::int32_t listed = ListFiles(folder, g.fileList, "/*.sav");
        std::int32_t now = 0;
        for (std::int32_t i = 0; i < listed; ++i) {
            std::error_code ec;
            if (fs::remove(folder + "/" + std::string(platform::FixedView(g.fileList.names[i])),
                           ec))
                ++now;
        }
        deleted += now;
        // A full listing means more files may remain, so the folder is listed again. The loop
        // stops once a round removes nothing, so files that cannot be removed do not make it loop
        // forever.
        if (listed < kMaxListedFiles || now == 0) break;
    }
    return deleted;
}
