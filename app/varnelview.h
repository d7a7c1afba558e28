#pragma once
// CVarnelView: the view that shows every loaded picture at once, each at its own position and
// scale, with its objects, figures, the current-scale text, the magnifier lenses and the figure
// being drawn. Every paint composes the whole scene in a 1600 x 1200 image and copies it to the
// window in one piece. The view's own scroll bars move the current picture.

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "picture/picture0.h"
#include "picture/rubber_band.h"
#include "picture/state/global_state_fwd.h"
#include "platform/codec/codec_status.h"
#include "platform/cursor.h"
#include "platform/dib.h"
#include "platform/work_memory.h"

class CMainFrame;
class CVarnelDoc;
class PrinterChooser;
class ScenePainter;
class FigureTextEdit;
class QPrinter;
class QScrollBar;
namespace platform {
class CommandRouter;
class DeviceContext;
}  // namespace platform

inline constexpr int kSceneWidth = 1600;
inline constexpr int kSceneHeight = 1200;
inline constexpr platform::ColorRef kSceneBackground = platform::Rgb(196, 196, 196);

class CVarnelView : public QWidget {
    Q_OBJECT
  public:
    // Mouse key flags the mouse handlers take.
    static constexpr std::uint32_t kMkLButton = 0x0001;
    static constexpr std::uint32_t kMkRButton = 0x0002;
    static constexpr std::uint32_t kMkControl = 0x0008;

    CVarnelView(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router,
                QWidget* parent = nullptr);
    ~CVarnelView() override;

    // The routines the view paints with (ScenePainter::Real() unless a test hands it another).
    void SetPainter(ScenePainter& painter) { painter_ = &painter; }

    // Composes the whole scene into the scene image.
    void ComposeScene();
    const QImage& Scene() const { return scene_; }

    // Renders the picture with its objects (when shown) and figures as the view draws them at
    // 1:1, whatever its zoom and position in the view, into bottom-up 24-bit rows of the
    // picture's own size (rows padded to 4 bytes). A picture whose surface would pass 256 MB
    // is drawn in bands of `bandRows` rows (0: as many as fit), each after the first with
    // `marginRows` more rows drawn above it, so that labels placed by halving view coordinates
    // land where they land in one piece. The picture's zoom, position and display copies are
    // left as they were.
    static constexpr int kBandMargin = 1024;
    platform::Status RenderPictureWithDrawing(CGlobalState& g, CPicture0& pic,
                                              platform::WorkBlock& rows, int bandRows = 0,
                                              int marginRows = kBandMargin);
    // Renders the current picture so and saves it to the path, the format by its extension;
    // its size goes into nReportImageWidth/Height. Nothing happens without a picture; a
    // failure to render or write is returned.
    platform::Status SavePictureWithDrawing(CGlobalState& g, const std::string& path);

    // Commands of the view.
    void OnRedrawView();     // 32772
    void OnSyncScrollPos();  // 32776
    void OnZoom(int index);  // 32020 + index
    bool CanZoom(int index) const;
    void OnScale1to1() { OnZoom(0); }   // 32020
    void OnScale1to2() { OnZoom(1); }   // 32021
    void OnScale1to4() { OnZoom(2); }   // 32022
    void OnScale1to10() { OnZoom(3); }  // 32023
    void OnScale1to20() { OnZoom(4); }  // 32024
    void OnScale2to1() { OnZoom(5); }   // 32025
    void OnScale4to1() { OnZoom(6); }   // 32026
    void OnMagnify(float factor);       // 34590..34592
    void OnMagnify1() { OnMagnify(1.0f); }
    void OnMagnify2() { OnMagnify(2.0f); }
    void OnMagnify4() { OnMagnify(4.0f); }
    void OnMovePictureTo(int target);  // 32775 (0), 34602 (1), 32790 (-1: the last)
    void OnSetPosition0() { OnMovePictureTo(0); }
    void OnSetPosition1() { OnMovePictureTo(1); }
    void OnBringToTop() { OnMovePictureTo(-1); }
    bool CanReorder() const;
    void OnCascade();    // 34663
    void OnSameScale();  // 34664
    bool HasSeveralPictures() const;
    void OnZeroOffsets();  // 32773
    void OnUndo();         // 33002
    bool CanUndoStep() const;
    void OnRedo();  // 32805
    bool CanRedoStep() const;
    bool HasPictures() const;
    void OnDrawMode();  // 33901

    // Editing commands.
    void OnCropToRect();  // 32783
    bool CanCrop() const;
    void OnConvert24To8();  // 32781
    bool CanConvert24To8() const;
    void OnEditCopy();            // 57634
    void OnEditPaste();           // 57637
    void OnChannel(int channel);  // 35130..35134: RGB, red, green, blue, grey
    bool CanChooseChannel() const;
    void OnScaleToTableCell();  // 35135
    bool CanScaleToTableCell() const;

    // The overlays of pictures 0 and 1.
    void OnTransparency();  // 32780
    bool CanTransparency() const;
    void OnSubtraction();  // 34601
    bool CanSubtraction() const;
    void OnAttachImage2();  // 32782
    bool CanAttachImage2() const;

    // Frames of the open video file.
    void OnAviNextFrame();   // 32826
    void OnAviPrevFrame();   // 32827
    void OnAviFirstFrame();  // 32813
    void OnPlayAviFrames();  // 34701

    // Printing: the current picture at the print scale, at its view position.
    void OnFilePrint();         // 57607
    void OnFilePrintPreview();  // 57609
    void OnPrint(platform::DeviceContext& dc);
    // Prints one page on the printer; false when the printer cannot be painted on.
    bool PrintTo(QPrinter& printer);
    void SetPrinterChooser(PrinterChooser& chooser) { printerChooser_ = &chooser; }
    // Empties and hides the text figure's entry window, when there is one.
    void HideTextEdit();

    // Mouse modes 32010..32014: select, move picture, fragment (never enabled), round
    // magnifier, zoom area.
    void OnModeSelect();
    void OnModeMove();
    void OnModeReserve();
    void OnModeMagnifier();
    void OnModeZoomArea();
    bool CanUseLens() const;  // the magnifier modes: a picture with pixels at 1:1 or smaller

    // Mouse and keyboard, at view points (client coordinates). Keys are Qt key codes.
    void OnLButtonDown(std::uint32_t flags, int x, int y);
    void OnMouseMove(std::uint32_t flags, int x, int y);
    void OnLButtonUp(std::uint32_t flags, int x, int y);
    void OnRButtonDown(std::uint32_t flags, int x, int y);
    void OnKeyDown(int key);

    // The rubber band of figure drawing.
    RubberBand Band() const { return {nBandX1, nBandY1, nBandX2, nBandY2, bBandExists}; }
    void SetBand(int x1, int y1, int x2, int y2);
    void ClearRubberBand();
    // Escape or a right press in draw mode: the band, the contour and the text box go.
    void CancelFigureInProgress();

    // The text figure's text box (CGlobalState::hTextEdit): ShowTextEdit creates or shows it,
    // empty, over the current picture's processing rectangle where the text figure will be
    // drawn, at the picture's zoom and position.
    void ShowTextEdit(CGlobalState& g);
    FigureTextEdit* TextEdit() const { return textEdit_; }

    // Outlines with the surface's current pen (kept for the drawing library).
    static void DrawRectWithCurrentPen(platform::DeviceContext& dc, int x1, int y1, int x2, int y2);
    static void DrawLineWithCurrentPen(platform::DeviceContext& dc, int x1, int y1, int x2, int y2);

    // Scroll requests (code, thumb position) as the scroll bars send them. They return the
    // position the bar shows, or nothing when the request was ignored.
    std::optional<int> OnVScroll(int code, int thumb);
    std::optional<int> OnHScroll(int code, int thumb);
    QScrollBar* VerticalBar() const { return vbar_; }
    QScrollBar* HorizontalBar() const { return hbar_; }

    // The client area beside the scroll bars.
    QRect ClientRect() const;

    // Mouse state shared with the mouse handlers and the figure drawing.
    std::int32_t nBandX1 = 0, nBandY1 = 0, nBandX2 = 0, nBandY2 = 0;  // rubber band
    bool bBandExists = false;  // the band has been dragged (any corner, 0 included, is real)
    std::int32_t nPressX = 0, nPressY = 0;
    std::int32_t nDragDX = 0, nDragDY = 0;
    std::int32_t nLastX = 0, nLastY = 0;
    // Picture pixels a figure or vertex drag has moved since the press: each step moves by what
    // the whole way from the press point comes to, so no fraction is lost at any zoom.
    std::int32_t nDragDoneX = 0, nDragDoneY = 0;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void RegisterCommands();
    CPicture0* CurrentPicture() const;
    void DrawPictures(platform::DeviceContext& dc);
    void DrawOverlayPair(platform::DeviceContext& dc);
    void DrawLensesAndContour(platform::DeviceContext& dc);
    void UpdateDisplayCopy(CPicture0& pic);
    void ComputeVisibleRect(CPicture0& pic);
    void SetBarPosition(QScrollBar* bar, int pos);
    void PlaceScrollBars();
    void SetMouseMode(int mode, platform::CursorHandle cursor);
    void ApplyCursor(platform::CursorHandle cursor);
    void SetPane(int pane, const std::string& text);
    void PlaceZoomArea(CPicture0& pic, int x, int y);
    void AfterPicturePress(CPicture0& pic, std::int32_t toggle, int x, int y);
    bool DragFigure(CPicture0& pic, int x, int y);
    bool DragVertex(CPicture0& pic, int x, int y);
    void MovePicture(CPicture0& pic, int x, int y);
    void AddManualObject(CPicture0& pic);
    void OnDeleteKey();
    void DragStepInPicture(const CPicture0& pic, int x, int y, std::int32_t& dx, std::int32_t& dy);
    void RegisterEditCommands();
    void RegisterOverlayCommands();
    void RegisterVideoFrameCommands();
    void RegisterPrintCommands();
    bool OverlayOn() const;
    void StepToVideoFrame(std::int32_t n);

    CGlobalState& g_;
    CVarnelDoc& doc_;
    platform::CommandRouter& router_;
    ScenePainter* painter_;
    CMainFrame* frame_;  // the main window around the view; none for a view on its own
    QImage scene_;
    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    FigureTextEdit* textEdit_ = nullptr;  // a child of the view, made on first use
    PrinterChooser* printerChooser_;
};

// The one view, reached by the document, the report and the panels.
extern CVarnelView* g_pView;

// "%.2f %s на пиксель" at (10, 10), 18 pixels high, red, when the current scale is shown.
void DrawCalibrationText(platform::DeviceContext& dc, const CGlobalState& g);
