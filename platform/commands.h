#pragma once
// The program's numeric command ids: menu items, toolbar buttons, accelerators and the internal
// notifications sent to the main window. The numbers are stable; toolbars and menus carry them.

namespace platform {

enum Cmd : int {
    // Framework commands.
    kCmdFileNew = 57600,
    kCmdFileOpen = 57601,
    kCmdFileSave = 57603,
    kCmdFilePrintSetup = 57606,
    kCmdFilePrint = 57607,
    kCmdFilePrintDirect = 57608,
    kCmdFilePrintPreview = 57609,
    kCmdRecentFile = 57616,
    kCmdEditCopy = 57634,
    kCmdEditCut = 57635,
    kCmdEditPaste = 57637,
    kCmdEditUndo = 57643,
    kCmdNextPane = 57680,
    kCmdPrevPane = 57681,
    kCmdAppAbout = 57664,
    kCmdAppExit = 57665,
    kCmdViewToolbar = 59392,
    kCmdViewStatusBar = 59393,

    // Internal notifications to the main window.
    kCmdRedraw = 32772,
    kCmdSyncScrollBars = 32776,
    kCmdTakeWorkPicture = 34520,
    kCmdPlayFramesStep = 32809,
    kCmdWriteAviStep = 32823,
    kCmdGrabCameraFrame = 32913,
    kCmdVideoNextFrame = 32826,
    kCmdRecordingTimeCheck = 33916,

    // File menu.
    kCmdOpenAvi = 34702,
    kCmdSaveWithDrawing = 32811,
    kCmdOpenIdfx = 32910,
    kCmdSaveIdfx = 32911,
    kCmdOpenParams = 33910,
    kCmdSaveParams = 33911,
    kCmdHelpContents = 32907,

    // Main toolbar.
    kCmdResetOrigin = 32773,
    kCmdCameraSingleFrame = 32793,
    kCmdCameraStream = 33912,
    kCmdDrawMode = 33901,
    kCmdAddFigure = 33902,
    kCmdDrawRectangle = 34000,  // 34000..34009: the ten drawing tools, figure type = id - 34000
    kCmdDrawThreePoints = 34009,
    kCmdScalePixels = 35000,
    kCmdScaleUnits = 35001,
    kCmdShowScale = 32812,
    kCmdChannelRgb = 35130,  // 35130..35134: RGB, R, G, B, grey
    kCmdChannelGrey = 35134,
    kCmdUndo = 33002,
    kCmdRedo = 32805,
    kCmdCrop = 32783,
    kCmdTo8Bit = 32781,
    kCmdScaleToTable = 35135,
    kCmdTogglePanel = 32784,

    // Play toolbar.
    kCmdProcessingMode = 32822,
    kCmdMarkedArea = 32792,
    kCmdPlayFrames = 32808,
    kCmdFirstFrame = 32814,
    kCmdPrevFrame = 32815,
    kCmdNextFrame = 32816,
    kCmdTransparency = 32780,
    kCmdSubtraction = 34601,
    kCmdCascade = 34663,
    kCmdSameZoom = 34664,
    kCmdAttachPicture = 32782,
    kCmdCameraConnect = 35136,
    kCmdPlayAvi = 34700,
    kCmdPlayAviFrames = 34701,
    kCmdVideoFirstFrame = 32813,
    kCmdVideoPrevFrame = 32827,

    // View toolbar.
    kCmdBringToFront = 32790,
    kCmdPictureToPosition0 = 32775,
    kCmdPictureToPosition1 = 34602,
    kCmdLens1 = 34590,  // 34590..34592: magnifier 1, 2, 4
    kCmdLens4 = 34592,
    kCmdZoom1to1 = 32020,  // 32020 + zoom index (0..6)
    kCmdZoom4to1 = 32026,
    kCmdModeSelect = 32010,  // 32010..32014: the view's mouse modes
    kCmdModeZoomArea = 32014,

    // Named members of the groups above, and the main window's further commands.
    kCmdDrawEllipse = 34001,
    kCmdDrawLine = 34002,
    kCmdDrawPolyline = 34003,
    kCmdDrawPolygon = 34004,
    kCmdDrawOpenCurve = 34005,
    kCmdDrawClosedCurve = 34006,
    kCmdDrawText = 34007,
    kCmdDrawSegment = 34008,
    kCmdChannelRed = 35131,
    kCmdChannelGreen = 35132,
    kCmdChannelBlue = 35133,
    kCmdImageFunctions = 32031,
    kCmdLens2 = 34591,
    kCmdZoom1to2 = 32021,
    kCmdZoom1to4 = 32022,
    kCmdZoom1to10 = 32023,
    kCmdZoom1to20 = 32024,
    kCmdZoom2to1 = 32025,
    kCmdModeMove = 32011,
    kCmdModeFragment = 32012,
    kCmdModeLens = 32013,
    kCmdVideoFileWindow = 32880,
    kCmdGrabPlayerFrame = 34730,
};

// Toolbars and bars named by their resource numbers.
enum Bar : int {
    kBarMain = 128,
    kBarPlay = 203,
    kBarView = 193,
    kBarSidePanel = 130,
};

// Controls other windows reach through the main window.
enum Control : int {
    kCtlParam1 = 200,          // main toolbar edit P1
    kCtlParam2 = 201,          // main toolbar edit P2
    kCtlProcessingType = 111,  // play toolbar combo box
    kCtlTab1 = 1000,           // side panel, first tab control
    kCtlTab2 = 1001,           // side panel, second tab control
};

}  // namespace platform
