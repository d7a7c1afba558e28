#pragma once
// The outcome of every call of the codec layer is a platform::Status.

#include <string>

#include "platform/status.h"

namespace platform {

// The codec layer's names for the common status and its codes.
using CodecCode = StatusCode;

inline Status CodecOk() {
    return {};
}
inline Status CodecFail(CodecCode code, std::string detail = {}) {
    return Fail(std::move(detail), code);
}

// The layer's own reasons are Russian; the libraries' diagnostics are English and stay out of
// the operator's text, which then gives the kind of failure only.
bool InOperatorsLanguage(const std::string& detail);

// The operator's text for a status (UTF-8), with the layer's own reason on a second line when
// there is one; a library's English diagnostic is left out.
std::string CodecStatusText(const Status& status);

}  // namespace platform
