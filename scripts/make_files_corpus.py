#!/usr/bin/env python3
"""Writes the seed corpora of the .idfx, .sav and .par readers' fuzz targets into fuzz/corpus/."""
import os
import struct

ROOT = os.path.join(os.path.dirname(__file__), '..', 'fuzz', 'corpus')


def stride(bits, width):
    return (bits * width + 31) // 32 * 4


def fig(kind, points):
    rec = struct.pack('<7i', kind, 1, 1, 4, 3, 3, 2) + b'fig'.ljust(260, b'\0')
    rec += struct.pack('<4i', 0, 0, 0, 0) + struct.pack('<2I', 0xFF, 0xFF00)
    rec += struct.pack('<6f', 10.0, 6.0, 10.0, 6.0, 3.0, 2.0) + bytes(132)
    rec += struct.pack('<iI', len(points), 0)
    assert len(rec) == 476
    return rec + b''.join(struct.pack('<2i', x, y) for x, y in points)


def idfx(width, height, bits, figs):
    head = struct.pack('<3ifii', width, height, bits, 12.5, 1, 250) + struct.pack('<i', len(figs))
    head += bytes(144)
    rows = bytes(i % 251 for i in range(stride(bits, width) * height))
    return head + rows + b''.join(figs)


def sav(width, height, bits, zoom):
    rows = bytes(i % 251 for i in range(stride(bits, width) * height))
    return struct.pack('<5if', width, height, bits, 0, 0, zoom) + rows


def par(pixels, value, print_scale):
    return (bytes(range(72)) + struct.pack('<2I', 0xFF, 0xFF00) +
            struct.pack('<2if', 0, pixels, value) + b'mkm'.ljust(8, b'\0') +
            struct.pack('<9if', 10, 20, 3, 5, 1000, 4, 2, 10, 10, print_scale))


CORPORA = {
    'idfx_fuzz': {
        'no_figures.idfx': idfx(5, 3, 8, []),
        'two_figures.idfx': idfx(3, 2, 24, [fig(0, []), fig(4, [(0, 0), (2, 0), (1, 1)])]),
        'count_past_end.idfx': idfx(2, 2, 8, [])[:24] + struct.pack('<i', 9) + bytes(144 + 16),
        'points_past_end.idfx': idfx(2, 2, 8, [fig(3, [(0, 0)])])[:-8],
        'bits_16.idfx': struct.pack('<3i', 2, 2, 16) + bytes(160 + 16),
        'header_only.idfx': bytes(100),
    },
    'sav_fuzz': {
        'grey.sav': sav(5, 3, 8, 1.0),
        'colour_half.sav': sav(3, 2, 24, 0.5),
        'zoom_zero.sav': sav(2, 2, 8, 0.0),
        'rows_cut.sav': sav(4, 4, 24, 2.0)[:-1],
        'short.sav': bytes(10),
    },
    'par_fuzz': {
        'sound.par': par(100, 100.0, 1.0),
        'zero_scale.par': par(0, 100.0, 1.0),
        'longer.par': par(50, 2.5, 2.0) + b'tail',
        'short.par': par(100, 100.0, 1.0)[:90],
    },
}

for target, files in CORPORA.items():
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
