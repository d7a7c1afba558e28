#pragma once
// CGlobalState: the one shared state block: settings, the document's mirrors, work records, run
// flags polled by the idle pump, tables and the handles of the codec and video engines.
// Value-initialised: every field starts at zero unless its line says otherwise, and the start-up
// code sets the rest.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "picture/fig.h"
#include "picture/gist.h"
#include "picture/levels_params.h"
#include "picture/mask_filter.h"
#include "picture/obj_rect.h"
#include "picture/objective_table.h"
#include "picture/param_record.h"
#include "picture/picture0.h"
#include "picture/polygon_fill.h"
#include "picture/pseudo_palette.h"
#include "picture/scale0.h"
#include "picture/work_areas.h"
#include "platform/cursor.h"
#include "platform/dib.h"
#include "platform/owned_array.h"
#include "platform/region.h"

namespace platform {
struct CodecLibrary;  // the codec layer's entry points
class TextSource;     // an edit field the document reads text from
}  // namespace platform

// An engine object owned through the state block whose type only its module knows (AVI writer
// streams, the video-file graph, clipboard bitmap). Freed by the deleter its module gave it.
using EngineHandle = std::shared_ptr<void>;

constexpr int kMaxContourPoints = 10000;
constexpr int kContourIndexCap = 9990;
constexpr int kMaxFrames = 4096;
constexpr int kFrameNameSize = 64;
constexpr int kColourTableSize = 64;
constexpr int kHistSlots = 8;

struct CGlobalState {
    // Region 1: AVI writing.
    platform::BitmapInfoHeader* pAviFrameHeader = nullptr;  // inside pAviFrameBuffer
    EngineHandle aviStreamInfo;
    EngineHandle pAviFile;
    EngineHandle pAviStream;
    EngineHandle pAviStreamCompressed;
    EngineHandle pAviStream3;
    std::int32_t hrAvi = 0;
    platform::ByteBuffer pAviFrameBuffer;
    std::int32_t nAviFps = 0;
    std::int32_t bAviFromFrames = 0;
    std::int32_t bAviPlay = 0;

    // Region 2: cursors and mouse mode.
    platform::CursorHandle hCursorArrow;
    platform::CursorHandle hCursorMove;      // 109
    platform::CursorHandle hCursorHand;      // 110
    platform::CursorHandle hCursorLens;      // 139
    platform::CursorHandle hCursorSpare[5];  // 113, 112, 107, 130, 183
    platform::CursorHandle hCursorMode;
    std::int32_t bCursorChanged = 0;
    std::int32_t nMouseMode = 0;  // 0 select, 1 move, 2 fragment, 3 lens, 4 zoom area
    platform::CursorHandle hCursorArrow2;

    // Region 3: program folder and the parameter record.
    char szProgramDir[260] = {};
    ParamRecord params;

    // Region 4: clipboard, view size, codec library.
    EngineHandle hClipboardBitmap;
    std::int32_t nViewWidth = 0;
    std::int32_t nViewHeight = 0;
    const platform::CodecLibrary* pfnImageDll = nullptr;
    std::int32_t hImageDll = 0;  // 1 once the codec layer is bound

    // Region 5: picture work record, palette of the last load, picture mirror.
    CPicture0 picWork;
    std::int32_t bCustomPalette = 0;
    platform::RgbQuad paletteCustom[256] = {};
    CPicture0* pPictures = nullptr;
    std::int32_t nPictures = 0;
    std::int32_t nCurPicture = 0;

    // Region 6: overlays and magnifier.
    platform::Region rgnLensClip;
    platform::Region rgnPicture0;
    platform::Region rgnPicture1;
    std::int32_t bTransparency = 0;
    std::int32_t bSubtraction = 0;
    float fBlendPercent = 0;
    std::int32_t nLensHalfWidth = 0;
    std::int32_t nLensHalfHeight = 0;
    std::int32_t nLensX = 0, nLensY = 0;
    std::int32_t nLensPicX = 0, nLensPicY = 0;
    float fLensZoom = 0;
    std::array<platform::OwnedArray<float>, kHistSlots> histSlots;
    std::int32_t histSlotLength[kHistSlots] = {};

    // Region 7: levels and previews.
    LevelsParams levels;
    std::int32_t bLevelsPreview = 0;
    FileListing fileList;
    std::int32_t nThreshold1 = 0;
    std::int32_t nAveraging = 0;
    std::int32_t nThreshold2 = 0;
    std::int32_t nDifferentiation = 0;

    // Region 8: fragment, stopwatch, frame folder, filters, zoom.
    std::int32_t nFragmentHit = 0;
    std::int64_t nTimerStart = 0;  // monotonic milliseconds
    char szFramesDir[256] = {};
    FftWork fftWork;
    platform::OwnedArray<MaskFilter> pMaskFilters;  // kMaskFilterCount records
    std::int32_t nPanelScroll = 0;
    std::int32_t nZoomIndex = 0;
    AlignWork alignWork;
    AlignMarker alignMarker;
    std::int32_t nFrames = 0;
    char szFrameNames[kMaxFrames][kFrameNameSize] = {};

    // Region 9: frame playback and frame processing.
    std::int32_t bFrameList = 0;
    std::int32_t bFramesRunning = 0;
    std::int32_t bFrameProcessing = 0;
    std::int32_t nCurFrame = 0;
    std::int32_t nFrameP1 = 0, nFrameP2 = 0;
    float fFrameP1 = 0, fFrameP2 = 0;
    std::int32_t nFrameProcess = 0;

    // Region 10: objects and zoom area.
    std::int32_t bShowObjects = 0;
    std::int32_t nZoomAreaState = 0;
    std::int32_t nZoomAreaX = 0, nZoomAreaY = 0;
    std::int32_t nZoomAreaHit = 0;
    std::int32_t bObjAppend = 0;
    std::int32_t bObjManual = 0;
    std::int32_t nContourIndex = 0;
    platform::ColorRef clrTable[kColourTableSize] = {};
    std::int32_t bObjCrosses = 0;
    PolygonFill objPolygon;
    std::int32_t nSavedObjects = 0;
    platform::OwnedArray<CObjRect> pSavedObjects;
    std::uint64_t nSavedObjectsTag = 0;  // objListTag of the picture the saved copy came from

    // Region 11: histogram mirrors and work records.
    std::int32_t nCurGist = 0;
    std::int32_t nGists = 0;
    CGist gistWork;
    CGist* pGists = nullptr;
    std::int32_t nCurGist2 = 0;
    std::int32_t nGists2 = 0;
    CGist2 gist2Work;
    CGist2* pGists2 = nullptr;

    // Region 12: figure drawing.
    std::int32_t bDrawMode = 0;
    std::int32_t nFigureType = 0;
    CFig figWork;
    std::int32_t bHideFigures = 0;
    std::int32_t bLabelsOff = 0;
    float fStoredScaleValue = 0;
    std::int32_t bStoredCalibrated = 0;
    std::int32_t nStoredScalePixels = 0;
    std::int32_t nStoredFigs = 0;
    std::int32_t nStoredCurFig = 0;
    platform::ByteBuffer pStoredFigs;
    std::int32_t nContourPoints = 0;
    float fContourLength = 0;
    std::int32_t rcContourBox[4] = {};
    std::int32_t nContourX[kMaxContourPoints] = {};
    std::int32_t nContourY[kMaxContourPoints] = {};
    platform::TextSource* hTextEdit = nullptr;
    std::int32_t bHoverArmed = 0, bVertexHit = 0, bFigureHit = 0;
    std::int32_t nHitFigure = 0, nHitVertex = 0;
    float fPolyLength = 0;
    std::int32_t bPolyStarted = 0;

    // Region 13: report. The templates hold CP1251 bytes; c_str() is the zero-terminated copy.
    char szReportPath[256] = {};
    char szReportTitle[256] = {};
    std::string pszHtmlHead;
    std::string pszHtmlTableHead;
    std::string pszHtmlTail;
    char szReportImage1[256] = {};
    char szReportImage2[256] = {};
    std::int32_t nReportImageWidth = 0, nReportImageHeight = 0;
    EngineHandle hReportBitmap;

    // Region 14: text figure, marked area, channel, pseudo-colour, scale mirror, camera.
    char szFigureText[256] = {};
    std::int32_t bMarkedArea = 0;
    std::int32_t nFrameChannel = 0;
    PseudoPalette pseudoPalette;
    CScale0 scaleWork;
    CScale0* pScales = nullptr;
    std::int32_t nScales = 0;
    std::int32_t nCurScale = 0;
    std::int32_t bCameraStream = 0;

    // Region 15: calibration table, camera, video engine.
    ObjectiveTable objectiveTable;
    std::int32_t nObjectiveRow = 0, nObjectiveCol = 0;
    float fLineLength = 0;
    float fUnitsPerPixel = 0;
    std::int32_t bShowScale = 0;
    std::int32_t bCameraRunning = 0;
    std::int32_t nKeepX0 = 0, nKeepY0 = 0;
    std::int32_t nRecordSeconds = 0;
    std::int32_t bRecording = 0;
    std::int32_t bVideoOpen = 0;
    std::int32_t bVideoPlaying = 0;
    EngineHandle videoGraph;
    // Kept in its place: the engine has no playback of its own, so nothing sets it.
    std::int32_t bVideoCanSeek = 0;
    std::int32_t nVideoSeconds = 0;
    std::int32_t nVideoFrames = 0;
    std::int32_t nVideoFrame = 0;
    EngineHandle hActiveMovieWnd;

    // Intensity profiles of the library routines.
    ProfileWork profileWork;
};

// The one state block; valid from start-up until the process ends.
extern CGlobalState* g_pState;

// The contour being drawn is kept by picture/contour.h (AddContourPoint).

// Appends a frame name (at most 63 bytes kept); false when the list already holds kMaxFrames.
bool AppendFrameName(CGlobalState& g, const char* name);
