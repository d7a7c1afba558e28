#pragma once
// The drawing and display-copy routines the view runs at fixed points of its paint and its
// commands. Every view paints with ScenePainter::Real(), which calls the routines of picture/,
// picture/draw/ and processing/ directly; a test hands a view a painter that records the steps.

struct CGlobalState;
struct CPicture0;
struct LevelsParams;
struct RubberBand;
namespace platform {
class DeviceContext;
}  // namespace platform

class ScenePainter {
  public:
    virtual ~ScenePainter() = default;

    // The one painter every view starts with.
    static ScenePainter& Real();

    virtual void Picture(platform::DeviceContext& dc, CPicture0& pic);
    virtual void Objects(platform::DeviceContext& dc, CPicture0& pic);
    virtual void Figures(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic);
    // Transparency and subtraction overlays of pictures 0 and 1.
    virtual void BlendedPair(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1,
                             float percent);
    virtual void DifferencePair(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1);
    virtual void RoundMagnifier(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic,
                                int cx, int cy);  // mouse mode 3
    virtual void SquareMagnifier(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic,
                                 int cx, int cy);  // mouse mode 4
    // The figure being drawn, from the view's rubber band, over the lens centre (cx, cy).
    virtual void FigureInProgress(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic,
                                  const RubberBand& band, int cx, int cy);
    virtual void DisplayCopy(CPicture0& pic);
    virtual void LevelsToDisplay(CPicture0& pic, const LevelsParams& levels);
    virtual void VisibleRect(CPicture0& pic, int viewWidth, int viewHeight);
};
