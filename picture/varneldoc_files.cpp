// The document's picture files: loading, the frame loaders, saving, and grabbed frames.
#include <algorithm>

#include "picture/avi_close.h"
#include "picture/bmp_read.h"
#include "picture/codec_load.h"
#include "picture/dib_header.h"
#include "picture/global_state.h"
#include "picture/load_hooks.h"
#include "picture/picture_files.h"
#include "picture/undo_history.h"
#include "picture/varneldoc.h"
#include "platform/codec/bmp_format.h"
#include "platform/codec/codec_library.h"
#include "platform/codec/picture_formats.h"
#include "platform/commands.h"
#include "platform/input_file.h"
#include "platform/messages.h"
#include "platform/picture_limits.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace {

void TakeFigureColours(const CGlobalState& g, CPicture0& pic) {
    pic.clrFigure = g.params.clrFigure;
    pic.clrFigureText = g.params.clrFigureText;
}

void TakeCalibration(const CGlobalState& g, CPicture0& pic) {
    pic.nScalePixels = g.params.nScalePixels;
    pic.fScaleValue = g.params.fScaleValue;
}

platform::Status OpenFailure(const platform::Status& st) {
    return platform::CodecFail(platform::CodecCode::kCannotOpen, st.message);
}

platform::Status SavePicture(const CGlobalState& g, const CPicture0& pic, const std::string& path) {
    using platform::CodecCode;
    const platform::CodecLibrary* lib = g.pfnImageDll;
    if (!lib) return platform::CodecFail(CodecCode::kNoLibrary);
    if (pic.nBitCount == 24) {
        if (platform::Status st = lib->CreateImage0(pic.nWidth, pic.nHeight); !st.Ok()) return st;
        return lib->SaveJPG24(path.c_str(), pic.pBits.data(), pic.pBits.size(), pic.nWidth,
                              pic.nHeight);
    }
    if (pic.nBitCount == 8) {
        if (platform::Status st = lib->CreateImage08(pic.nWidth, pic.nHeight); !st.Ok()) return st;
        // The picture's own colour table goes into the file.
        platform::RgbQuad grey[256];
        platform::FillGreyRamp(grey);
        const platform::RgbQuad* table = pic.pbi ? pic.pbi->bmiColors : grey;
        return lib->SaveBMP8(path.c_str(), pic.pBits.data(), pic.pBits.size(), pic.nWidth,
                             pic.nHeight, table);
    }
    return platform::CodecOk();
}

// A save of a large picture takes seconds: the wait cursor is shown while it runs, and gone
// before any message about it.
template <typename Save>
platform::Status SaveWaiting(Save save) {
    const platform::WaitCursor wait;
    return save();
}

void ReportSaveFailure(const std::string& path, const platform::Status& st) {
    if (st.Ok()) return;
    platform::Warn(
        platform::msg::CannotSaveFile(platform::msg::Path(path), platform::CodecStatusText(st)),
        platform::MsgIcon::Error);
}

}  // namespace

platform::Status CVarnelDoc::Serialize(const std::string& path) {
    platform::Status st;
    {
        // Reading and decoding a large picture takes seconds; the report of a damaged file
        // below comes with the normal cursor again.
        const platform::WaitCursor wait;
        st = LoadPictureFile(path);
    }
    if (!st.Usable()) return platform::Fail(platform::CodecStatusText(st), st.code);
    // The first run on the picture finds its undo block ready, where the picture and that block
    // stay within what an open may hold (pictures up to 85 MB); a larger one's first run takes
    // fresh memory, as a picture only looked at costs itself alone.
    if (!pictures_.empty()) {
        const CPicture0& pic = pictures_.back();
        const std::int64_t bytes = PictureRowsBytes(pic.nBitCount, pic.nWidth, pic.nHeight);
        if (2 * bytes <= platform::OpenPeakBytes(bytes)) PrepareNextSnapshot(pic);
    }
    if (st.code == platform::CodecCode::kIncomplete) ReportIncompletePicture(path, st);
    return {};
}

platform::Status CVarnelDoc::LoadPictureFile(const std::string& path) {
    // An AVI file being written is closed first.
    CloseAviFile(g_);
    if (shell_.beforePictureLoad) shell_.beforePictureLoad();
    {
        // The own BMP road is chosen by the file's signature, whatever its name.
        platform::InputFile file;
        const platform::Status opened = file.Open(path);
        if (!opened) return OpenFailure(opened);
        std::uint8_t head[2] = {};
        const std::size_t got = file.ReadAt(0, head, sizeof head);
        if (platform::HasBmpSignature(std::span<const std::uint8_t>(head, got))) {
            const platform::Status st = ReadBmpFile(*this, path, file);
            if (!st.Usable()) return st;
            // The last zoom command is applied to the new picture as well.
            if (g_.nZoomIndex != 0) Send(platform::kCmdZoom1to1 + g_.nZoomIndex);
            title_ = FileTitle(path);
            return st;
        }
    }

    const platform::Status st = LoadCodecIntoWork(g_, path);
    if (!st.Usable()) return st;
    CPicture0& pic = g_.picWork;
    platform::SetFixedUtf8(pic.szPath, path);
    platform::SetFixedUtf8(pic.szName, FileTitle(path));
    TakeFigureColours(g_, pic);
    TakeCalibration(g_, pic);
    pic.bJustLoaded = 1;
    AppendLoadedPicture();
    Send(platform::kCmdRedraw);
    Send(platform::kCmdSyncScrollBars);
    CheckRadio(platform::kCmdZoom1to1, platform::kCmdZoom4to1, platform::kCmdZoom1to1);
    g_.nCurPicture = g_.nPictures - 1;
    RefillPictureTable();
    title_ = FileTitle(path);
    return st;
}

platform::Status CVarnelDoc::LoadBmpFrame(const std::string& path, const std::string& name) {
    platform::InputFile file;
    const platform::Status opened = file.Open(path);
    if (!opened) return OpenFailure(opened);
    const platform::Status st = ReadBmpIntoWork(g_, file);
    if (!st.Usable()) {
        if (st.code == platform::CodecCode::kNoMemory) platform::Warn(platform::msg::kNoMemory);
        return st;
    }
    CPicture0& pic = g_.picWork;
    TakeFigureColours(g_, pic);
    platform::SetFixedUtf8(pic.szPath, path);
    platform::SetFixedUtf8(pic.szName, name);
    title_ = path;
    pic.bHidden = 1;
    pic.nX0 = 0;
    pic.nY0 = 0;
    ComputeLoadedVisibleRect(g_, pic);
    AppendLoadedPicture();
    return st;
}

platform::Status CVarnelDoc::LoadImageFrame(const std::string& path, const std::string& name) {
    const platform::Status st = LoadCodecIntoWork(g_, path);
    if (!st.Usable()) return st;
    CPicture0& pic = g_.picWork;
    platform::SetFixedUtf8(pic.szPath, path);
    platform::SetFixedUtf8(pic.szName, name);
    TakeFigureColours(g_, pic);
    AppendLoadedPicture();
    return st;
}

void CVarnelDoc::OnFileSave() {
    if (g_.nCurPicture < 0 || static_cast<std::size_t>(g_.nCurPicture) >= pictures_.size()) return;
    platform::FileDialogSpec spec;
    spec.filter = platform::PictureSaveFilter();
    spec.defaultExt = "bmp";
    spec.overwritePrompt = true;
    const auto path = platform::Ui().ChooseSaveFile(spec);
    if (!path) return;
    const platform::Status st =
        SaveWaiting([&] { return SavePicture(g_, pictures_[g_.nCurPicture], *path); });
    ReportSaveFailure(*path, st);
    if (st.Ok()) MarkCurrentSaved();
}

void CVarnelDoc::OnSaveWithDrawing() {
    if (pictures_.empty()) return;
    if (!saveWithDrawing_) {
        platform::Warn(platform::msg::kSaveWithDrawingUnavailable, platform::MsgIcon::Information);
        return;
    }
    platform::FileDialogSpec spec;
    spec.filter = platform::PictureSaveFilter();
    spec.defaultExt = "bmp";
    spec.overwritePrompt = true;
    const auto path = platform::Ui().ChooseSaveFile(spec);
    if (!path) return;
    const platform::Status st = SaveWaiting([&] { return saveWithDrawing_(*path); });
    ReportSaveFailure(*path, st);
    if (st.Ok()) MarkCurrentSaved();
}

bool CVarnelDoc::AddAviFramePicture() {
    CPicture0& work = g_.picWork;
    // A frame is taken only when its pixels are all there; the pictures stay otherwise.
    if ((work.nBpp != 8 && work.nBpp != 24) ||
        !PictureSizeAllowed(work.nBpp, work.nWidth, work.nHeight) ||
        work.pBits.size() < static_cast<std::uint64_t>(work.Stride(work.nBpp) * work.nHeight))
        return false;
    work.fZoom = 1.0f;
    TakeFigureColours(g_, work);
    if (!BuildWorkDibHeader(g_) || !AllocAdjustedBuffer(work)) {
        platform::Warn(platform::msg::kNoMemory);
        return false;
    }
    // A frame that replaces one of its size leaves its memory in place: the rows replaced stay in
    // the work picture for the next frame, and no freed page goes back to the system, since the
    // next step would fault it in again (a page costs more than its share of a decode).
    platform::ByteBuffer spare;
    const bool sameSize =
        pictures_.size() == 1 && pictures_.front().pBits.size() == work.pBits.size();
    if (sameSize) spare = std::move(pictures_.front().pBits);
    if (!pictures_.empty()) DeleteAllPictures(sameSize);
    AppendLoadedPicture();
    g_.picWork.pBits = std::move(spare);
    Send(platform::kCmdRedraw);
    RefillPictureTable();
    if (g_.nZoomIndex != 0) Send(platform::kCmdZoom1to1 + g_.nZoomIndex);
    if (!pictures_.empty()) {
        pictures_.front().nX0 = g_.nKeepX0;
        pictures_.front().nY0 = g_.nKeepY0;
    }
    return true;
}
