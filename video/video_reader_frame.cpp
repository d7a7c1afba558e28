#include "video/video_reader_frame.h"

#include <cstring>

#include "platform/text.h"
#include "video/video_reader.h"

bool ReaderFrameToWorkPicture(const VideoReader& reader, CPicture0& work) {
    if (reader.CurrentIndex() < 0) return false;
    const std::int32_t w = reader.Width();
    const std::int32_t h = reader.Height();
    const std::vector<std::uint8_t>& rows = reader.Rows();
    if (!PictureSizeAllowed(24, w, h) ||
        rows.size() != static_cast<std::size_t>(PictureRowsBytes(24, w, h)))
        return false;
    // A row block of the right size is kept, since a fresh one costs a page fault per page.
    platform::ByteBuffer bits;
    if (work.pBits.size() == rows.size())
        bits = std::move(work.pBits);
    else if (!bits.AllocateForOverwrite(rows.size()))
        return false;
    std::memcpy(bits.data(), rows.data(), rows.size());
    work = CPicture0{};
    work.pBits = std::move(bits);
    work.nWidth = w;
    work.nHeight = h;
    work.nBpp = 24;
    platform::CopyFixed(work.szName, "Camera");
    return true;
}
