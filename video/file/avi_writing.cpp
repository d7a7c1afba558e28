/*
 * Writes an AVI file from frame-list pictures through CGlobalState. BeginAviFile checks the
 * target, fills the frame buffer from the first picture, asks for a compression and opens an
 * AviFileWriter. AppendAviFrame refills that same buffer with each picture as 24-bit rows and
 * writes it at the next position in the file. FinishAviFile closes the file and reports the
 * outcome. Between these calls the state block holds the writer, two stream markers and an
 * AviStreamInfo with the path and a count of refused frames.
 */
#include "video/file/avi_writing.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "picture/global_state.h"
#include "platform/messages.h"
#include "platform/ui_services.h"
#include "video/file/avi_writer.h"

namespace {

constexpr const char* kAviFilter = "AVI Files (*.avi)|*.avi|All Files (*.*)|*.*||";

// A function-local static, so a chooser installed at any time before BeginAviFile is the one used;
// it stays empty until SetAviCompressionChooser sets one.
AviCompressionChooser& Chooser() {
    static AviCompressionChooser chooser;
    return chooser;
}

// What the stream info slot holds: the stream header's fields that mean something here.
struct AviStreamInfo {
    char fccType[4] = {'v', 'i', 'd', 's'};
    std::uint32_t fccHandler = 0;
    std::uint32_t dwScale = 1;
    std::uint32_t dwRate = 0;
    std::uint32_t dwSuggestedBufferSize = 0;
    std::int32_t rcFrame[4] = {};
    std::string path;  // the file being written, for the messages
    // Frames of another size refused so far: the first is reported, the count at the end, so a
    // long list of them does not bring a message box per frame.
    std::int32_t refusedFrames = 0;
};

// The cast relies on aviStreamInfo holding the AviStreamInfo that BeginAviFile stores there.
AviStreamInfo* StreamInfo(CGlobalState& g) {
    return static_cast<AviStreamInfo*>(g.aviStreamInfo.get());
}

AviFileWriter* Writer(CGlobalState& g) {
    return static_cast<AviFileWriter*>(g.pAviFile.get());
}

std::string FramePrefix(CGlobalState& g, std::int32_t i) {
    const AviStreamInfo* info = StreamInfo(g);
    // Without stream info, the message names an empty path.
    return platform::msg::FrameNotWrittenTo(i, info ? info->path : "");
}

// Releases the streams and the file; the writer finishes the file as it goes.
void ReleaseAll(CGlobalState& g) {
    // The markers carry the writer's address, so they are dropped before the file itself.
    g.pAviStream.reset();
    g.pAviStreamCompressed.reset();
    g.pAviStream3.reset();
    g.pAviFile.reset();
}

void Disarm(CGlobalState& g) {
    // Clearing both flags ends the write-from-frames mode and any running step sequence.
    g.bAviFromFrames = 0;
    g.bFramesRunning = 0;
}

// The picture's rows as 24-bit rows into dst (stride of a 24-bit picture of its width).
void CopyAs24(const CPicture0& pic, std::uint8_t* dst) {
    // For 24 bits the two strides are equal, so each row is copied whole, padding included: a
    // 3-pixel row is 9 bytes padded to a 12-byte stride.
    const std::int64_t dstStride = platform::DibStride(24, pic.nWidth);
    const std::int64_t srcStride = platform::DibStride(pic.nBpp, pic.nWidth);
    const std::uint8_t* src = pic.pBits.data();
    if (pic.nBpp == 24) {
        for (std::int32_t y = 0; y < pic.nHeight; ++y)
            std::memcpy(dst + y * dstStride, src + y * srcStride,
                        static_cast<std::size_t>(dstStride));
        return;
    }
    // 8 bits through the picture's colour table (a grey ramp when it has none).
    platform::RgbQuad table[256];
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        table[i] =
            pic.pHeaderBlock ? pic.pHeaderBlock[0].bmiColors[i] : platform::RgbQuad{v, v, v, 0};
    }
    // Every depth other than 24 is read as one index byte per pixel, and each index is looked up
    // in the table built above.
    for (std::int32_t y = 0; y < pic.nHeight; ++y) {
        const std::uint8_t* s = src + y * srcStride;
        std::uint8_t* d = dst + y * dstStride;
        for (std::int32_t x = 0; x < pic.nWidth; ++x) {
            const platform::RgbQuad& c = table[s[x]];
            d[3 * x] = c.rgbBlue;
            d[3 * x + 1] = c.rgbGreen;
            d[3 * x + 2] = c.rgbRed;
        }
        // The bytes from 3 times the width up to the stride are zeroed because the buffer is
        // reused for every frame: width 3 fills 9 bytes and zeroes 3.
        std::fill(d + 3 * static_cast<std::int64_t>(pic.nWidth), d + dstStride, 0);
    }
}

bool PrepareFrameBuffer(CGlobalState& g, const CPicture0& pic) {
    const std::int64_t image = PictureRowsBytes(24, pic.nWidth, pic.nHeight);
    // The header pointer is cleared first, so a failed allocation leaves no pointer into the old
    // buffer, and AppendAviFrame then refuses to write.
    g.pAviFrameHeader = nullptr;
    if (!g.pAviFrameBuffer.Allocate(
            static_cast<std::size_t>(platform::kBitmapInfoHeaderSize + image)))
        return false;
    // The header is built in place at the start of the buffer, and the rows follow it at
    // kBitmapInfoHeaderSize.
    auto* h = new (g.pAviFrameBuffer.data()) platform::BitmapInfoHeader;
    h->biWidth = pic.nWidth;
    h->biHeight = pic.nHeight;
    h->biBitCount = 24;
    h->biSizeImage = static_cast<std::uint32_t>(image);
    g.pAviFrameHeader = h;
    CopyAs24(pic, g.pAviFrameBuffer.data() + platform::kBitmapInfoHeaderSize);
    return true;
}

bool EndsWithAvi(const std::string& s) {
    if (s.size() < 4) return false;
    // OR-ing with 0x20 lowers an upper-case ASCII letter, so ".AVI", ".Avi" and ".avi" all match;
    // names shorter than four characters never match.
    const std::string tail = s.substr(s.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'a' && (tail[2] | 0x20) == 'v' &&
           (tail[3] | 0x20) == 'i';
}

}  // namespace

void SetAviCompressionChooser(AviCompressionChooser chooser) {
    Chooser() = std::move(chooser);
}

std::string AviOutputPath(const std::string& chosen) {
    // "clip" becomes "clip.avi", while "clip.AVI" stays as it is.
    return EndsWithAvi(chosen) ? chosen : chosen + ".avi";
}

void BeginAviFile(CGlobalState& g, const CPicture0& pic) {
    platform::FileDialogSpec spec;
    spec.filter = kAviFilter;
    spec.defaultExt = "avi";
    spec.initialPath = "*.avi";
    spec.overwritePrompt = true;
    const auto chosen = platform::Ui().ChooseSaveFile(spec);
    // Cancelling the dialog disarms writing without a message and leaves hrAvi as it was.
    if (!chosen) {
        Disarm(g);
        return;
    }
    const std::string path = AviOutputPath(*chosen);

    // Every failure after the name is known goes through this lambda: it closes whatever is open,
    // sets hrAvi to -1, disarms writing and shows one error naming the file.
    auto fail = [&g, &path](const std::string& why) {
        ReleaseAll(g);
        g.hrAvi = -1;
        Disarm(g);
        platform::Warn(platform::msg::CannotSaveFile(platform::msg::Path(path), why),
                       platform::MsgIcon::Error);
    };
    if (PixelBytesToWrite(pic) < 0) return fail(platform::msg::kNoFirstFrame);
    // Found out before the operator chooses a compression for a file that cannot be written.
    if (const platform::Status writable = AviFileWriter::CheckWritable(path); !writable)
        return fail(writable.message);
    if (!PrepareFrameBuffer(g, pic)) return fail(platform::msg::kNoMemoryLower);
    // Reached only after the checks and the buffer succeed; any file still open from before is
    // closed here, before the new one is created.
    ReleaseAll(g);

    std::string encoder;
    if (Chooser()) {
        const auto choice = Chooser()(pic.nWidth, pic.nHeight);
        // A cancelled compression choice ends silently, like a cancelled file dialog, but it also
        // sets hrAvi to -1.
        if (!choice) {
            g.hrAvi = -1;
            Disarm(g);
            return;
        }
        encoder = *choice;
    }
    // A rate of 0 or less is written as 1 frame per second.
    const std::int32_t fps = std::max(1, g.nAviFps);
    platform::Status created;
    std::shared_ptr<AviFileWriter> writer =
        AviFileWriter::Create(path, pic.nWidth, pic.nHeight, fps, encoder, created);
    if (!writer) return fail(created.message);

    auto info = std::make_shared<AviStreamInfo>();
    info->dwRate = static_cast<std::uint32_t>(fps);
    info->dwSuggestedBufferSize = g.pAviFrameHeader->biSizeImage;
    info->rcFrame[2] = pic.nWidth;
    info->rcFrame[3] = pic.nHeight;
    info->path = path;
    // The info and the writer are stored only after Create succeeds, so a failed Create leaves the
    // state as ReleaseAll left it.
    g.aviStreamInfo = info;
    g.pAviFile = writer;
    // Markers of the stream: they share nothing and are never used without the file.
    g.pAviStream = EngineHandle(EngineHandle(), writer.get());
    g.pAviStreamCompressed = EngineHandle(EngineHandle(), writer.get());
    g.hrAvi = 0;
}

void AppendAviFrame(CGlobalState& g, const CPicture0& pic, std::int32_t i) {
    AviFileWriter* writer = Writer(g);
    // Without a begun file or a frame header nothing can be written; the message gives only the
    // frame position, since no path may be known.
    if (!writer || !g.pAviStreamCompressed || !g.pAviFrameHeader) {
        g.hrAvi = -1;
        platform::Warn(platform::msg::FrameNotWritten(i), platform::MsgIcon::Error);
        return;
    }
    if (PixelBytesToWrite(pic) < 0) {
        g.hrAvi = -1;
        platform::Warn(FramePrefix(g, i) + platform::msg::kNoFramePicture);
        return;
    }
    if (pic.nWidth != writer->Width() || pic.nHeight != writer->Height()) {
        g.hrAvi = -1;
        AviStreamInfo* info = StreamInfo(g);
        // The post-increment counts every mismatch but warns only on the first: after three
        // refused frames, one warning has been shown and refusedFrames is 3, which FinishAviFile
        // reports at the end. Without stream info, every mismatch warns.
        if (info && info->refusedFrames++ > 0) return;
        platform::Warn(FramePrefix(g, i) + platform::msg::FrameSizeMismatch(pic.nWidth, pic.nHeight,
                                                                            writer->Width(),
                                                                            writer->Height()));
        return;
    }
    std::uint8_t* rows = g.pAviFrameBuffer.data() + platform::kBitmapInfoHeaderSize;
    CopyAs24(pic, rows);
    // biSizeImage is set again for each frame from the current picture, whose size matches the
    // first picture because of the check above.
    g.pAviFrameHeader->biSizeImage =
        static_cast<std::uint32_t>(PictureRowsBytes(24, pic.nWidth, pic.nHeight));
    // Frames follow each other in the file whatever their places in the list: a refused frame
    // leaves no empty slot behind.
    const platform::Status written = writer->WriteFrame(rows, writer->FramesWritten());
    if (written) {
        g.hrAvi = 0;
        return;
    }
    g.hrAvi = -1;
    platform::Warn(FramePrefix(g, i) + written.message, platform::MsgIcon::Error);
}

bool FinishAviFile(CGlobalState& g) {
    platform::Status finished;
    std::int32_t refused = 0;
    std::string path;
    // With no writer the default status stands, so closing when nothing is open counts as success.
    if (AviFileWriter* writer = Writer(g)) {
        finished = writer->Finish();
        if (AviStreamInfo* info = StreamInfo(g)) {
            // The count is reset here, so it is reported once per file.
            refused = std::exchange(info->refusedFrames, 0);
            path = info->path;
        }
    }
    // Finish has already run, so the index is written while the writer still exists;
    // bFramesRunning is left to the caller.
    ReleaseAll(g);
    g.bAviFromFrames = 0;
    if (!finished) {
        g.hrAvi = -1;
        platform::Warn(platform::msg::CannotSaveFile(platform::msg::Path(path), finished.message),
                       platform::MsgIcon::Error);
    } else if (refused > 1) {
        platform::Warn(platform::msg::OtherSizeFramesSkipped(refused, path));
    }
    return finished.Ok();
}
