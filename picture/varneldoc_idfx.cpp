// The document's picture-with-figures files (*.idfx).
#include <filesystem>

#include "picture/bmp_read.h"
#include "picture/dib_header.h"
#include "picture/global_state.h"
#include "picture/idfx_file.h"
#include "picture/load_hooks.h"
#include "picture/varneldoc.h"
#include "platform/commands.h"
#include "platform/input_file.h"
#include "platform/messages.h"
#include "platform/read_notes.h"
#include "platform/text.h"
#include "platform/ui_services.h"

// Opens and saves the document's picture-with-figures files. Opening asks for a file and reads all
// of it into an IdfxContents while the document stays as it was. Only then does it rebuild
// g_.picWork from those contents and allocate its display header and adjusted buffer. It applies
// the current scale and figure colours, appends the result as the newest picture, and refreshes
// the tables, zoom and draw-mode commands. Saving serializes the current picture, writes it with
// an atomic replace and, only on success, marks it saved.
void CVarnelDoc::OnOpenIdfx() {
    platform::FileDialogSpec spec;
    spec.filter = kIdfxFilter;
    spec.overwritePrompt = false;
    const auto path = platform::Ui().ChooseOpenFile(spec);
    if (!path) return;
    platform::InputFile file;
    if (const platform::Status opened = file.Open(*path); !opened) {
        platform::Warn(platform::msg::CannotOpenFile(platform::msg::Path(*path), opened.message));
        return;
    }
    // The whole file is read and checked before the document changes.
    IdfxContents c;
    platform::Status read;
    {
        const platform::WaitCursor wait;  // a large picture's file takes its time
        // NameOwnFile tags ReadIdfx's status with the file kind and path. A message that comes
        // with success is kept and shown once the picture is in place.
        read = platform::NameOwnFile(platform::msg::OwnFile::kIdfx, *path, ReadIdfx(file, c));
    }
    if (!read) {
        platform::Warn(read.message);
        return;
    }
    file.Close();

    // The work picture is reset first, so no field of an earlier picture carries over into the new
    // one.
    g_.picWork = CPicture0{};
    CPicture0& pic = g_.picWork;
    platform::SetFixedUtf8(pic.szPath, std::filesystem::path(*path).stem().string());
    platform::SetFixedUtf8(pic.szName, FileTitle(*path));
    pic.fZoom = 1.0f;
    pic.nWidth = c.nWidth;
    pic.nHeight = c.nHeight;
    pic.nBpp = c.nBpp;
    pic.nBitCount = c.nBpp;
    pic.bCalibrated = c.bCalibrated;
    pic.pBits = std::move(c.pixels);
    // On failure the work picture is reset again, so no half-built picture holding the moved
    // pixels stays behind. The list of pictures has not been touched yet.
    if (!BuildWorkDibHeader(g_) || !AllocAdjustedBuffer(pic)) {
        g_.picWork = CPicture0{};
        platform::Warn(platform::msg::kNoMemory);
        return;
    }
    // The current scale and figure colours replace the file's; its calibrated flag stays.
    pic.nScalePixels = g_.params.nScalePixels;
    pic.fScaleValue = g_.params.fScaleValue;
    pic.clrFigure = g_.params.clrFigure;
    pic.clrFigureText = g_.params.clrFigureText;
    for (CFig& fig : c.figs) {
        fig.clrLine = pic.clrFigure;
        fig.clrText = pic.clrFigureText;
    }
    pic.figs = std::move(c.figs);
    // The last figure becomes current, and with no figures the index is 0: three figures give
    // nCurFig 2.
    pic.nCurFig = pic.figs.empty() ? 0 : static_cast<std::int32_t>(pic.figs.size()) - 1;
    pic.bJustLoaded = 1;
    ComputeLoadedVisibleRect(g_, pic);
    AppendLoadedPicture();
    title_ = FileTitle(*path);

    g_.bDrawMode = 0;
    // The newest picture, the last in the list, becomes current, and draw mode is turned off.
    g_.nCurPicture = g_.nPictures - 1;
    RefillPictureTable();
    if (shell_.refillFigureTable) shell_.refillFigureTable();
    Send(platform::kCmdRedraw);
    // The zoom radio group shows 1:1, matching the fZoom of 1.0 set above.
    CheckRadio(platform::kCmdZoom1to1, platform::kCmdZoom4to1, platform::kCmdZoom1to1);
    SetChecked(platform::kCmdDrawMode, false);
    if (!read.message.empty()) platform::Warn(read.message);  // what was mended, said once
}

void CVarnelDoc::OnSaveIdfx() {
    // Without a valid current picture the command does nothing; the same check runs again after
    // the chooser closes.
    if (g_.nCurPicture < 0 || static_cast<std::size_t>(g_.nCurPicture) >= pictures_.size()) return;
    platform::FileDialogSpec spec;
    spec.filter = kIdfxFilter;
    spec.overwritePrompt = true;
    const auto chosen = platform::Ui().ChooseSaveFile(spec);
    if (!chosen) return;
    const std::string path = WithIdfxExtension(*chosen);
    // The picture may have gone while the chooser was open.
    if (g_.nCurPicture < 0 || static_cast<std::size_t>(g_.nCurPicture) >= pictures_.size()) return;
    std::vector<std::uint8_t> bytes;
    platform::Status st;
    {
        const platform::WaitCursor wait;
        // A picture that SerializeIdfx rejects is reported as having no points; otherwise the
        // bytes replace the chosen file atomically.
        if (!SerializeIdfx(pictures_[g_.nCurPicture], bytes))
            st = platform::Fail(platform::msg::kNoPicturePoints);
        else
            st = platform::WriteFileAtomic(path, bytes);
    }
    if (!st) {
        platform::Warn(platform::msg::CannotSaveFile(platform::msg::Path(path), st.message),
                       platform::MsgIcon::Error);
        return;
    }
    // Only a successful write marks the picture as saved.
    MarkCurrentSaved();
}
