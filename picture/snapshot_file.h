#pragma once
// .sav files: a snapshot of one picture's pixels, written before a picture is converted from 24
// to 8 bits. A 24-byte header (width, height, bits per pixel, view position x and y, zoom), then
// the pixel rows bottom-up at the picture's stride. Little-endian, no signature.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture/levels_params.h"
#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "platform/binio.h"
#include "platform/byte_source.h"
#include "platform/owned_array.h"
#include "platform/record_layout.h"

constexpr std::size_t kSnapshotHeaderSize = 24;

struct SnapshotHeader {
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    std::int32_t nBpp = 0;
    std::int32_t nX0 = 0;
    std::int32_t nY0 = 0;
    float fZoom = 0;
};

template <>
struct platform::RecordLayout<SnapshotHeader> {
    static constexpr auto fields =
        std::tuple{&SnapshotHeader::nWidth, &SnapshotHeader::nHeight, &SnapshotHeader::nBpp,
                   &SnapshotHeader::nX0,    &SnapshotHeader::nY0,     &SnapshotHeader::fZoom};
};
static_assert(platform::RecordSize<SnapshotHeader>() == kSnapshotHeaderSize);

// The bytes of a snapshot of the picture. False when it has no 8- or 24-bit pixels of its size.
bool SerializeSnapshot(const CPicture0& pic, std::vector<std::uint8_t>& out);

// Reads the header and the pixel rows. The header is checked first (8 or 24 bits, a size within
// the picture caps, one of the view's zoom steps, all rows present); on failure nothing is
// returned and the message holds the operator's reason (Russian). Bytes after the rows are left
// out, and a successful status's message then holds that note's item (ReadNotes). The view
// position is not taken: a restored picture is placed at (0, 0).
platform::Status ReadSnapshot(platform::ByteSource& file, SnapshotHeader& header,
                              platform::ByteBuffer& pixels);

// <program folder>/Par/pic%.2d.sav for a picture index (pic00.sav, pic01.sav, ..., pic100.sav).
std::string SnapshotFilePath(const CGlobalState& g, std::int32_t index);

// Writes the snapshot atomically; fails when the picture has no pixels or the file cannot be
// written (the Par folder is not created).
platform::Status SavePictureFile(const CPicture0& pic, const std::string& path);

// The snapshot of the current picture, under the wait cursor. The picture is marked (index +
// 100) only when the file was written, so a failed write can never bring back an older file.
platform::Status SaveCurrentPicture(CGlobalState& g);

// Reads a snapshot into the picture. The whole file is checked and the new picture built aside
// first; only then is the picture replaced by a fresh record (its figures, undo slots and object
// list go with the old one): width, height, bits and zoom from the file, at (0, 0), with its
// header, display copy, visible rectangle and adjusted buffer, and the levels preview applied
// when it is on. On failure the picture is unchanged. The message is the operator's whole
// text naming the file: why it could not be opened or was refused, or what was left out.
platform::Status LoadPictureFile(CGlobalState& g, CPicture0& pic, const std::string& path);

// Reads the current picture's snapshot back when the picture carries the mark of its own index.
platform::Status RestoreCurrentPicture(CGlobalState& g);

// The levels preview step of LoadPictureFile (the image operations install it at start-up).
void SetSnapshotLevelsStep(std::function<void(CPicture0&, const LevelsParams&)> step);
