#pragma once
// The document's histogram mirrors and their work records. A part of the state block
// (picture/global_state.h).

#include <cstdint>

#include "picture/gist.h"

struct HistogramsState {
    std::int32_t nCurGist = 0;
    std::int32_t nGists = 0;
    CGist gistWork;
    CGist* pGists = nullptr;
    std::int32_t nCurGist2 = 0;
    std::int32_t nGists2 = 0;
    CGist2 gist2Work;
    CGist2* pGists2 = nullptr;
};
