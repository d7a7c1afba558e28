#include "video/file/video_playback_text.h"

#include "platform/c_number.h"
#include "video/file/video_playback.h"

std::string PlaybackTimeText(const char* label, std::int64_t units) {
    // 64-bit throughout: a time beyond 68 years of seconds still reads as what it is.
    const std::int64_t s = units / VideoPlayback::kUnitsPerSecond;
    const long long hours = s / 3600;
    const int minutes = static_cast<int>(s % 3600 / 60);
    const int seconds = static_cast<int>(s % 60);
    return std::string(label) + platform::FormatC(" %lld ч. %d м. %d с.", hours, minutes, seconds);
}
