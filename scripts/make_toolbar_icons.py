#!/usr/bin/env python3
"""Draws the toolbar buttons as 16x16 SVG images in res/icons (run by hand).

One small drawing language for all of them: a dark ink outline, one accent colour per family
(blue pictures and frames, green video, red figures and colour channels, amber files)."""
import os

OUT = os.path.join(os.path.dirname(__file__), '..', 'res', 'icons')

INK = '#26323d'
BLUE = '#2f6fb3'
LIGHT = '#cfe0f3'
GREEN = '#2e8b3e'
RED = '#c8372d'
AMBER = '#e0a526'
PAPER = '#ffffff'
GREY = '#8a949e'
FONT = "font-family='Liberation Sans, DejaVu Sans, sans-serif' font-weight='bold'"


def svg(body):
    return ("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
            + body + "</svg>\n")


def text(x, y, s, size=7, fill=INK, anchor='middle', extra=''):
    return (f"<text x='{x}' y='{y}' font-size='{size}' {FONT} fill='{fill}' "
            f"text-anchor='{anchor}' {extra}>{s}</text>")


def picture(x, y, w, h, fill=LIGHT, stroke=INK):
    """A small picture: frame, hill and sun."""
    return (f"<rect x='{x + .5}' y='{y + .5}' width='{w - 1}' height='{h - 1}' fill='{fill}' "
            f"stroke='{stroke}'/>"
            f"<path d='M{x + 1} {y + h - 1} L{x + w * .4} {y + h * .45} L{x + w * .65} {y + h * .7} "
            f"L{x + w * .8} {y + h * .55} L{x + w - 1} {y + h - 1} Z' fill='{BLUE}'/>")


def magnifier(cx=6.5, cy=6.5, r=4.5, inner=''):
    return (f"<circle cx='{cx}' cy='{cy}' r='{r}' fill='{PAPER}' stroke='{INK}' stroke-width='1.5'/>"
            + inner +
            f"<path d='M{cx + r * .72} {cy + r * .72} L14.5 14.5' stroke='{INK}' stroke-width='2.5' "
            "stroke-linecap='round'/>")


def camera(badge=''):
    return ("<rect x='1.5' y='4.5' width='12' height='8' rx='1.5' fill='#5b6875' stroke='" + INK + "'/>"
            "<rect x='4' y='2.5' width='4' height='2' fill='" + INK + "'/>"
            "<circle cx='7.5' cy='8.5' r='2.6' fill='" + LIGHT + "' stroke='" + PAPER + "'/>" + badge)


def step(direction, colour, bar):
    """Media step buttons: a triangle and, when asked, a bar at the side it points to."""
    if direction == 'left':
        tri = "M12 3 L5 8 L12 13 Z"
        bar_x = 3
    else:
        tri = "M4 3 L11 8 L4 13 Z"
        bar_x = 11
    out = f"<path d='{tri}' fill='{colour}' stroke='{INK}' stroke-linejoin='round'/>"
    if bar:
        out += f"<rect x='{bar_x}' y='3' width='2' height='10' fill='{INK}'/>"
    return out


def filmstrip(colour):
    holes = ''.join(f"<rect x='{x}' y='2' width='1.5' height='1.5' fill='{PAPER}'/>"
                    f"<rect x='{x}' y='12.5' width='1.5' height='1.5' fill='{PAPER}'/>"
                    for x in (2, 5, 8, 11, 14))
    return f"<rect x='0.5' y='1' width='15' height='14' rx='1' fill='{colour}'/>" + holes


def ruler(y=9):
    ticks = ''.join(f"<path d='M{x + .5} {y} v{2 if x % 4 else 3.5}' stroke='{INK}'/>"
                    for x in range(2, 15, 2))
    return (f"<rect x='0.5' y='{y - .5}' width='15' height='5' fill='{AMBER}' stroke='{INK}'/>"
            + ticks)


def chart_axes():
    return f"<path d='M2.5 1 V13.5 H15' fill='none' stroke='{INK}'/>"


def histogram_curve(colour=BLUE, width=1.4):
    return (f"<path d='M3 13 C5 13 5.5 4 7.5 4 S10 11 11.5 11 S13 9 15 12.5' fill='none' "
            f"stroke='{colour}' stroke-width='{width}'/>")


def cross(x, y, size=5, colour=RED, width=1.5):
    return (f"<path d='M{x} {y} l{size} {size} M{x + size} {y} l-{size} {size}' stroke='{colour}' "
            f"stroke-width='{width}'/>")


def axis_arrow(vertical, forward, colour):
    """A scale button: the axis and an arrow along it, towards its end (forward) or back."""
    if vertical:
        line = f"<path d='M3.5 1 V15' stroke='{INK}'/><path d='M9.5 2.5 V13.5' stroke='{colour}' stroke-width='1.6'/>"
        head = "M5.5 6.5 L9.5 2.5 L13.5 6.5" if forward else "M5.5 9.5 L9.5 13.5 L13.5 9.5"
    else:
        line = f"<path d='M1 12.5 H15' stroke='{INK}'/><path d='M2.5 7.5 H13.5' stroke='{colour}' stroke-width='1.6'/>"
        head = "M9.5 3.5 L13.5 7.5 L9.5 11.5" if forward else "M6.5 3.5 L2.5 7.5 L6.5 11.5"
    return line + f"<path d='{head}' fill='none' stroke='{colour}' stroke-width='1.4'/>"


ICONS = {
    # ---- main toolbar ----
    'open': "<path d='M1.5 3.5 h5 l1.5 1.5 h6.5 v8.5 h-13 Z' fill='" + AMBER + "' stroke='" + INK + "'/>"
            "<path d='M1.5 13.5 L4 7.5 h11.5 l-2.5 6 Z' fill='#f3cf6b' stroke='" + INK + "'/>",
    'save': "<path d='M1.5 1.5 h11 l2 2 v11 h-13 Z' fill='" + BLUE + "' stroke='" + INK + "'/>"
            "<rect x='4' y='2' width='7' height='4.5' fill='" + PAPER + "'/>"
            "<rect x='8.5' y='2.7' width='1.5' height='3' fill='" + INK + "'/>"
            "<rect x='3.5' y='9' width='9' height='5' fill='" + LIGHT + "'/>",
    'zero_offsets': picture(5, 5, 10, 9) +
                    "<path d='M1 1.5 h6 M1.5 1 v6' stroke='" + RED + "' stroke-width='1.5'/>"
                    "<path d='M5 5 L2.5 2.5' stroke='" + RED + "' stroke-width='1.5'/>"
                    "<path d='M2 2 L5 2.6 L2.6 5 Z' fill='" + RED + "'/>",
    'camera_frame': camera(text(13, 15.5, '1', 8, RED)),
    'camera_stream': camera("<path d='M10 10 L15.5 13 L10 16 Z' fill='" + GREEN + "' stroke='" + PAPER + "' stroke-width='.7'/>"),
    'draw_mode': "<path d='M2 14 L3 10.5 L11.5 2 L14 4.5 L5.5 13 Z' fill='" + AMBER + "' stroke='" + INK + "' stroke-linejoin='round'/>"
                 "<path d='M2 14 L3 10.5 L5.5 13 Z' fill='" + INK + "'/>"
                 "<path d='M10 3.5 L12.5 6' stroke='" + INK + "'/>",
    'add_figure': "<rect x='1.5' y='4.5' width='9' height='7' fill='none' stroke='" + RED + "' stroke-width='1.5'/>"
                  "<circle cx='12' cy='11.5' r='3.8' fill='" + GREEN + "'/>"
                  "<path d='M12 9.5 v4 M10 11.5 h4' stroke='" + PAPER + "' stroke-width='1.5'/>",
    'fig_rect': "<rect x='2' y='4' width='12' height='8' fill='none' stroke='" + RED + "' stroke-width='1.6'/>",
    'fig_ellipse': "<ellipse cx='8' cy='8' rx='6.2' ry='4.5' fill='none' stroke='" + RED + "' stroke-width='1.6'/>",
    'fig_line': "<path d='M2.5 13.5 L13.5 2.5' stroke='" + RED + "' stroke-width='1.8' stroke-linecap='round'/>",
    'fig_polyline': "<path d='M1.5 13 L5 4 L9 11 L14.5 3' fill='none' stroke='" + RED + "' stroke-width='1.6' stroke-linejoin='round'/>"
                    + ''.join(f"<rect x='{x - 1.2}' y='{y - 1.2}' width='2.4' height='2.4' fill='{INK}'/>"
                              for x, y in ((1.5, 13), (5, 4), (9, 11), (14.5, 3))),
    'fig_polygon': "<path d='M2 12 L4 3 L11 2 L14.5 9 L8 14 Z' fill='#f6d0cd' stroke='" + RED + "' stroke-width='1.6' stroke-linejoin='round'/>",
    'fig_curve': "<path d='M1.5 12 C4 1, 8 15, 14.5 3' fill='none' stroke='" + RED + "' stroke-width='1.7' stroke-linecap='round'/>",
    'fig_closed_curve': "<path d='M3 8 C1 2, 9 0, 12 4 C15 7, 14 13, 9 13.5 C5 14, 4 11, 3 8 Z' fill='#f6d0cd' stroke='" + RED + "' stroke-width='1.6'/>",
    'fig_text': "<path d='M3 2.5 h10 v3 M3 2.5 v3 M8 2.5 v11 M5.5 13.5 h5' fill='none' stroke='" + RED + "' stroke-width='1.8'/>",
    'fig_segment': "<path d='M2 8 H14 M2 4.5 v7 M14 4.5 v7' stroke='" + RED + "' stroke-width='1.6'/>"
                   "<path d='M2 8 l3 -2 v4 Z M14 8 l-3 -2 v4 Z' fill='" + RED + "'/>",
    'fig_angle': "<path d='M2.5 13 L14 13 M2.5 13 L11 3' fill='none' stroke='" + RED + "' stroke-width='1.6'/>"
                 "<path d='M8 13 A5.5 5.5 0 0 0 6.2 8.7' fill='none' stroke='" + INK + "' stroke-width='1.2'/>"
                 + ''.join(f"<circle cx='{x}' cy='{y}' r='1.4' fill='{INK}'/>" for x, y in ((2.5, 13), (14, 13), (11, 3))),
    'scale_pixels': ''.join(f"<rect x='{1 + 5 * i}' y='{1 + 5 * j}' width='4' height='4' fill='{BLUE if (i + j) % 2 else LIGHT}' stroke='{INK}' stroke-width='.5'/>"
                            for i in range(3) for j in range(3)),
    'scale_units': ruler(6) + text(8, 4.5, 'мкм', 5.5, INK),
    'show_scale': "<path d='M1 8 C4 3.5, 12 3.5, 15 8 C12 12.5, 4 12.5, 1 8 Z' fill='" + PAPER + "' stroke='" + INK + "'/>"
                  "<circle cx='8' cy='8' r='2.8' fill='" + RED + "'/><circle cx='8' cy='8' r='1.1' fill='" + INK + "'/>",
    'channel_rgb': "<circle cx='6' cy='6' r='4' fill='#e0443a' fill-opacity='.85'/>"
                   "<circle cx='10' cy='6' r='4' fill='#37a64a' fill-opacity='.85'/>"
                   "<circle cx='8' cy='10' r='4' fill='#3b73d1' fill-opacity='.85'/>",
    'channel_r': "<rect x='1.5' y='1.5' width='13' height='13' rx='2' fill='#e0443a' stroke='" + INK + "'/>" + text(8, 12.5, 'R', 10, PAPER),
    'channel_g': "<rect x='1.5' y='1.5' width='13' height='13' rx='2' fill='#37a64a' stroke='" + INK + "'/>" + text(8, 12.5, 'G', 10, PAPER),
    'channel_b': "<rect x='1.5' y='1.5' width='13' height='13' rx='2' fill='#3b73d1' stroke='" + INK + "'/>" + text(8, 12.5, 'B', 10, PAPER),
    'channel_grey': "<defs><linearGradient id='g' x1='0' x2='1'><stop offset='0' stop-color='#111'/>"
                    "<stop offset='1' stop-color='#eee'/></linearGradient></defs>"
                    "<rect x='1.5' y='1.5' width='13' height='13' rx='2' fill='url(#g)' stroke='" + INK + "'/>",
    'image_functions': "<path d='M1 14.5 H15' stroke='" + INK + "'/>"
                       + ''.join(f"<rect x='{1.5 + 2.6 * i}' y='{14 - h}' width='2' height='{h}' fill='{BLUE}'/>"
                                 for i, h in enumerate((3, 7, 11, 9, 5))),
    'undo': "<path d='M5 6 H10 A3.5 3.5 0 0 1 10 13 H6' fill='none' stroke='" + BLUE + "' stroke-width='2'/>"
            "<path d='M1.5 6 L6 2 V10 Z' fill='" + BLUE + "'/>",
    'redo': "<path d='M11 6 H6 A3.5 3.5 0 0 0 6 13 H10' fill='none' stroke='" + BLUE + "' stroke-width='2'/>"
            "<path d='M14.5 6 L10 2 V10 Z' fill='" + BLUE + "'/>",
    'crop': "<rect x='4.5' y='4.5' width='7' height='7' fill='" + LIGHT + "'/>"
            "<path d='M4 0.5 V12 H15.5 M0.5 4 H12 V15.5' fill='none' stroke='" + INK + "' stroke-width='1.6'/>",
    'to8bit': "<rect x='0.5' y='3' width='2' height='10' fill='#e0443a'/><rect x='2.5' y='3' width='2' height='10' fill='#37a64a'/>"
              "<rect x='4.5' y='3' width='2' height='10' fill='#3b73d1'/>"
              "<path d='M7 8 H10 M8.5 6 L10.5 8 L8.5 10' fill='none' stroke='" + INK + "' stroke-width='1.3'/>"
              "<rect x='11' y='3' width='4.5' height='10' fill='" + GREY + "' stroke='" + INK + "' stroke-width='.6'/>",
    'scale_to_table': ruler(1.5) +
                      "<rect x='4.5' y='8.5' width='11' height='7' fill='" + PAPER + "' stroke='" + INK + "'/>"
                      "<path d='M4.5 12 H15.5 M10 8.5 V15.5' stroke='" + INK + "'/>"
                      "<rect x='10.5' y='12.5' width='4.5' height='2.5' fill='" + AMBER + "'/>",
    'panel': "<rect x='0.5' y='1.5' width='15' height='13' fill='" + PAPER + "' stroke='" + INK + "'/>"
             "<rect x='9' y='2' width='6' height='12' fill='" + BLUE + "'/>"
             "<path d='M10 5 h4 M10 7 h4 M10 9 h4' stroke='" + PAPER + "'/>",
    'print': "<rect x='4' y='1.5' width='8' height='5' fill='" + PAPER + "' stroke='" + INK + "'/>"
             "<rect x='1.5' y='6.5' width='13' height='6' rx='1' fill='#5b6875' stroke='" + INK + "'/>"
             "<rect x='4' y='10.5' width='8' height='4.5' fill='" + PAPER + "' stroke='" + INK + "'/>"
             "<circle cx='12.5' cy='8.5' r='.8' fill='" + AMBER + "'/>",
    'about': "<circle cx='8' cy='8' r='6.8' fill='" + BLUE + "'/>" + text(8, 12.3, '?', 11, PAPER),
    # ---- play toolbar ----
    'processing_mode': "<circle cx='8' cy='8' r='5' fill='none' stroke='" + INK + "' stroke-width='3' stroke-dasharray='2.2 1.7'/>"
                       "<circle cx='8' cy='8' r='3.6' fill='" + GREY + "' stroke='" + INK + "'/>"
                       "<circle cx='8' cy='8' r='1.5' fill='" + PAPER + "'/>",
    'marked_area': picture(1, 1, 14, 14, PAPER, GREY) +
                   "<rect x='4.5' y='3.5' width='8' height='7' fill='" + AMBER + "' fill-opacity='.5' "
                   "stroke='" + RED + "' stroke-width='1.3' stroke-dasharray='2 1.3'/>",
    'play_frames': filmstrip(BLUE) + "<path d='M6 5 L11.5 8 L6 11 Z' fill='" + PAPER + "'/>",
    'frames_first': step('left', BLUE, True),
    'frames_back': step('left', BLUE, False) + "<rect x='13' y='3' width='1.5' height='10' fill='" + BLUE + "'/>",
    'frames_forward': step('right', BLUE, False) + "<rect x='1.5' y='3' width='1.5' height='10' fill='" + BLUE + "'/>",
    'transparency': "<rect x='1.5' y='1.5' width='9' height='9' fill='" + BLUE + "' stroke='" + INK + "'/>"
                    "<rect x='5.5' y='5.5' width='9' height='9' fill='" + AMBER + "' fill-opacity='.6' stroke='" + INK + "'/>",
    'subtraction': "<rect x='1.5' y='1.5' width='8' height='8' fill='" + BLUE + "' stroke='" + INK + "'/>"
                   "<rect x='6.5' y='6.5' width='8' height='8' fill='" + LIGHT + "' stroke='" + INK + "'/>"
                   "<path d='M8.5 10.5 h4' stroke='" + RED + "' stroke-width='2'/>",
    'cascade': ''.join(picture(1 + 3 * i, 1 + 3 * i, 9, 8) for i in range(3)),
    'same_scale': picture(0, 3, 7, 7) + picture(9, 3, 7, 7) +
                  "<path d='M1 13 h14 M5 14.5 h6' stroke='" + INK + "'/>",
    'attach': picture(1, 1, 9, 8) + picture(6, 7, 9, 8, AMBER) +
              "<path d='M4 12 L8 12' stroke='" + RED + "' stroke-width='1.5'/>",
    'camera_connect': camera("<path d='M13.5 8.5 H15.5' stroke='" + GREEN + "' stroke-width='2'/>"
                             "<circle cx='14.5' cy='3' r='2' fill='" + GREEN + "'/>"),
    'play_avi': "<rect x='0.5' y='2.5' width='15' height='11' rx='1.5' fill='" + INK + "'/>"
                "<path d='M6 5 L11.5 8 L6 11 Z' fill='" + GREEN + "'/>",
    'video_first': step('left', GREEN, True),
    'video_back': step('left', GREEN, False) + "<rect x='13' y='3' width='1.5' height='10' fill='" + GREEN + "'/>",
    'video_forward': step('right', GREEN, False) + "<rect x='1.5' y='3' width='1.5' height='10' fill='" + GREEN + "'/>",
    # ---- view toolbar ----
    'to_top': "<rect x='1.5' y='5.5' width='8' height='8' fill='" + LIGHT + "' stroke='" + GREY + "'/>"
              "<rect x='6.5' y='2.5' width='8' height='8' fill='" + BLUE + "' stroke='" + INK + "'/>"
              "<path d='M10.5 15 V6 M8 8.5 L10.5 5.5 L13 8.5' fill='none' stroke='" + PAPER + "' stroke-width='1.5'/>",
    'to_pos0': "<rect x='5.5' y='5.5' width='9' height='9' fill='" + LIGHT + "' stroke='" + GREY + "'/>"
               "<rect x='1.5' y='1.5' width='9' height='9' fill='" + BLUE + "' stroke='" + INK + "'/>" + text(6, 9.3, '0', 8, PAPER),
    'to_pos1': "<rect x='5.5' y='5.5' width='9' height='9' fill='" + LIGHT + "' stroke='" + GREY + "'/>"
               "<rect x='1.5' y='1.5' width='9' height='9' fill='" + BLUE + "' stroke='" + INK + "'/>" + text(6, 9.3, '1', 8, PAPER),
    'lens1': magnifier(inner=text(6.5, 9.2, '1', 7, BLUE)),
    'lens2': magnifier(inner=text(6.5, 9.2, '2', 7, BLUE)),
    'lens4': magnifier(inner=text(6.5, 9.2, '4', 7, BLUE)),
    'zoom_1_1': text(8, 11, '1:1', 8),
    'zoom_1_2': text(8, 11, '1:2', 8),
    'zoom_1_4': text(8, 11, '1:4', 8),
    'zoom_1_10': text(8, 10.5, '1:10', 6.5, INK, 'middle', "letter-spacing='-0.3'"),
    'zoom_1_20': text(8, 10.5, '1:20', 6.5, INK, 'middle', "letter-spacing='-0.3'"),
    'zoom_2_1': text(8, 11, '2:1', 8, BLUE),
    'zoom_4_1': text(8, 11, '4:1', 8, BLUE),
    'mode_select': "<path d='M3 1.5 L3 13 L6 10 L8.5 15 L10.5 14 L8 9 L12.5 9 Z' fill='" + PAPER + "' stroke='" + INK + "' stroke-linejoin='round'/>",
    'mode_move': "<path d='M8 1 L10.5 4 H9 V7 H12 V5.5 L15 8 L12 10.5 V9 H9 V12 H10.5 L8 15 L5.5 12 H7 V9 H4 V10.5 "
                 "L1 8 L4 5.5 V7 H7 V4 H5.5 Z' fill='" + BLUE + "' stroke='" + INK + "' stroke-width='.6'/>",
    'mode_reserve': "<rect x='1.5' y='1.5' width='9' height='8' fill='none' stroke='" + INK + "' stroke-dasharray='2 1.5'/>"
                    "<rect x='6.5' y='6.5' width='8' height='8' fill='" + LIGHT + "' stroke='" + BLUE + "'/>",
    'mode_lens': magnifier(inner="<circle cx='6.5' cy='6.5' r='2.5' fill='" + LIGHT + "'/>"),
    'mode_zoom_area': "<rect x='1.5' y='1.5' width='10' height='10' fill='" + LIGHT + "' stroke='" + INK + "' stroke-dasharray='2 1.5'/>"
                      "<circle cx='6.5' cy='6.5' r='3' fill='none' stroke='" + BLUE + "' stroke-width='1.5'/>"
                      "<path d='M8.8 8.8 L14.5 14.5' stroke='" + BLUE + "' stroke-width='2.2' stroke-linecap='round'/>",
    # ---- histogram page toolbar ----
    'levels_apply': chart_axes() + histogram_curve() + "<path d='M9 1.5 H15 L12 5 Z' fill='" + GREEN + "'/>",
    'levels_restore': picture(1, 3, 12, 11) +
                      "<path d='M9 2.5 A4 4 0 1 1 5 6.5' fill='none' stroke='" + AMBER + "' stroke-width='1.6'/>"
                      "<path d='M2.5 6.5 L5 4 L7.5 6.5 Z' fill='" + AMBER + "'/>",
    'levels_reset': chart_axes() + "<path d='M3 13 L13 3' stroke='" + BLUE + "' stroke-width='1.5'/>" + cross(10, 9.5, 4.5),
    'levels_preview': "<path d='M1 8 C4 3.5, 12 3.5, 15 8 C12 12.5, 4 12.5, 1 8 Z' fill='" + PAPER + "' stroke='" + INK + "'/>"
                      "<circle cx='8' cy='8' r='2.8' fill='" + AMBER + "'/><circle cx='8' cy='8' r='1.1' fill='" + INK + "'/>",
    'chart_grid': "<rect x='1.5' y='1.5' width='13' height='13' fill='" + PAPER + "' stroke='" + INK + "'/>"
                  "<path d='M5.5 2 V14 M10.5 2 V14 M2 5.5 H14 M2 10.5 H14' stroke='" + GREY + "'/>",
    'chart_bars': chart_axes() + ''.join(f"<path d='M{4.5 + 2 * i} 13 V{13 - h}' stroke='{BLUE}' stroke-width='1.4'/>"
                                         for i, h in enumerate((3, 7, 10, 6, 4, 2))),
    'histogram': chart_axes() + histogram_curve(),
    'chart_fit_y': chart_axes() + histogram_curve() +
                   "<path d='M13 1 V6.5 M11 3.2 L13 1 L15 3.2' fill='none' stroke='" + RED + "' stroke-width='1.3'/>",
    'chart_x_less': axis_arrow(False, False, BLUE),
    'chart_x_more': axis_arrow(False, True, BLUE),
    'chart_y_less': axis_arrow(True, False, GREEN),
    'chart_y_more': axis_arrow(True, True, GREEN),
    'histogram_delete': chart_axes() + histogram_curve() + cross(9.5, 1.5),
    'histogram_delete_all': chart_axes() + histogram_curve(BLUE, 1.2) +
                            "<path d='M3 13 C6 13 7 8 9 8 S12 13 15 13' fill='none' stroke='" + GREEN + "' stroke-width='1.2'/>"
                            + cross(9, 1, 6, RED, 1.7),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, body in ICONS.items():
        with open(os.path.join(OUT, name + '.svg'), 'w', encoding='utf-8') as f:
            f.write(svg(body))
    print(f'{len(ICONS)} icons written to {os.path.normpath(OUT)}')


if __name__ == '__main__':
    main()
