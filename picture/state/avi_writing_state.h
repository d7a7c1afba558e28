#pragma once
// The AVI file being written: its streams, the frame buffer and the writing flags. A part of the
// state block (picture/global_state.h).

#include <cstdint>

#include "picture/state/engine_handle.h"
#include "platform/dib.h"
#include "platform/owned_array.h"

struct AviWritingState {
    platform::BitmapInfoHeader* pAviFrameHeader = nullptr;  // inside pAviFrameBuffer
    EngineHandle aviStreamInfo;
    EngineHandle pAviFile;
    EngineHandle pAviStream;
    EngineHandle pAviStreamCompressed;
    EngineHandle pAviStream3;
    std::int32_t hrAvi = 0;
    platform::ByteBuffer pAviFrameBuffer;
    std::int32_t nAviFps = 0;
    std::int32_t bAviFromFrames = 0;
    std::int32_t bAviPlay = 0;
};
