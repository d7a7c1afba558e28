/*
 * Defines the shared state pointer, the StatePart accessors and the frame-name append. StatePart
 * returns the whole block as one of its base parts through an implicit derived-to-base conversion.
 * The explicit instantiations below make each part's accessor available to sources that see only
 * the declaration.
 */
#include "picture/global_state.h"

#include <cstring>

#include "platform/text.h"

// Starts null; this source never assigns it.
CGlobalState* g_pState = nullptr;

template <class Part>
Part& StatePart(CGlobalState& g) {
    // The reference names a base subobject of the same block, so writes through it change the
    // block itself.
    return g;
}
template <class Part>
const Part& StatePart(const CGlobalState& g) {
    return g;
}
// Each part needs both a mutable and a const instantiation. A part added to CGlobalState needs its
// own pair here before other sources can link StatePart for it.
template AviWritingState& StatePart<AviWritingState>(CGlobalState&);
template const AviWritingState& StatePart<AviWritingState>(const CGlobalState&);
template CursorState& StatePart<CursorState>(CGlobalState&);
template const CursorState& StatePart<CursorState>(const CGlobalState&);
template SettingsState& StatePart<SettingsState>(CGlobalState&);
template const SettingsState& StatePart<SettingsState>(const CGlobalState&);
template ViewState& StatePart<ViewState>(CGlobalState&);
template const ViewState& StatePart<ViewState>(const CGlobalState&);
template PictureListState& StatePart<PictureListState>(CGlobalState&);
template const PictureListState& StatePart<PictureListState>(const CGlobalState&);
template OverlayState& StatePart<OverlayState>(CGlobalState&);
template const OverlayState& StatePart<OverlayState>(const CGlobalState&);
template LevelsState& StatePart<LevelsState>(CGlobalState&);
template const LevelsState& StatePart<LevelsState>(const CGlobalState&);
template FiltersFramesState& StatePart<FiltersFramesState>(CGlobalState&);
template const FiltersFramesState& StatePart<FiltersFramesState>(const CGlobalState&);
template FramePlaybackState& StatePart<FramePlaybackState>(CGlobalState&);
template const FramePlaybackState& StatePart<FramePlaybackState>(const CGlobalState&);
template ObjectsState& StatePart<ObjectsState>(CGlobalState&);
template const ObjectsState& StatePart<ObjectsState>(const CGlobalState&);
template HistogramsState& StatePart<HistogramsState>(CGlobalState&);
template const HistogramsState& StatePart<HistogramsState>(const CGlobalState&);
template FiguresState& StatePart<FiguresState>(CGlobalState&);
template const FiguresState& StatePart<FiguresState>(const CGlobalState&);
template ReportState& StatePart<ReportState>(CGlobalState&);
template const ReportState& StatePart<ReportState>(const CGlobalState&);
template ScaleState& StatePart<ScaleState>(CGlobalState&);
template const ScaleState& StatePart<ScaleState>(const CGlobalState&);
template CalibrationVideoState& StatePart<CalibrationVideoState>(CGlobalState&);
template const CalibrationVideoState& StatePart<CalibrationVideoState>(const CGlobalState&);
template ProfileState& StatePart<ProfileState>(CGlobalState&);
template const ProfileState& StatePart<ProfileState>(const CGlobalState&);

bool AppendFrameName(FiltersFramesState& g, const char* name) {
    // A negative count is reset to 0 so that it can index the list.
    if (g.nFrames < 0) g.nFrames = 0;
    // A full list is left unchanged and reports false.
    if (g.nFrames >= kMaxFrames) return false;
    // A null name is stored as an empty one.
    platform::CopyFixed(g.szFrameNames[g.nFrames], name ? std::string_view(name) : "");
    ++g.nFrames;
    return true;
}
