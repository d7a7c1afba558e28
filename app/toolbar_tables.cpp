/*
 * Holds the constant button tables of the three toolbars and the rules for button groups, exposed
 * as spans and two lookups. Each ToolButton row gives a command id, an icon, a tooltip and an
 * optional prompt. Id 0 rows are separators, and kFieldSlot rows mark where a bar puts its edit
 * fields or combo box. Radio groups are inclusive id ranges, while toggles and the start-pressed
 * buttons are plain id lists checked by exact match.
 */
#include "app/toolbar_tables.h"

#include <algorithm>

#include "platform/commands.h"

namespace {

// This separator row has id 0 and no icon, tip or prompt, and the same constant is reused between
// every group of buttons.
constexpr ToolButton kSep{0, nullptr, nullptr, nullptr};

// Only Open, Print and About carry a prompt of their own; every other row has a null prompt, so
// its status-bar text is the tooltip. The field-slot row places the two edit fields between Open
// and Save.
constexpr ToolButton kMainBar[] = {
    {platform::kCmdFileOpen, "open.svg", "Open", "Открыть существующий документ"},
    {kFieldSlot, nullptr, nullptr, nullptr},  // P1 (200) and P2 (201)
    {platform::kCmdFileSave, "save.svg", "Сохранить изображение", nullptr},
    kSep,
    {platform::kCmdResetOrigin, "zero_offsets.svg", "Установка смещений  X0 и Y0 в ноль", nullptr},
    kSep,
    {platform::kCmdCameraSingleFrame, "camera_frame.svg", "Получение одного изображения от камеры",
     nullptr},
    {platform::kCmdCameraStream, "camera_stream.svg", "Потоковое  изображение от камеры", nullptr},
    kSep,
    {platform::kCmdDrawMode, "draw_mode.svg", "Режим рисования", nullptr},
    {platform::kCmdAddFigure, "add_figure.svg", "Добавить фигуру", nullptr},
    kSep,
    {platform::kCmdDrawRectangle, "fig_rect.svg", "Рисование прямоугольника", nullptr},
    {platform::kCmdDrawEllipse, "fig_ellipse.svg", "Рисование эллипса", nullptr},
    {platform::kCmdDrawLine, "fig_line.svg", "Рисование линии", nullptr},
    {platform::kCmdDrawPolyline, "fig_polyline.svg", "Рисование ломаной линии", nullptr},
    {platform::kCmdDrawPolygon, "fig_polygon.svg", "Рисование замкнутого многоугольника", nullptr},
    {platform::kCmdDrawOpenCurve, "fig_curve.svg", "Рисование не замкнутой кривой", nullptr},
    {platform::kCmdDrawClosedCurve, "fig_closed_curve.svg", "Рисование замкнутой кривой", nullptr},
    {platform::kCmdDrawText, "fig_text.svg", "Рисование текста", nullptr},
    {platform::kCmdDrawSegment, "fig_segment.svg", "Рисование отрезка", nullptr},
    {platform::kCmdDrawThreePoints, "fig_angle.svg", "Режим трех точек", nullptr},
    kSep,
    {platform::kCmdScalePixels, "scale_pixels.svg", "Масштаб в пикселах", nullptr},
    {platform::kCmdScaleUnits, "scale_units.svg", "Масштаб в км, м, мм, мкм", nullptr},
    {platform::kCmdShowScale, "show_scale.svg", "Показать или спрятать текущий масштаб", nullptr},
    kSep,
    {platform::kCmdChannelRgb, "channel_rgb.svg", "Режим RGB", nullptr},
    {platform::kCmdChannelRed, "channel_r.svg", "Красный компонент изображения (RGB)", nullptr},
    {platform::kCmdChannelGreen, "channel_g.svg", "Зеленый компонент изображения (RGB)", nullptr},
    {platform::kCmdChannelBlue, "channel_b.svg", "Синий компонент изображения (RGB)", nullptr},
    {platform::kCmdChannelGrey, "channel_grey.svg", "Серый компонент изображения (RGB)", nullptr},
    kSep,
    // The button carries no text of its own; it shows the window it opens.
    {platform::kCmdImageFunctions, "image_functions.svg", "Функции обработки изображений", nullptr},
    kSep,
    {platform::kCmdUndo, "undo.svg", "Отменить операцию", nullptr},
    {platform::kCmdRedo, "redo.svg", "Востановить операцию", nullptr},
    kSep,
    {platform::kCmdCrop, "crop.svg", "Обрезка изображения по прямоугольнику", nullptr},
    {platform::kCmdTo8Bit, "to8bit.svg", "Преобразование 24 бит в 8 бит", nullptr},
    kSep,
    {platform::kCmdScaleToTable, "scale_to_table.svg", "Установка масштаба в ячейку таблицы",
     nullptr},
    {platform::kCmdTogglePanel, "panel.svg", "Показать или спрятать  панель", nullptr},
    kSep,
    {platform::kCmdFilePrint, "print.svg", "Print", "Печать изображения"},
    {platform::kCmdAppAbout, "about.svg", "About",
     "Сведения о программе, номер версии и авторские права"},
};

// The field slot puts the processing-type box right after the processing-mode button.
constexpr ToolButton kPlayBar[] = {
    {platform::kCmdProcessingMode, "processing_mode.svg", "Режим обработки", nullptr},
    {kFieldSlot, nullptr, nullptr, nullptr},  // processing type (111)
    {platform::kCmdMarkedArea, "marked_area.svg", "Обработка в отмеченной области", nullptr},
    kSep,
    {platform::kCmdPlayFrames, "play_frames.svg", "Проигрывание *.bmp файлов", nullptr},
    {platform::kCmdFirstFrame, "frames_first.svg", "На начало кадров", nullptr},
    kSep,
    {platform::kCmdPrevFrame, "frames_back.svg", "Назад на один кадр", nullptr},
    {platform::kCmdNextFrame, "frames_forward.svg", "Вперед на один кадр", nullptr},
    kSep,
    {platform::kCmdTransparency, "transparency.svg", "Режим прозрачности", nullptr},
    kSep,
    {platform::kCmdSubtraction, "subtraction.svg", "Вычитание изображений", nullptr},
    kSep,
    {platform::kCmdCascade, "cascade.svg", "Каскадное расположение изображений", nullptr},
    {platform::kCmdSameZoom, "same_scale.svg", "Одинаковый масштаб по выбранному изображению",
     nullptr},
    kSep,
    {platform::kCmdAttachPicture, "attach.svg", "Изображение 2 прикрепить к изображению 1",
     nullptr},
    kSep,
    {platform::kCmdCameraConnect, "camera_connect.svg", "Подключение к камере", nullptr},
    kSep,
    {platform::kCmdPlayAvi, "play_avi.svg", "Проигрывание *.avi файла", nullptr},
    {platform::kCmdVideoFirstFrame, "video_first.svg", "На начало ", nullptr},
    kSep,
    {platform::kCmdVideoPrevFrame, "video_back.svg", "Назад на один кадр", nullptr},
    {platform::kCmdVideoNextFrame, "video_forward.svg", "Вперед на один кадр", nullptr},
};

// The lens, zoom and mouse-mode blocks here each run from the first to the last command of a range
// in kRadioGroups.
constexpr ToolButton kViewBar[] = {
    {platform::kCmdBringToFront, "to_top.svg", "Утановка поверх всех изображений", nullptr},
    {platform::kCmdPictureToPosition0, "to_pos0.svg", "Установка изображения в позицию 0", nullptr},
    {platform::kCmdPictureToPosition1, "to_pos1.svg", "Установка изображения в позицию 1", nullptr},
    kSep,
    {platform::kCmdLens1, "lens1.svg", "Однократное увеличение", nullptr},
    {platform::kCmdLens2, "lens2.svg", "Двухкратное увеличение", nullptr},
    {platform::kCmdLens4, "lens4.svg", "Четырехкратное увеличение", nullptr},
    kSep,
    {platform::kCmdZoom1to1, "zoom_1_1.svg", "Масштаб 1:1", nullptr},
    {platform::kCmdZoom1to2, "zoom_1_2.svg", "Масштаб 1:2", nullptr},
    {platform::kCmdZoom1to4, "zoom_1_4.svg", "Масштаб 1:4", nullptr},
    {platform::kCmdZoom1to10, "zoom_1_10.svg", "Масштаб 1:10", nullptr},
    {platform::kCmdZoom1to20, "zoom_1_20.svg", "Масштаб 1:20", nullptr},
    {platform::kCmdZoom2to1, "zoom_2_1.svg", "Масштаб 2:1", nullptr},
    {platform::kCmdZoom4to1, "zoom_4_1.svg", "Масштаб 4:1", nullptr},
    kSep,
    {platform::kCmdModeSelect, "mode_select.svg", "Селекция элемента", nullptr},
    {platform::kCmdModeMove, "mode_move.svg", "Перемещение рисунка", nullptr},
    {platform::kCmdModeFragment, "mode_reserve.svg", "Резерв", nullptr},
    {platform::kCmdModeLens, "mode_lens.svg", "Режим лупы", nullptr},
    {platform::kCmdModeZoomArea, "mode_zoom_area.svg", "Режим увеличения выбранной области",
     nullptr},
};

// Membership is by inclusive range, not by list: every id from first to last belongs to the group,
// so the commands of a group must have consecutive ids. The colour-channel row, for example,
// covers RGB through grey, all five channel buttons, only if their ids run in that order.
constexpr RadioGroup kRadioGroups[] = {
    {platform::kCmdChannelRgb, platform::kCmdChannelGrey},         // colour channel
    {platform::kCmdScalePixels, platform::kCmdScaleUnits},         // scale units
    {platform::kCmdDrawRectangle, platform::kCmdDrawThreePoints},  // drawing tools
    {platform::kCmdLens1, platform::kCmdLens4},                    // magnifier factor
    {platform::kCmdZoom1to1, platform::kCmdZoom4to1},              // zoom
    {platform::kCmdModeSelect, platform::kCmdModeZoomArea},        // mouse modes
};

// These eight ids are matched exactly and none of them falls in a radio range; kCmdDrawMode is
// also among the buttons pressed at start.
constexpr int kToggles[] = {platform::kCmdDrawMode,     platform::kCmdCameraStream,
                            platform::kCmdShowScale,    platform::kCmdPlayFrames,
                            platform::kCmdMarkedArea,   platform::kCmdProcessingMode,
                            platform::kCmdTransparency, platform::kCmdSubtraction};

// There is one entry per radio group, in each case its first member (RGB, rectangle, pixel scale,
// lens 1, zoom 1:1, select), plus kCmdDrawMode, the only toggle pressed at start.
constexpr int kPressedAtStart[] = {platform::kCmdChannelRgb,    platform::kCmdDrawMode,
                                   platform::kCmdDrawRectangle, platform::kCmdScalePixels,
                                   platform::kCmdLens1,         platform::kCmdZoom1to1,
                                   platform::kCmdModeSelect};

}  // namespace

// Each span views a static array, so it stays valid for the whole program and takes its length
// from the array.
std::span<const ToolButton> MainBarButtons() {
    return kMainBar;
}
std::span<const ToolButton> PlayBarButtons() {
    return kPlayBar;
}
std::span<const ToolButton> ViewBarButtons() {
    return kViewBar;
}
std::span<const int> PressedAtStart() {
    return kPressedAtStart;
}

// A linear scan in table order with inclusive bounds: kCmdLens2 falls between kCmdLens1 and
// kCmdLens4 and gets the magnifier row. An id outside every range gives null, and if ranges
// overlapped the earlier row would win.
const RadioGroup* RadioGroupOf(int id) {
    for (const RadioGroup& g : kRadioGroups)
        if (id >= g.first && id <= g.last) return &g;
    return nullptr;
}

// This is an exact search of the eight toggle ids, so a radio-group id gives false.
bool IsToggleButton(int id) {
    return std::ranges::find(kToggles, id) != std::end(kToggles);
}
