#pragma once
// The cases of the multi-scale segmentation tests, kept here so that their printers
// (support/printers.h) see the fields.

// A dark square on a bright ground: the scales asked for, the black pixels expected and the
// rows and columns they span.
struct LogSquareCase {
    int levels;
    int black, lo, hi;
};

// A random picture of the given size, plain noise or blobs over noise, and the scales asked for.
struct LogRandomCase {
    int width, height, levels;
    bool blobs;
};
