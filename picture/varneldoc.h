#pragma once
// CVarnelDoc: the document. It owns the arrays of pictures, brightness and object-size
// histograms and calibration rows, and each picture's figures; after every change it mirrors an
// array into the state block as (address of element 0, count, current index). New elements are
// built in the state block's work record of their type and moved in.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture/gist.h"
#include "picture/picture0.h"
#include "picture/scale0.h"
#include "picture/state/global_state_fwd.h"
#include "picture/work_signature.h"
#include "platform/codec/codec_status.h"

namespace platform {
class CommandRouter;
}

class CVarnelDoc {
  public:
    // Notifications the document gives the shell. Each may be empty (tests, start-up).
    struct Shell {
        platform::CommandRouter* router = nullptr;  // redraw, scroll sync, button checks
        std::function<void()> refillPictureTable;   // when that panel is visible
        std::function<void()> refillFigureTable;    // when that panel is visible
        std::function<void()> clearRubberBand;      // the view's dragged rectangle
        std::function<void()> paramsToDialogs;      // the panels show the parameters read
        // Before a picture file loads: reset the overlay modes, refresh the image-functions pages.
        std::function<void()> beforePictureLoad;
    };

    // What the add-figure command builds with: the figure from the drawn contour into figWork,
    // and the filled pixels of a closed figure's contour (negative when it could not). Every
    // document builds with Real(), the figure routines of this library; a test may hand it a
    // builder of its own.
    class FigureBuilder {
      public:
        virtual ~FigureBuilder() = default;
        static FigureBuilder& Real();
        virtual bool Create(CGlobalState& g);
        virtual std::int64_t FillClosed(CGlobalState& g);
    };

    explicit CVarnelDoc(CGlobalState& g) : g_(g) {}
    CVarnelDoc(const CVarnelDoc&) = delete;
    CVarnelDoc& operator=(const CVarnelDoc&) = delete;

    void SetShell(Shell shell) { shell_ = std::move(shell); }
    const Shell& GetShell() const { return shell_; }
    void SetFigureBuilder(FigureBuilder& b) { figureBuilder_ = &b; }
    CGlobalState& State() { return g_; }

    // Pictures.
    void AddWorkPicture();
    bool AddNewPicture(std::int32_t bpp, std::int32_t width, std::int32_t height);
    void DeletePicture(std::int32_t i);
    // keepMemory: the freed pages stay with the process, for a picture of the same size that
    // comes next (a video frame step).
    void DeleteAllPictures(bool keepMemory = false);
    // Exchanges pictures i and j with everything they carry (figures included).
    void SwapPictures(std::int32_t i, std::int32_t j);
    // Appends the work picture and makes it current: the loaders' append.
    void AppendLoadedPicture();

    // Brightness histograms.
    void AddGist();
    void DeleteGist(std::int32_t i);
    void DeleteAllGists();

    // Object-size histograms.
    void AddGist2();
    void DeleteGist2(std::int32_t i);
    void DeleteAllGist2();

    // Figures of the current picture / of picture i.
    void AddFig();
    void DeleteFig(std::int32_t i);
    void DeleteAllFigs(std::int32_t i);
    void CopyFigures(std::int32_t i);

    // Calibration rows.
    void AddScale();
    void DeleteScale(std::int32_t i);
    void DeleteAllScales();

    // 33902 "Добавить фигуру".
    void OnAddFigure();
    bool CanAddFigure() const;  // pictures loaded and draw mode on
    bool HasPictures() const { return !pictures_.empty(); }

    // Framework virtual: the view calls it once after a fresh load.
    bool OnNewDocument() { return true; }

    // Picture files.
    // Loading (File/Open, the recent-file list and the command line): appends the file as the
    // current picture, through the own BMP reader when the file starts with "BM", else through
    // the codec layer. A failure, with the operator's text of the reason as its message, when the
    // file is refused; nothing is appended then and the state block is unchanged. A damaged file
    // that is loaded is reported here and counts as success.
    // The wait cursor is shown while the file is read.
    platform::Status Serialize(const std::string& path);
    // Frame loaders of image sequences and the file-list panel: no redraw and no table refill.
    // The BMP one appends a hidden picture; a file that cannot be opened is skipped (kCannotOpen).
    platform::Status LoadBmpFrame(const std::string& path, const std::string& name);
    platform::Status LoadImageFrame(const std::string& path, const std::string& name);
    // 57603 "Сохранить как ...": the current picture through the codec layer.
    void OnFileSave();
    // 32811 "Сохранить с рисунком ...": the view's renderer, once one is set; a file that
    // cannot be written is reported.
    void OnSaveWithDrawing();
    void SetSaveWithDrawing(std::function<platform::Status(const std::string& path)> render) {
        saveWithDrawing_ = std::move(render);
    }
    // 34520: the work picture (a grabbed camera or video frame) becomes the only picture.
    // False (nothing changes) when the work picture holds no valid frame.
    bool AddAviFramePicture();

    // 32910 "Открыть *.idfx ...", 32911 "Сохранить *.idfx ...": a picture with its figures.
    void OnOpenIdfx();
    void OnSaveIdfx();
    // 33910 / 33911: the parameter record from and to a *.par file.
    void OnOpenParams();
    void OnSaveParams();

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    // Notifications for the loaders.
    void SendCommand(int id) { Send(id); }
    void RefillPictureTable() {
        if (shell_.refillPictureTable) shell_.refillPictureTable();
    }

    std::size_t PictureCapacity() const { return pictures_.capacity(); }

    // Work not saved: a picture's pixels, figures or objects changed since it arrived (loaded,
    // taken from a camera or video, made blank) or was last saved, a picture made here and never
    // saved, or histograms built since the last save.
    bool HoldsUnsavedWork() const;
    // Successful saves of a picture so far (the exit question saves and then looks here).
    std::uint64_t SavesMade() const { return savesMade_; }

  private:
    // Serialize's reading and appending, without its report of a damaged file (kIncomplete).
    platform::Status LoadPictureFile(const std::string& path);
    void MirrorPictures();
    void MirrorGists();
    void MirrorGists2();
    void MirrorScales();
    static void MirrorFigures(CPicture0& pic);
    void Send(int id);
    void SetChecked(int id, bool checked);
    void CheckRadio(int first, int last, int id);
    // The current picture and the histograms as they now are count as saved.
    void MarkCurrentSaved();
    static void MarkArrived(CPicture0& pic);

    CGlobalState& g_;
    Shell shell_;
    std::string title_;
    std::function<platform::Status(const std::string&)> saveWithDrawing_;
    FigureBuilder* figureBuilder_ = &FigureBuilder::Real();
    std::vector<CPicture0> pictures_;
    std::vector<CGist> gists_;
    std::vector<CGist2> gists2_;
    std::vector<CScale0> scales_;
    std::uint64_t savedGists_ = GistsWorkSignature({});
    std::uint64_t savesMade_ = 0;
};
