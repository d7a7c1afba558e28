#!/usr/bin/env python3
"""Writes the seed corpora of the .idfx, .sav and .par readers', the start-up's, the clipboard's,
the camera frames', the file list's and the table pages' fuzz targets, and the files the .scl,
.sca and .col readers mend, into fuzz/corpus/."""
import os
import struct

ROOT = os.path.join(os.path.dirname(__file__), '..', 'fuzz', 'corpus')


def stride(bits, width):
    return (bits * width + 31) // 32 * 4


def fig(kind, points, text=b'fig'):
    rec = struct.pack('<7i', kind, 1, 1, 4, 3, 3, 2) + text.ljust(260, b'\0')
    rec += struct.pack('<4i', 0, 0, 0, 0) + struct.pack('<2I', 0xFF, 0xFF00)
    rec += struct.pack('<6f', 10.0, 6.0, 10.0, 6.0, 3.0, 2.0) + bytes(132)
    rec += struct.pack('<iI', len(points), 0)
    assert len(rec) == 476
    return rec + b''.join(struct.pack('<2i', x, y) for x, y in points)


def idfx(width, height, bits, figs, scale=12.5):
    head = struct.pack('<3ifii', width, height, bits, scale, 1, 250) + struct.pack('<i', len(figs))
    head += bytes(144)
    rows = bytes(i % 251 for i in range(stride(bits, width) * height))
    return head + rows + b''.join(figs)


def sav(width, height, bits, zoom):
    rows = bytes(i % 251 for i in range(stride(bits, width) * height))
    return struct.pack('<5if', width, height, bits, 0, 0, zoom) + rows


def par(pixels, value, print_scale, unit=b'mkm', colour=0xFF, count=3):
    return (bytes(range(72)) + struct.pack('<2I', colour, 0xFF00) +
            struct.pack('<2if', 0, pixels, value) + unit.ljust(8, b'\0') +
            struct.pack('<9if', 10, 20, count, 5, 1000, 4, 2, 10, 10, print_scale))


def mask(records):
    """The 100 records of a mask table: (divisor, kernel of 9) for the first ones, zeros after."""
    out = b''
    for divisor, kernel in records:
        out += bytes(32) + struct.pack('<10f', divisor, *kernel) + bytes(128)
    return out.ljust(20000, b'\0')


def scl_row(pixels, value, unit=b'mkm', w=640, h=480, objective=10):
    return (struct.pack('<iif', 0, pixels, value) + unit.ljust(8, b'\0') +
            struct.pack('<3i', w, h, objective) + bytes(128))


def sca(rows, columns=7, hundred=100, eyepiece=b'eyepiece'):
    table = eyepiece.ljust(256, b'\0') + b'mkm'.ljust(8, b'\0')
    table += struct.pack('<3i', hundred, len(rows), columns) + bytes(256)
    for w, h, values in rows:
        table += struct.pack('<2i', w, h) + struct.pack('<16f', *(list(values) + [0.0] * 16)[:16])
    return table.ljust(1972, b'\0')


def startup(par_bytes, msk_bytes):
    return struct.pack('<H', len(par_bytes)) + par_bytes + msk_bytes


def shipped(name):
    with open(os.path.join(os.path.dirname(__file__), '..', 'res', 'ParIm', name), 'rb') as f:
        return f.read()


def clip(width, height, bits, width_bytes, image_format):
    head = struct.pack('<HHBhB', width, height, 1 if bits == 32 else 0, width_bytes, image_format)
    return head + bytes(i * 7 % 256 for i in range(abs(width_bytes) * height))


def camera(width, height, fmt, layout, stride, offset, data_len):
    head = struct.pack('<HHBBiI', width, height, fmt, layout, stride, offset)
    return head + bytes(i * 11 % 256 for i in range(data_len))


def corpus_file(target, name):
    with open(os.path.join(ROOT, target, name), 'rb') as f:
        return f.read()


CORPORA = {
    'idfx_fuzz': {
        'no_figures.idfx': idfx(5, 3, 8, []),
        'two_figures.idfx': idfx(3, 2, 24, [fig(0, []), fig(4, [(0, 0), (2, 0), (1, 1)])]),
        'count_past_end.idfx': idfx(2, 2, 8, [])[:24] + struct.pack('<i', 9) + bytes(144 + 16),
        'points_past_end.idfx': idfx(2, 2, 8, [fig(3, [(0, 0)])])[:-8],
        'bits_16.idfx': struct.pack('<3i', 2, 2, 16) + bytes(160 + 16),
        'header_only.idfx': bytes(100),
        # Mended or left out, with a note.
        'scale_nan.idfx': idfx(2, 2, 8, [], float('nan')),
        'text_unassigned.idfx': idfx(2, 2, 24, [fig(2, [], b'a\x98b')]),
        'bytes_after_figures.idfx': idfx(2, 2, 8, [fig(0, [])]) + b'tail',
    },
    'sav_fuzz': {
        'grey.sav': sav(5, 3, 8, 1.0),
        'colour_half.sav': sav(3, 2, 24, 0.5),
        'zoom_zero.sav': sav(2, 2, 8, 0.0),
        'rows_cut.sav': sav(4, 4, 24, 2.0)[:-1],
        'short.sav': bytes(10),
        'bytes_after_rows.sav': sav(3, 2, 8, 1.0) + b'tail',
    },
    'par_fuzz': {
        'sound.par': par(100, 100.0, 1.0),
        'zero_scale.par': par(0, 100.0, 1.0),
        'longer.par': par(50, 2.5, 2.0) + b'tail',
        'short.par': par(100, 100.0, 1.0)[:90],
        'unit_unassigned.par': par(100, 100.0, 1.0, unit=b'm\x98m'),
        'unit_unterminated.par': par(100, 100.0, 1.0, unit=b'ABCDEFGH'),
        'colour_fourth_byte.par': par(100, 100.0, 1.0, colour=0x010000FF),
    },
    'startup_fuzz': {
        'shipped.bin': startup(shipped('param0.par'), shipped('maska1.msk')),
        'short_par_no_mask.bin': startup(par(100, 100.0, 1.0)[:90], b''),
        'zero_scale_short_mask.bin': startup(par(0, 100.0, 0.0), bytes(range(200))),
        'empty.bin': startup(b'', b''),
        'masks_not_numbers.bin': startup(shipped('param0.par'),
                                         mask([(float('inf'), [1.0] * 9),
                                               (1.0, [float('nan')] + [0.0] * 8)])),
        'limits_and_long_mask.bin': startup(par(100, float('nan'), 1.0, count=1000) + b'tail',
                                            mask([(9.0, [1.0] * 9)]) + b'more'),
    },
    'scl_fuzz': {
        'unit_unassigned.scl': struct.pack('<i', 2) + scl_row(100, 10.5, b'\x98m') +
                               scl_row(50, 2.0, w=-1),
    },
    'sca_fuzz': {
        'three_columns.sca': sca([(768, 576, [0.5, 0.25, 0.0, 0.0, 0.0, 0.0, 0.125])],
                                 columns=3, hundred=0),
        'negative_value.sca': sca([(768, 576, [-0.5, 0.25])], eyepiece=b'\x98x'),
    },
    'clipboard_fuzz': {
        'rgb24_3x2.bin': clip(3, 2, 24, 12, 0),
        'argb32_5x3_indexed.bin': clip(5, 3, 32, 20, 3),
        'mono_9x4.bin': clip(9, 4, 24, 28, 6),
        'rgba64_2x2_bottom_up.bin': clip(2, 2, 32, -8, 7),
        'short_rows.bin': clip(4, 4, 24, 12, 2)[:20],
    },
    # width, height, format (0 BGR, 1 RGB, 2 BGRx, 3 GRAY8, 4 I420), layout (1: the buffer's own
    # row length and offset), row length, offset, buffer bytes.
    'camera_frame_fuzz': {
        'bgr_4x3.bin': camera(4, 3, 0, 0, 0, 0, 36),
        'bgr_5x2_padded_rows.bin': camera(5, 2, 0, 0, 0, 0, 32),
        'bgr_3x2_own_layout.bin': camera(3, 2, 0, 1, 12, 4, 28),
        'bgr_short_buffer.bin': camera(4, 4, 0, 0, 0, 0, 40),
        'rgb_2x2.bin': camera(2, 2, 1, 0, 0, 0, 12),
    },
    # The folder's name, then its files' names, each after a '/'; a name starting with 'd' is a
    # folder.
    'file_list_fuzz': {
        'pictures.txt': b'frames/b.bmp/A.BMP/c.png/x.JPG/notes.txt/dir.bmp/pic01.sav/a.bmp',
        'cyrillic.txt': 'кадры/кадр1.bmp/кадр2.jpg/снимок.png'.encode('utf-8'),
        'not_cp1251.txt': b'f/\xe4\xb8\xad.bmp/\xff\xfe.png/ok.jpg',
        'long_names.txt': b'long/' + b'n' * 70 + b'.bmp/' + b'm' * 250 + b'.png/s.bmp',
    },
    # A kind (0 .col, 1 .scl, 2 .sca), the row and cell chosen, then the file.
    'tables_page_fuzz': {
        'palette.bin': bytes([0, 3, 4]) + corpus_file('col_fuzz', 'default_16.col'),
        'palette_uneven.bin': bytes([0, 1, 1]) + corpus_file('col_fuzz', 'uneven_3.col'),
        'scales.bin': bytes([1, 2, 1]) + corpus_file('scl_fuzz', 'two_rows.scl'),
        'scales_one.bin': bytes([1, 1, 5]) + corpus_file('scl_fuzz', 'one_row.scl'),
        'objectives.bin': bytes([2, 1, 2]) + corpus_file('sca_fuzz', 'two_rows.sca'),
        'objectives_wide.bin': bytes([2, 3, 8]) + corpus_file('sca_fuzz', 'eight_columns.sca'),
        'objectives_three_columns.bin': bytes([2, 1, 8]) +
                                        sca([(768, 576, [0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.125])],
                                            columns=3),
        'scales_unassigned.bin': bytes([1, 1, 4]) + struct.pack('<i', 1) +
                                 scl_row(100, 10.5, b'\x98'),
        'palette_fourth_byte.bin': bytes([0, 0, 0]) + corpus_file('col_fuzz', 'reserved_byte.col'),
    },
}

for target, files in CORPORA.items():
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
