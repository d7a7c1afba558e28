#pragma once
// The clipboard bitmap, the view's size and the codec layer's entry points. A part of the state
// block (picture/global_state.h).

#include <cstdint>

#include "picture/state/engine_handle.h"

namespace platform {
struct CodecLibrary;  // the codec layer's entry points
}  // namespace platform

struct ViewState {
    EngineHandle hClipboardBitmap;
    std::int32_t nViewWidth = 0;
    std::int32_t nViewHeight = 0;
    const platform::CodecLibrary* pfnImageDll = nullptr;
    std::int32_t hImageDll = 0;  // 1 once the codec layer is bound
};
