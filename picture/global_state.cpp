#include "picture/global_state.h"

#include <cstring>

#include "platform/text.h"

CGlobalState* g_pState = nullptr;

template <class Part>
Part& StatePart(CGlobalState& g) {
    return g;
}
template AviWritingState& StatePart<AviWritingState>(CGlobalState&);
template CursorState& StatePart<CursorState>(CGlobalState&);
template SettingsState& StatePart<SettingsState>(CGlobalState&);
template ViewState& StatePart<ViewState>(CGlobalState&);
template PictureListState& StatePart<PictureListState>(CGlobalState&);
template OverlayState& StatePart<OverlayState>(CGlobalState&);
template LevelsState& StatePart<LevelsState>(CGlobalState&);
template FiltersFramesState& StatePart<FiltersFramesState>(CGlobalState&);
template FramePlaybackState& StatePart<FramePlaybackState>(CGlobalState&);
template ObjectsState& StatePart<ObjectsState>(CGlobalState&);
template HistogramsState& StatePart<HistogramsState>(CGlobalState&);
template FiguresState& StatePart<FiguresState>(CGlobalState&);
template ReportState& StatePart<ReportState>(CGlobalState&);
template ScaleState& StatePart<ScaleState>(CGlobalState&);
template CalibrationVideoState& StatePart<CalibrationVideoState>(CGlobalState&);
template ProfileState& StatePart<ProfileState>(CGlobalState&);

bool AppendFrameName(FiltersFramesState& g, const char* name) {
    if (g.nFrames < 0) g.nFrames = 0;
    if (g.nFrames >= kMaxFrames) return false;
    platform::CopyFixed(g.szFrameNames[g.nFrames], name ? std::string_view(name) : "");
    ++g.nFrames;
    return true;
}
