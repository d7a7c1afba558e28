/*
 * Reads a BMP into the shared work picture and adds it to the document. ReadBmpIntoWork resets
 * picWork, checks the header, builds a 40-byte header block, then reads and normalizes the rows;
 * any failure after the first reset resets picWork again. ReadBmpFile then copies the figure and
 * scale settings from the parameters and sets the path, name and title. Last, it asks the document
 * to append the picture, refill its table, redraw and sync the scroll bars.
 */
#include "picture/bmp_read.h"

#include "picture/global_state.h"
#include "picture/load_hooks.h"
#include "picture/normalize_dib.h"
#include "picture/varneldoc.h"
#include "platform/codec/bmp_format.h"
#include "platform/commands.h"
#include "platform/text.h"
#include "platform/ui_services.h"

platform::Status ReadBmpIntoWork(CGlobalState& g, platform::ByteSource& file) {
    using platform::CodecCode;
    g.picWork = CPicture0{};
    CPicture0& pic = g.picWork;
    pic.fZoom = 1.0f;

    platform::BmpInfo info;
    platform::Status st = platform::ReadBmpInfo(file, info);
    if (!st.Ok()) return st;

    if (!pic.pHeaderBlock.Allocate(1)) return platform::CodecFail(CodecCode::kNoMemory);
    platform::BitmapInfo& block = pic.pHeaderBlock[0];
    platform::BitmapInfoHeader& h = block.bmiHeader;
    h = info.header;
    // The block holds the 40-byte header and a full table: rows as delivered, bottom-up.
    h.biSize = platform::kBitmapInfoHeaderSize;
    // The layout fields come from info.image rather than the file's header, and compression and
    // palette counts are cleared, so the header describes the rows actually stored.
    h.biHeight = info.image.height;
    h.biBitCount = static_cast<std::uint16_t>(info.image.bits);
    h.biCompression = 0;
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    if (info.image.bits == 8)
        for (int i = 0; i < 256; ++i) block.bmiColors[i] = info.image.palette[i];

    // The pixel block is a whole picture's rows, whatever bfSize or biSizeImage claim. The
    // reader sets every byte of it (rows the file lacks and row padding to zero).
    const std::int64_t size = info.image.PixelBytes();
    if (!pic.pBits.AllocateForOverwrite(static_cast<std::size_t>(size))) {
        g.picWork = CPicture0{};
        return platform::CodecFail(CodecCode::kNoMemory);
    }
    st = platform::ReadBmpPixels(file, info, pic.pBits.data(), pic.pBits.size());
    // The check is Usable rather than Ok: a cut file still gives a picture, and its status goes
    // back to the caller.
    if (!st.Usable()) {
        g.picWork = CPicture0{};
        return st;
    }
    if (!NormalizeLoadedDib(pic, size)) {
        g.picWork = CPicture0{};
        return platform::CodecFail(CodecCode::kNoMemory);
    }
    return st;
}

platform::Status ReadBmpFile(CVarnelDoc& doc, const std::string& path, platform::ByteSource& file) {
    CGlobalState& g = doc.State();
    const platform::Status st = ReadBmpIntoWork(g, file);
    // An unusable status returns before the document is touched.
    if (!st.Usable()) return st;
    CPicture0& pic = g.picWork;
    pic.clrFigure = g.params.clrFigure;
    pic.clrFigureText = g.params.clrFigureText;
    pic.nScalePixels = g.params.nScalePixels;
    pic.fScaleValue = g.params.fScaleValue;
    platform::SetFixedUtf8(pic.szPath, path);
    platform::SetFixedUtf8(pic.szName, FileTitle(path));
    doc.SetTitle(path);
    // These are set before the visible rectangle is computed from the picture.
    pic.nX0 = 0;
    pic.nY0 = 0;
    pic.bJustLoaded = 1;
    ComputeLoadedVisibleRect(g, pic);
    doc.AppendLoadedPicture();
    doc.RefillPictureTable();
    doc.SendCommand(platform::kCmdRedraw);
    doc.SendCommand(platform::kCmdSyncScrollBars);
    return st;
}

void ReportIncompletePicture(const std::string& path, const platform::Status& status) {
    platform::Warn(platform::CodecStatusText(status) + "\n" + path);
}

std::string FileTitle(const std::string& path) {
    // Only '/' separates parts: "a/b.bmp" gives "b.bmp", and a path without a slash comes back
    // whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
