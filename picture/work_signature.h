#pragma once
// Fingerprints of the work the document holds, to tell at exit whether anything changed since a
// picture arrived or was last saved: a picture's size, depth, pixel rows, figures and objects;
// the brightness histograms. Equal fingerprints mean no change (64 bits: a change goes unseen
// with a chance of one in 2^64). Names, visibility and the view's place are no work.

#include <cstdint>
#include <span>

#include "picture/gist.h"
#include "picture/picture0.h"

std::uint64_t PictureWorkSignature(const CPicture0& pic);
std::uint64_t GistsWorkSignature(std::span<const CGist> gists);
