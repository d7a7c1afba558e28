/*
 * Converts a preview frame (BGR, top row first) into the bottom-up, four-byte-padded rows of a
 * 24-bit bitmap and its header and file bytes, and loads those rows into the work picture.
 */
#include "video/camera_frame.h"

#include <cstring>

#include "platform/binio.h"
#include "platform/bmp_headers.h"
#include "platform/text.h"

namespace camera {

std::vector<std::uint8_t> FrameDibRows(const CameraFrame& frame) {
    const int w = frame.width, h = frame.height;
    // A stride shorter than a row, or too few bytes for height rows, would make the copy read past
    // the frame, so such frames give no rows.
    if (!PictureSizeAllowed(24, w, h) || frame.stride < w * 3 ||
        frame.bytes.size() < static_cast<std::size_t>(frame.stride) * h)
        return {};
    const std::size_t dstStride = static_cast<std::size_t>(platform::DibStride(24, w));
    std::vector<std::uint8_t> rows(dstStride * h, 0);
    // Source row y lands at row h-1-y. The padding (one byte per row at width 5: 15 bytes padded
    // to 16) stays zero from the vector's initialisation.
    for (int y = 0; y < h; ++y)
        std::memcpy(rows.data() + static_cast<std::size_t>(h - 1 - y) * dstStride,
                    frame.bytes.data() + static_cast<std::size_t>(y) * frame.stride,
                    static_cast<std::size_t>(w) * 3);
    return rows;
}

platform::BitmapInfoHeader FrameBitmapHeader(const CameraFrame& frame) {
    return Rgb24BitmapHeader(frame.width, frame.height);
}

platform::BitmapInfoHeader Rgb24BitmapHeader(int width, int height) {
    platform::BitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = 24;
    h.biSizeImage = static_cast<std::uint32_t>(PictureRowsBytes(24, width, height));
    return h;
}

std::vector<std::uint8_t> BitmapHeaderBytes(const platform::BitmapInfoHeader& h) {
    platform::ByteWriter w;
    platform::WriteRecord(w, h);
    return w.Take();
}

bool FrameToWorkPicture(const CameraFrame& frame, CPicture0& work) {
    std::vector<std::uint8_t> rows = FrameDibRows(frame);
    platform::ByteBuffer bits;
    // The picture is reset only after both the rows and the buffer exist, so a failure leaves it
    // as it was.
    if (rows.empty() || !bits.AllocateForOverwrite(rows.size())) return false;
    std::memcpy(bits.data(), rows.data(), rows.size());
    work = CPicture0{};
    work.nWidth = frame.width;
    work.nHeight = frame.height;
    work.nBpp = 24;
    platform::CopyFixed(work.szName, "Camera");
    work.pBits = std::move(bits);
    return true;
}

}  // namespace camera
