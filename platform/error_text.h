#pragma once
// The operator's Russian wording of a system error number (errno), for the reasons that file
// operations report. The C library's own texts are English.

#include <string>

namespace platform {

std::string ErrorReason(int err);

}  // namespace platform
