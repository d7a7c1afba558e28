#include "video/file/video_reader_frame.h"

#include <cstring>

#include "platform/text.h"
#include "video/file/video_reader.h"

bool ReaderFrameToWorkPicture(const VideoReader& reader, CPicture0& work) {
    if (reader.CurrentIndex() < 0) return false;
    const std::int32_t w = reader.Width();
    const std::int32_t h = reader.Height();
    if (!PictureSizeAllowed(24, w, h)) return false;
    const auto bytes = static_cast<std::size_t>(PictureRowsBytes(24, w, h));
    // A row block of the right size is kept, since a fresh one costs a page fault per page.
    platform::ByteBuffer bits;
    const bool reused = work.pBits.size() == bytes;
    if (reused)
        bits = std::move(work.pBits);
    else if (!bits.AllocateForOverwrite(bytes))
        return false;
    // The frame is converted straight into the picture's rows (the contexts were made when it
    // was decoded, so this does not fail on a frame the reader holds).
    if (!reader.CopyFrameTo(bits.data())) {
        if (reused) work.pBits = std::move(bits);
        return false;
    }
    work = CPicture0{};
    work.pBits = std::move(bits);
    work.nWidth = w;
    work.nHeight = h;
    work.nBpp = 24;
    platform::CopyFixed(work.szName, "Camera");
    return true;
}
