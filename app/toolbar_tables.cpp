#include "app/toolbar_tables.h"

#include <algorithm>

namespace {

constexpr ToolButton kSep{0, nullptr, nullptr, nullptr};

constexpr ToolButton kMainBar[] = {
    {57601, "open.svg", "Open", "Открыть существующий документ"},
    {kFieldSlot, nullptr, nullptr, nullptr},  // P1 (200) and P2 (201)
    {57603, "save.svg", "Сохранить изображение", nullptr},
    kSep,
    {32773, "zero_offsets.svg", "Установка смещений  X0 и Y0 в ноль", nullptr},
    kSep,
    {32793, "camera_frame.svg", "Получение одного изображения от камеры", nullptr},
    {33912, "camera_stream.svg", "Потоковое  изображение от камеры", nullptr},
    kSep,
    {33901, "draw_mode.svg", "Режим рисования", nullptr},
    {33902, "add_figure.svg", "Добавить фигуру", nullptr},
    kSep,
    {34000, "fig_rect.svg", "Рисование прямоугольника", nullptr},
    {34001, "fig_ellipse.svg", "Рисование эллипса", nullptr},
    {34002, "fig_line.svg", "Рисование линии", nullptr},
    {34003, "fig_polyline.svg", "Рисование ломаной линии", nullptr},
    {34004, "fig_polygon.svg", "Рисование замкнутого многоугольника", nullptr},
    {34005, "fig_curve.svg", "Рисование не замкнутой кривой", nullptr},
    {34006, "fig_closed_curve.svg", "Рисование замкнутой кривой", nullptr},
    {34007, "fig_text.svg", "Рисование текста", nullptr},
    {34008, "fig_segment.svg", "Рисование отрезка", nullptr},
    {34009, "fig_angle.svg", "Режим трех точек", nullptr},
    kSep,
    {35000, "scale_pixels.svg", "Масштаб в пикселах", nullptr},
    {35001, "scale_units.svg", "Масштаб в км, м, мм, мкм", nullptr},
    {32812, "show_scale.svg", "Показать или спрятать текущий масштаб", nullptr},
    kSep,
    {35130, "channel_rgb.svg", "Режим RGB", nullptr},
    {35131, "channel_r.svg", "Красный компонент изображения (RGB)", nullptr},
    {35132, "channel_g.svg", "Зеленый компонент изображения (RGB)", nullptr},
    {35133, "channel_b.svg", "Синий компонент изображения (RGB)", nullptr},
    {35134, "channel_grey.svg", "Серый компонент изображения (RGB)", nullptr},
    kSep,
    // The button carries no text of its own; it shows the window it opens.
    {32031, "image_functions.svg", "Функции обработки изображений", nullptr},
    kSep,
    {33002, "undo.svg", "Отменить операцию", nullptr},
    {32805, "redo.svg", "Востановить операцию", nullptr},
    kSep,
    {32783, "crop.svg", "Обрезка изображения по прямоугольнику", nullptr},
    {32781, "to8bit.svg", "Преобразование 24 бит в 8 бит", nullptr},
    kSep,
    {35135, "scale_to_table.svg", "Установка масштаба в ячейку таблицы", nullptr},
    {32784, "panel.svg", "Показать или спрятать  панель", nullptr},
    kSep,
    {57607, "print.svg", "Print", "Печать изображения"},
    {57664, "about.svg", "About", "Сведения о программе, номер версии и авторские права"},
};

constexpr ToolButton kPlayBar[] = {
    {32822, "processing_mode.svg", "Режим обработки", nullptr},
    {kFieldSlot, nullptr, nullptr, nullptr},  // processing type (111)
    {32792, "marked_area.svg", "Обработка в отмеченной области", nullptr},
    kSep,
    {32808, "play_frames.svg", "Проигрывание *.bmp файлов", nullptr},
    {32814, "frames_first.svg", "На начало кадров", nullptr},
    kSep,
    {32815, "frames_back.svg", "Назад на один кадр", nullptr},
    {32816, "frames_forward.svg", "Вперед на один кадр", nullptr},
    kSep,
    {32780, "transparency.svg", "Режим прозрачности", nullptr},
    kSep,
    {34601, "subtraction.svg", "Вычитание изображений", nullptr},
    kSep,
    {34663, "cascade.svg", "Каскадное расположение изображений", nullptr},
    {34664, "same_scale.svg", "Одинаковый масштаб по выбранному изображению", nullptr},
    kSep,
    {32782, "attach.svg", "Изображение 2 прикрепить к изображению 1", nullptr},
    kSep,
    {35136, "camera_connect.svg", "Подключение к камере", nullptr},
    kSep,
    {34700, "play_avi.svg", "Проигрывание *.avi файла", nullptr},
    {32813, "video_first.svg", "На начало ", nullptr},
    kSep,
    {32827, "video_back.svg", "Назад на один кадр", nullptr},
    {32826, "video_forward.svg", "Вперед на один кадр", nullptr},
};

constexpr ToolButton kViewBar[] = {
    {32790, "to_top.svg", "Утановка поверх всех изображений", nullptr},
    {32775, "to_pos0.svg", "Установка изображения в позицию 0", nullptr},
    {34602, "to_pos1.svg", "Установка изображения в позицию 1", nullptr},
    kSep,
    {34590, "lens1.svg", "Однократное увеличение", nullptr},
    {34591, "lens2.svg", "Двухкратное увеличение", nullptr},
    {34592, "lens4.svg", "Четырехкратное увеличение", nullptr},
    kSep,
    {32020, "zoom_1_1.svg", "Масштаб 1:1", nullptr},
    {32021, "zoom_1_2.svg", "Масштаб 1:2", nullptr},
    {32022, "zoom_1_4.svg", "Масштаб 1:4", nullptr},
    {32023, "zoom_1_10.svg", "Масштаб 1:10", nullptr},
    {32024, "zoom_1_20.svg", "Масштаб 1:20", nullptr},
    {32025, "zoom_2_1.svg", "Масштаб 2:1", nullptr},
    {32026, "zoom_4_1.svg", "Масштаб 4:1", nullptr},
    kSep,
    {32010, "mode_select.svg", "Селекция элемента", nullptr},
    {32011, "mode_move.svg", "Перемещение рисунка", nullptr},
    {32012, "mode_reserve.svg", "Резерв", nullptr},
    {32013, "mode_lens.svg", "Режим лупы", nullptr},
    {32014, "mode_zoom_area.svg", "Режим увеличения выбранной области", nullptr},
};

constexpr RadioGroup kRadioGroups[] = {
    {35130, 35134},  // colour channel
    {35000, 35001},  // scale units
    {34000, 34009},  // drawing tools
    {34590, 34592},  // magnifier factor
    {32020, 32026},  // zoom
    {32010, 32014},  // mouse modes
};

constexpr int kToggles[] = {33901, 33912, 32812, 32808, 32792, 32822, 32780, 34601};

constexpr int kPressedAtStart[] = {35130, 33901, 34000, 35000, 34590, 32020, 32010};

}  // namespace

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

const RadioGroup* RadioGroupOf(int id) {
    for (const RadioGroup& g : kRadioGroups)
        if (id >= g.first && id <= g.last) return &g;
    return nullptr;
}

bool IsToggleButton(int id) {
    return std::ranges::find(kToggles, id) != std::end(kToggles);
}
