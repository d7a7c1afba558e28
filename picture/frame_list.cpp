/*
 * Fills the frame list from a folder and its file names. Each name is kept only if it survives
 * conversion to CP1251 within its field, and the names that were left out are counted for the
 * operator's message.
 */
#include "picture/frame_list.h"

#include "platform/messages.h"
#include "platform/text.h"

bool FitsCp1251Field(const std::string& utf8, std::size_t size) {
    const std::string stored = platform::Utf8ToCp1251(utf8);
    // Rejecting an embedded NUL and a lossy round trip means each stored field reads back as
    // exactly the given UTF-8. The strict less-than leaves room for the terminator.
    return stored.size() < size && stored.find('\0') == std::string::npos &&
           platform::Cp1251ToUtf8(stored) == utf8;
}

FrameListOutcome FillFrameList(FiltersFramesState& g, const std::string& folder,
                               const std::vector<std::string>& names) {
    FrameListOutcome out;
    // The list is emptied first, so even a rejected folder leaves an empty list.
    g.nFrames = 0;
    if (!FitsCp1251Field(folder, sizeof g.szFramesDir)) {
        out.folderFits = false;
        return out;
    }
    platform::SetFixedUtf8(g.szFramesDir, folder);
    for (const std::string& name : names) {
        // The fit test comes before the limit test, so an unfit name beyond place 4,096 is counted
        // as unstorable rather than as beyond the limit.
        if (!FitsCp1251Field(name, kFrameNameSize)) {
            ++out.unstorable;
        } else if (g.nFrames >= kMaxFrames) {
            ++out.beyondLimit;
        } else {
            platform::SetFixedUtf8(g.szFrameNames[g.nFrames++], name);
        }
    }
    out.stored = g.nFrames;
    return out;
}

std::string FrameListShortfallText(const FrameListOutcome& outcome) {
    if (!outcome.folderFits) return platform::msg::kFrameListFolderUnfit;
    std::string text;
    // When both counts apply, the limit message comes first and the two are separated by a
    // newline.
    if (outcome.beyondLimit > 0)
        text += platform::msg::FrameListCut(kMaxFrames, outcome.beyondLimit);
    if (outcome.unstorable > 0) {
        if (!text.empty()) text += "\n";
        text += platform::msg::FrameNamesUnfit(outcome.unstorable);
    }
    return text;
}
