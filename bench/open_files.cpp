/*
 * Writes bench pictures to files, either with the program's own encoder or with libpng, TurboJPEG,
 * libtiff or giflib, for the open benchmarks. PictureFile names a file after every field of its
 * case and keeps the path in a static map, so each case's picture is made and written once per
 * run. WritePictureFile hands the picture to one writer chosen by the case. The library writers
 * other than JPEG take rows through TopRow, which turns the picture's stored rows into the
 * top-down order and channel order the files need.
 */
#include "open_files.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <cstdio>
#include <map>
#include <vector>

#include "bench_pictures.h"
#include "platform/binio.h"
#include "platform/codec/picture_formats.h"

namespace bench_files {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Row y from the top, as a file stores it: red, green, blue (or grey).
Bytes TopRow(const CPicture0& pic, int y) {
    // With 24 bits, bytes is 3 and k runs in reverse, so out[x*3] = row[x*3+2]: the stored blue,
    // green, red become red, green, blue; with 8 bits the byte is copied as it is.
    const int bytes = pic.nBpp / 8;
    // Rows are stored bottom-up, so y = 0 reads stored row nHeight - 1.
    const std::uint8_t* row = pic.pBits.data() + (pic.nHeight - 1 - y) * pic.Stride(pic.nBpp);
    Bytes out(static_cast<std::size_t>(pic.nWidth) * bytes);
    for (int x = 0; x < pic.nWidth; ++x)
        for (int k = 0; k < bytes; ++k) out[x * bytes + k] = row[x * bytes + bytes - 1 - k];
    return out;
}

void WriteOurs(const FileCase& kind, const CPicture0& pic, const std::string& path) {
    const platform::PictureFormat format = platform::FormatFromExtension(path);
    // The palette goes with the pixels only for 8-bit pictures.
    const platform::EncodeInput in{pic.pBits.data(), pic.pBits.size(),
                                   pic.nWidth,       pic.nHeight,
                                   kind.bits,        kind.bits == 8 ? pic.pbi->bmiColors : nullptr};
    std::vector<std::uint8_t> bytes;
    platform::EncodePicture(format, in, bytes);
    platform::WriteFileAtomic(path, bytes);
}

void WritePng(const FileCase& kind, const CPicture0& pic, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this setjmp, so this branch also frees the structs
    // after a failed write, as well as when the file did not open.
    if (!f || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (f) std::fclose(f);
        return;
    }
    png_init_io(png, f);
    const bool colour = kind.bits == 24;
    const bool alpha = kind.writer == Writer::kPngAlpha;
    // Only kPng16 writes 16 bits a sample; the alpha and interlaced cases stay at 8.
    const int depth = kind.writer == Writer::kPng16 ? 16 : 8;
    const int type = colour ? (alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB)
                            : (alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY);
    png_set_IHDR(png, info, pic.nWidth, pic.nHeight, depth, type,
                 kind.writer == Writer::kPngInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Grey is 1 channel, colour 3, and alpha adds one: colour with alpha gives 4.
    const int channels = (colour ? 3 : 1) + (alpha ? 1 : 0);
    const auto fileRow = [&](int y) {
        const Bytes row = TopRow(pic, y);
        const int samples = colour ? 3 : 1;
        Bytes out(static_cast<std::size_t>(pic.nWidth) * channels * (depth / 8));
        for (int x = 0; x < pic.nWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                // Channels past the picture's samples are the alpha, always 255 (opaque).
                const std::uint8_t v = c < samples ? row[x * samples + c] : 255;
                // At 16 bits the byte is written twice, so 200 becomes 0xC8C8 = 51400, keeping the
                // same brightness.
                for (int b = 0; b < depth / 8; ++b) out[(x * channels + c) * (depth / 8) + b] = v;
            }
        return out;
    };
    // Adam7 gives 7 passes, each needing every row again, so the rows are built once beforehand;
    // with 1 pass each row is built just before it is written.
    const int passes = png_set_interlace_handling(png);
    std::vector<Bytes> rows;
    if (passes > 1)
        for (int y = 0; y < pic.nHeight; ++y) rows.push_back(fileRow(y));
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < pic.nHeight; ++y) {
            Bytes one = passes > 1 ? Bytes() : fileRow(y);
            png_write_row(png, passes > 1 ? rows[y].data() : one.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void WriteJpegOnePass(const CPicture0& pic, const std::string& path) {
    tjhandle h = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const bool colour = pic.nBpp == 24;
    // TJFLAG_BOTTOMUP with the stored stride and TJPF_BGR reads the buffer as stored, so no TopRow
    // copy is needed; quality is 95 with no chroma subsampling.
    if (tjCompress2(h, pic.pBits.data(), pic.nWidth, static_cast<int>(pic.Stride(pic.nBpp)),
                    pic.nHeight, colour ? TJPF_BGR : TJPF_GRAY, &jpeg, &size,
                    colour ? TJSAMP_444 : TJSAMP_GRAY, 95, TJFLAG_BOTTOMUP) == 0)
        platform::WriteFileAtomic(path, std::span<const std::uint8_t>(jpeg, size));
    tjFree(jpeg);
    tjDestroy(h);
}

void WriteTiff(const FileCase& kind, const CPicture0& pic, const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return;
    // One sample a pixel for 8-bit pictures, three for 24-bit.
    const int samples = kind.bits / 8;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, pic.nWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, pic.nHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    if (kind.writer == Writer::kTiffOneStrip) {
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        // Rows per strip equal to the height puts the whole picture in one strip.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, pic.nHeight);
        for (int y = 0; y < pic.nHeight; ++y) {
            Bytes row = TopRow(pic, y);
            TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0);
        }
    } else {
        constexpr int kTile = 256;
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, kTile);
        Bytes tile(static_cast<std::size_t>(kTile) * kTile * samples);
        for (int ty = 0; ty < pic.nHeight; ty += kTile) {
            std::vector<Bytes> rows;
            // Rows below the picture are zero rows, so every band has 256 rows: with height 300
            // the second band holds rows 256 to 299 and 212 zero rows.
            for (int y = ty; y < ty + kTile; ++y)
                rows.push_back(y < pic.nHeight ? TopRow(pic, y) : Bytes(pic.nWidth * samples));
            for (int tx = 0; tx < pic.nWidth; tx += kTile) {
                // Clearing each tile leaves zeros in the columns past the width on the right edge
                // tiles.
                std::fill(tile.begin(), tile.end(), 0);
                for (int r = 0; r < kTile; ++r)
                    for (int x = tx; x < std::min(tx + kTile, pic.nWidth); ++x)
                        for (int k = 0; k < samples; ++k)
                            tile[(r * kTile + x - tx) * samples + k] = rows[r][x * samples + k];
                TIFFWriteTile(t, tile.data(), static_cast<std::uint32_t>(tx),
                              static_cast<std::uint32_t>(ty), 0, 0);
            }
        }
    }
    TIFFClose(t);
}

void WriteGif(const CPicture0& pic, const std::string& path) {
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    if (!gif) return;
    // A grey ramp as the colour table makes each 8-bit grey value its own index.
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<GifByteType>(i);
        map->Colors[i] = GifColorType{v, v, v};
    }
    EGifPutScreenDesc(gif, pic.nWidth, pic.nHeight, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, pic.nWidth, pic.nHeight, false, nullptr);
    for (int y = 0; y < pic.nHeight; ++y) {
        Bytes row = TopRow(pic, y);
        EGifPutLine(gif, row.data(), pic.nWidth);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
}

}  // namespace

void WritePictureFile(const FileCase& kind, const CPicture0& pic, const std::string& path) {
    switch (kind.writer) {
        case Writer::kOurs:
            WriteOurs(kind, pic, path);
            break;
        case Writer::kPngAlpha:
        case Writer::kPngInterlaced:
        case Writer::kPng16:
            WritePng(kind, pic, path);
            break;
        case Writer::kJpegOnePass:
            WriteJpegOnePass(pic, path);
            break;
        case Writer::kTiffOneStrip:
        case Writer::kTiffTiles:
            WriteTiff(kind, pic, path);
            break;
        case Writer::kGif:
            WriteGif(pic, path);
            break;
    }
}

const std::string& PictureFile(const FileCase& kind) {
    // Maps a file's name to its path; the map lives for the run, and its entries stay in place, so
    // the returned references stay valid.
    static std::map<std::string, std::string> files;
    // Every field of the case goes into the name, for example bits 24, writer kPngAlpha (1), 512 x
    // 512, noise 3 and ext png give open24_1_512x512_3.png.
    const std::string name = "open" + std::to_string(kind.bits) + "_" +
                             std::to_string(static_cast<int>(kind.writer)) + "_" +
                             std::to_string(kind.width) + "x" + std::to_string(kind.height) + "_" +
                             std::to_string(kind.noise) + "." + kind.ext;
    std::string& path = files[name];
    // An empty path means the case has not been written yet in this run.
    if (!path.empty()) return path;
    path = (BenchFileDir() / name).string();
    // The picture is made with seed 1 at the case's size and noise.
    WritePictureFile(kind, MakeBenchPicture(kind.bits, kind.width, kind.height, 1, kind.noise),
                     path);
    return path;
}

}  // namespace bench_files
