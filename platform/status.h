#pragma once
// The outcome of everything that can fail with a reason: file operations, the own files' readers,
// the codec layer, the video files. A default status is success.

#include <cstdint>
#include <string>
#include <utility>

namespace platform {

// The kind of failure, for callers that decide by it (the codec layer's outcomes); everything
// else fails as kFailed and says why in its message.
enum class StatusCode {
    kOk,
    kIncomplete,     // decoded, but the file ends early or is damaged: what is missing is filled
    kCannotOpen,     // the file cannot be opened or read
    kUnknownFormat,  // not a picture file the layer knows
    kCorrupt,        // a header field or the data contradicts the file
    kUnsupported,    // a valid file of a kind the layer does not decode or encode
    kTooLarge,       // above the picture size caps
    kNoMemory,
    kNoImage,      // no current image
    kBadArgument,  // sizes or buffers that do not match the image
    kWriteFailed,
    kNoLibrary,  // the codec layer is not bound
    kFailed,     // any other failure; the message says what and why
};

struct Status {
    StatusCode code = StatusCode::kOk;
    // In Russian: what failed (on which path) and why. The codec layer may carry a library's
    // English diagnostic here; the operator's text leaves it out (CodecStatusText).
    std::string message;
    bool missing = false;        // a file operation: the file does not exist
    std::uint64_t fileSize = 0;  // ReadFileBytes: the whole file's size, however much was read

    bool Ok() const { return code == StatusCode::kOk; }
    // Pixels are usable: complete, or incomplete with the missing part filled.
    bool Usable() const { return code == StatusCode::kOk || code == StatusCode::kIncomplete; }
    explicit operator bool() const { return Ok(); }
};

// A failed status with its reason.
inline Status Fail(std::string why, StatusCode code = StatusCode::kFailed) {
    Status st;
    st.code = code;
    st.message = std::move(why);
    return st;
}

}  // namespace platform
