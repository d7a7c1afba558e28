#pragma once
// CGlobalState: the one shared state block: settings, the document's mirrors, work records, run
// flags polled by the idle pump, tables and the handles of the codec and video engines.
// Value-initialised: every field starts at zero unless its line says otherwise, and the start-up
// code sets the rest.
//
// The block is made of parts (picture/state/), one per group of fields, in the block's order. A
// source that uses one or two parts includes only their headers and takes the part
// (FiguresState& g) or reaches it with StatePart; this header, which holds every part, is for
// the sources that use many. Adding a field to a part rebuilds that part's users only.

#include "picture/state/avi_writing_state.h"
#include "picture/state/calibration_video_state.h"
#include "picture/state/cursor_state.h"
#include "picture/state/figures_state.h"
#include "picture/state/filters_frames_state.h"
#include "picture/state/frame_playback_state.h"
#include "picture/state/global_state_fwd.h"
#include "picture/state/histograms_state.h"
#include "picture/state/levels_state.h"
#include "picture/state/objects_state.h"
#include "picture/state/overlay_state.h"
#include "picture/state/picture_list_state.h"
#include "picture/state/profile_state.h"
#include "picture/state/report_state.h"
#include "picture/state/scale_state.h"
#include "picture/state/settings_state.h"
#include "picture/state/view_state.h"

struct CGlobalState : AviWritingState,
                      CursorState,
                      SettingsState,
                      ViewState,
                      PictureListState,
                      OverlayState,
                      LevelsState,
                      FiltersFramesState,
                      FramePlaybackState,
                      ObjectsState,
                      HistogramsState,
                      FiguresState,
                      ReportState,
                      ScaleState,
                      CalibrationVideoState,
                      ProfileState {};
