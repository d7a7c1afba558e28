#!/usr/bin/env python3
"""Draws the view's mouse-mode cursors as 32x32 XPM images in res/cursors (run by hand)."""
import math
import os

N = 32
OUT = os.path.join(os.path.dirname(__file__), '..', 'res', 'cursors')


def blank():
    return [[' '] * N for _ in range(N)]


def put(g, x, y, c='#'):
    if 0 <= x < N and 0 <= y < N:
        g[y][x] = c


def line(g, x0, y0, x1, y1, c='#'):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        put(g, round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)


def outline(g):
    """White halo around every black pixel so the cursor shows on dark and light pictures."""
    marks = [(x, y) for y in range(N) for x in range(N) if g[y][x] == '#']
    for x, y in marks:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if 0 <= x + dx < N and 0 <= y + dy < N and g[y + dy][x + dx] == ' ':
                    g[y + dy][x + dx] = '.'


def arrows():
    g = blank()
    line(g, 16, 3, 16, 28); line(g, 3, 16, 28, 16)
    for d in range(1, 5):
        line(g, 16 - d, 3 + d, 16 + d, 3 + d); line(g, 16 - d, 28 - d, 16 + d, 28 - d)
        line(g, 3 + d, 16 - d, 3 + d, 16 + d); line(g, 28 - d, 16 - d, 28 - d, 16 + d)
    return g, (16, 16)


def hand():
    g = blank()
    for x in (9, 13, 17, 21):
        line(g, x, 6, x, 17); line(g, x + 2, 6, x + 2, 17); line(g, x, 5, x + 2, 5)
    line(g, 7, 14, 7, 22); line(g, 7, 22, 11, 27); line(g, 11, 27, 23, 27)
    line(g, 23, 27, 25, 22); line(g, 25, 22, 25, 6); line(g, 5, 12, 7, 14)
    return g, (16, 16)


def lens():
    g = blank()
    for a in range(360):
        r = math.radians(a)
        put(g, round(12 + 8 * math.cos(r)), round(12 + 8 * math.sin(r)))
    line(g, 18, 18, 27, 27); line(g, 19, 18, 28, 27); line(g, 18, 19, 27, 28)
    return g, (12, 12)


def crosshair():
    g = blank()
    line(g, 16, 2, 16, 13); line(g, 16, 19, 16, 30); line(g, 2, 16, 13, 16); line(g, 19, 16, 30, 16)
    return g, (16, 16)


def pencil():
    g = blank()
    line(g, 2, 29, 6, 27); line(g, 2, 29, 4, 25)
    line(g, 4, 25, 24, 5); line(g, 6, 27, 26, 7); line(g, 24, 5, 26, 7); line(g, 22, 7, 24, 9)
    return g, (2, 29)


def small_cross():
    g = blank()
    line(g, 16, 8, 16, 24); line(g, 8, 16, 24, 16)
    line(g, 12, 12, 20, 12); line(g, 12, 20, 20, 20); line(g, 12, 12, 12, 20); line(g, 20, 12, 20, 20)
    return g, (16, 16)


def zoom_box():
    g = blank()
    line(g, 2, 2, 8, 2); line(g, 2, 2, 2, 8)
    for x0, y0, x1, y1 in ((10, 10, 28, 10), (10, 28, 28, 28), (10, 10, 10, 28), (28, 10, 28, 28)):
        line(g, x0, y0, x1, y1)
    line(g, 2, 2, 10, 10)
    return g, (2, 2)


def vertex():
    g = blank()
    for x0, y0, x1, y1 in ((12, 12, 20, 12), (12, 20, 20, 20), (12, 12, 12, 20), (20, 12, 20, 20)):
        line(g, x0, y0, x1, y1)
    put(g, 16, 16)
    line(g, 16, 2, 16, 9); line(g, 16, 23, 16, 30); line(g, 2, 16, 9, 16); line(g, 23, 16, 30, 16)
    return g, (16, 16)


CURSORS = {109: arrows, 110: hand, 139: lens, 113: crosshair, 112: pencil, 107: small_cross,
           130: zoom_box, 183: vertex}

for number, draw in CURSORS.items():
    grid, (hx, hy) = draw()
    outline(grid)
    rows = ',\n'.join('"%s"' % ''.join(r) for r in grid)
    name = 'cursor%d' % number
    with open(os.path.join(OUT, name + '.xpm'), 'w') as f:
        f.write('/* XPM */\nstatic const char *%s[] = {\n"%d %d 3 1 %d %d",\n'
                '"  c None",\n". c #FFFFFF",\n"# c #000000",\n%s\n};\n' % (name, N, N, hx, hy, rows))
