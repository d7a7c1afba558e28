#!/usr/bin/env python3
"""Writes the seed corpus of the .rct reader's fuzz target into fuzz/corpus/rct_fuzz/."""
import os
import struct

DIR = os.path.join(os.path.dirname(__file__), '..', 'fuzz', 'corpus', 'rct_fuzz')


def rec(i, marked=0, q=1):
    # x1, x2, y1, y2, S1, S2, bMarked, q, two reserved words, Lim
    return struct.pack('<11i', 10 * i, 10 * i + 4, 5 * i, 5 * i + 3, 12, 12, marked, q, 0, 0, 100 + i)


FILES = {
    'empty_list.rct': struct.pack('<i', 0),
    'one_object.rct': struct.pack('<i', 1) + rec(1),
    'three_objects_marked.rct': struct.pack('<i', 3) + rec(0) + rec(1, 1) + rec(2),
    'count_too_large.rct': struct.pack('<i', 50001),
    'negative_count.rct': struct.pack('<i', -1) + rec(0),
    'short_record.rct': struct.pack('<i', 2) + rec(0) + rec(1)[:20],
    'count_only_half.rct': b'\x01\x00',
    'negative_q.rct': struct.pack('<i', 2) + rec(0, q=-4) + rec(1),
    # More objects than fit 4 KB, so that the fuzzer's inputs may hold long lists.
    'many_objects.rct': struct.pack('<i', 120) + b''.join(rec(i % 40, i % 3 == 0) for i in range(120)),
}

os.makedirs(DIR, exist_ok=True)
for name, data in FILES.items():
    with open(os.path.join(DIR, name), 'wb') as f:
        f.write(data)
