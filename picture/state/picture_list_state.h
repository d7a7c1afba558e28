#pragma once
// The picture work record, the palette of the last load and the document's picture mirror. A part
// of the state block (picture/global_state.h).

#include <cstdint>

#include "picture/picture0.h"
#include "platform/dib.h"

struct PictureListState {
    CPicture0 picWork;
    std::int32_t bCustomPalette = 0;
    platform::RgbQuad paletteCustom[256] = {};
    CPicture0* pPictures = nullptr;
    std::int32_t nPictures = 0;
    std::int32_t nCurPicture = 0;
};
