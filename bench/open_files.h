#pragma once
// Picture files for the open benchmarks, one for each road a file takes when it is opened: our
// own writers' files and files written by the libraries in the ways other programs write them
// (interlaced, 16-bit and alpha PNG, JPEG without restart markers, TIFF in one strip or in
// tiles, GIF). Made once per run in the benchmarks' folder.

#include <string>

#include "picture/picture0.h"

namespace bench_files {

enum class Writer {
    kOurs,           // the program's own encoder of the format
    kPngAlpha,       // libpng: colour with alpha
    kPngInterlaced,  // libpng: Adam7 interlacing
    kPng16,          // libpng: 16 bits a sample
    kJpegOnePass,    // TurboJPEG in one call: no restart markers
    kTiffOneStrip,   // libtiff: uncompressed, the whole picture one strip
    kTiffTiles,      // libtiff: LZW in tiles of 256 x 256
    kGif,            // giflib: the grey levels as the colour table
};

struct FileCase {
    const char* ext;  // the format, by its extension: bmp, jpg, png, tif, gif
    Writer writer;
    int bits;  // of the picture: 8 or 24
    int width, height;
    int noise;  // the bench picture's noise (bench_pictures.h)
};

// The path of the file of the bench picture (bench_pictures.h), written on the first call.
const std::string& PictureFile(const FileCase& kind);

// Writes `pic` (of kind.bits) to `path` with the writer the case names.
void WritePictureFile(const FileCase& kind, const CPicture0& pic, const std::string& path);

}  // namespace bench_files
