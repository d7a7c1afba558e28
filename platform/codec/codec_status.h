#pragma once
// The outcome of every call of the codec layer.

#include <string>

namespace platform {

enum class CodecCode {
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
};

struct CodecStatus {
    CodecCode code = CodecCode::kOk;
    // The layer's own reason in Russian, or a library's English diagnostic; may be empty.
    std::string detail;

    // Pixels are usable: complete, or incomplete with the missing part filled.
    bool Usable() const { return code == CodecCode::kOk || code == CodecCode::kIncomplete; }
    bool Ok() const { return code == CodecCode::kOk; }
};

inline CodecStatus CodecOk() {
    return {};
}
inline CodecStatus CodecFail(CodecCode code, std::string detail = {}) {
    return CodecStatus{code, std::move(detail)};
}

// The layer's own reasons are Russian; the libraries' diagnostics are English and stay out of
// the operator's text, which then gives the kind of failure only.
bool InOperatorsLanguage(const std::string& detail);

// The operator's text for a status (UTF-8), with the layer's own reason on a second line when
// there is one; a library's English diagnostic is left out.
std::string CodecStatusText(const CodecStatus& status);

}  // namespace platform
