// Writes the seed corpora of the picture fuzz targets: small files of every kind the readers
// take.   make_seed_corpus <fuzz/corpus folder>
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codec/codec_session.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/damaged_pictures.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Creates the corpus subfolder on first use, so each target's folder exists before its first seed,
// and writes the bytes over any file already at that path.
void Put(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Builds a 7 x 5 picture through the program's own encoder. The row bytes count up by 37, wrapping
// at 256 (byte 7 holds 259 mod 256 = 3), so neighbouring bytes differ and every filter and coder
// has something to work on.
Bytes Encoded(platform::PictureFormat format, int bits, bool greyTable) {
    const int w = 7, h = 5;
    Bytes rows(static_cast<std::size_t>(platform::DibStride(bits, w) * h));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 37);
    platform::RgbQuad table[256];
    for (int i = 0; i < 256; ++i) table[i] = testing_support::FixturePaletteEntry(i);
    // The grey flag replaces the fixture palette with a ramp; grey.jpg and grey.tif set it, while
    // the palette seeds keep the fixture colours.
    if (greyTable) platform::FillGreyRamp(table);
    Bytes out;
    platform::EncodePicture(
        format, platform::EncodeInput{rows.data(), rows.size(), w, h, bits, table}, out);
    return out;
}

// A picture of over 4 MiB, all zero (so its file stays small), through our writer: it takes
// the decoders' roads for large pictures (several threads).
Bytes LargeEncoded(platform::PictureFormat format) {
    // 1200 x 1200 at 3 bytes a pixel is 4,320,000 bytes, just over 4 MiB (4,194,304).
    const int w = 1200, h = 1200;
    Bytes rows(static_cast<std::size_t>(platform::DibStride(24, w) * h), 0);
    Bytes out;
    platform::EncodePicture(
        format, platform::EncodeInput{rows.data(), rows.size(), w, h, 24, nullptr}, out);
    return out;
}

// A grey 2,100 x 2,000 LZW TIFF, all zero, in strips of 250 rows: large enough for the reader's
// threads, with few strips so the file stays small.
Bytes LargeStripTiff(const fs::path& tmp) {
    // The "w" mode creates or truncates the shared temporary path. libtiff writes to a file, so
    // the bytes are read back from it once it is closed.
    TIFF* t = TIFFOpen(tmp.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2100);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2000);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // 2,100 x 2,000 grey bytes is 4,200,000, over 4 MiB, and 2,000 rows at 250 a strip make only 8
    // strips.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 250);
    Bytes row(2100, 0);
    for (std::uint32_t y = 0; y < 2000; ++y) TIFFWriteScanline(t, row.data(), y, 0);
    TIFFClose(t);
    // Reading happens only after TIFFClose, so the strips and the directory are all on disk.
    std::ifstream f(tmp, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// A grey JPEG with a restart marker after every MCU row: the reader decodes such files in
// strips, each a file of its own.
Bytes RestartJpeg() {
    const int w = 40, h = 27;
    Bytes rows(static_cast<std::size_t>(platform::DibStride(8, w) * h));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 13);
    ::setenv("TJ_RESTART", "1", 1);
    tjhandle t = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    Bytes out;
    // Rows are laid out bottom-up with the stride pitch, as the other seeds are, hence the
    // bottom-up flag. If compression fails, out stays empty and an empty restarts.jpg is written.
    if (tjCompress2(t, rows.data(), w, static_cast<int>(platform::DibStride(8, w)), h, TJPF_GRAY,
                    &jpeg, &size, TJSAMP_GRAY, 90, TJFLAG_BOTTOMUP) == 0)
        out.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(t);
    ::unsetenv("TJ_RESTART");
    return out;
}

// Writes a 9 x 9 PNG with libpng itself, in whatever colour type, depth and interlacing the caller
// picks. Any libpng error jumps back to the setjmp and yields an empty file.
Bytes RawPng(int colour, int depth, bool interlaced) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, testing_support::PngWriteToVector, nullptr);
    png_set_IHDR(png, info, 9, 9, depth, colour,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color table[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, table, 4);
    png_write_info(png, info);
    // 144 bytes covers the widest row requested: 9 pixels of RGBA at 16 bits is 9 x 4 x 2 = 72
    // bytes.
    Bytes row(9 * 8 * 2, 0);
    // Every one of the 9 rows is written once per Adam7 pass (7 passes) when interlaced, and once
    // otherwise.
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass)
        for (int y = 0; y < 9; ++y) {
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = static_cast<std::uint8_t>(i * 13 + y);
            if (colour == PNG_COLOR_TYPE_PALETTE)
                for (auto& b : row) b &= 0x55;  // indexes 0 and 1 at any packing
            png_write_row(png, row.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Writes a 9 x 5 PackBits TIFF with interleaved samples. The photometric, sample depth, sample
// count and tiling come from the caller.
Bytes RawTiff(const fs::path& tmp, std::uint16_t photometric, std::uint16_t bps, std::uint16_t spp,
              bool tiled) {
    TIFF* t = TIFFOpen(tmp.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 9);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 5);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    if (spp == 4) {
        // The fourth sample is declared as unassociated alpha, which gives rgba.tif its alpha
        // channel.
        const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // The colour map holds three tables of 1 << bps entries each, all mid-level. At bps 4 that is
    // 48 entries, with green starting at 16 and blue at 32.
    std::vector<std::uint16_t> map(3 << bps, 0x8000);
    if (photometric == PHOTOMETRIC_PALETTE)
        TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + (1 << bps),
                     map.data() + (2 << bps));
    // The row holds 9 pixels rounded down plus one spare byte. At 1 bit that is 1 + 1 = 2 bytes,
    // covering all 9 bits; 16-bit grey needs 18 and gets 19.
    Bytes row(9 * spp * bps / 8 + 1, 0);
    if (tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
        // TIFFTileSize is taken after the tile size is set, so the one 16 x 16 tile written at (0,
        // 0) covers the whole 9 x 5 picture.
        Bytes tile(TIFFTileSize(t), 0);
        for (std::size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<std::uint8_t>(i * 7);
        TIFFWriteTile(t, tile.data(), 0, 0, 0, 0);
    } else {
        // With two rows a strip, the 5 rows make 3 strips of 2, 2 and 1 rows.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 2);
        for (int y = 0; y < 5; ++y) {
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = static_cast<std::uint8_t>(i * 29 + y);
            TIFFWriteScanline(t, row.data(), y, 0);
        }
    }
    TIFFClose(t);
    std::ifstream f(tmp, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// giflib's output callback. UserData is the vector handed to EGifOpen, and returning n reports
// every byte as written.
int AppendGif(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// Two 9 x 9 frames, or (placed) one 5 x 4 frame at (3, 2) on a 12 x 9 screen with background
// colour 2.
Bytes RawGif(bool interlaced, bool placed = false) {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &err);
    // Asks for a GIF89a header.
    EGifSetGifVersion(gif, true);
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // The screen is 12 or 9 wide and 9 high. The background index is 2 only for the placed seed,
    // so its border outside the frame takes colour 2.
    EGifPutScreenDesc(gif, placed ? 12 : 9, 9, 8, placed ? 2 : 0, map);
    const int w = placed ? 5 : 9, h = placed ? 4 : 9;
    for (int frame = 0; frame < (placed ? 1 : 2); ++frame) {
        // Only the first frame is interlaced, so the interlaced seed also carries a plain second
        // frame.
        EGifPutImageDesc(gif, placed ? 3 : 0, placed ? 2 : 0, w, h, interlaced && frame == 0, map);
        // Nine pixels fit the widest frame; placed frames use only the first 5.
        GifPixelType line[9];
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                line[x] = static_cast<GifPixelType>((x * x + y + frame) % 4);
            EGifPutLine(gif, line, w);
        }
    }
    // Closing writes the trailer into out; only after that is the shared colour map freed.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Anything but exactly one folder argument prints the usage line and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_corpus <corpus folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path bmpDir = root / "bmp_reader_fuzz";
    const fs::path codecDir = root / "codec_decode_fuzz";

    using testing_support::BmpSpec;
    // Each field is copied into a BmpSpec. masks.bmp pairs compression 3 with masks, and v5.bmp
    // uses a 124-byte info header.
    struct BmpSeed {
        const char* name;
        int bits, width, height;
        std::uint32_t compression, infoSize;
        bool masks;
    };
    const BmpSeed bmps[] = {
        {"1bit.bmp", 1, 9, 3, 0, 40, false},   {"4bit.bmp", 4, 5, 3, 0, 40, false},
        {"8bit.bmp", 8, 5, 3, 0, 40, false},   {"24bit.bmp", 24, 3, 3, 0, 40, false},
        {"32bit.bmp", 32, 2, 2, 0, 40, false}, {"topdown.bmp", 24, 3, -3, 0, 40, false},
        {"masks.bmp", 32, 3, 2, 3, 40, true},  {"v5.bmp", 8, 3, 2, 0, 124, false},
    };
    for (const BmpSeed& s : bmps) {
        BmpSpec spec;
        spec.bits = s.bits;
        spec.width = s.width;
        spec.height = s.height;
        spec.compression = s.compression;
        spec.infoSize = s.infoSize;
        spec.masks = s.masks;
        // 8-bit seeds get a 16-entry palette with clrUsed 16 rather than a full table.
        if (s.bits == 8) spec.paletteEntries = 16, spec.clrUsed = 16;
        const Bytes file = testing_support::BuildBmp(spec);
        Put(bmpDir / s.name, file);
        // Only the 8- and 32-bit BMPs also seed the codec target.
        if (s.bits == 8 || s.bits == 32) Put(codecDir / s.name, file);
    }

    using platform::PictureFormat;
    Put(codecDir / "grey.jpg", Encoded(PictureFormat::kJpeg, 8, true));
    Put(codecDir / "colour.jpg", Encoded(PictureFormat::kJpeg, 24, false));
    Put(codecDir / "restarts.jpg", RestartJpeg());
    Put(codecDir / "palette.png", Encoded(PictureFormat::kPng, 8, false));
    Put(codecDir / "rgb.png", Encoded(PictureFormat::kPng, 24, false));
    Put(codecDir / "grey1.png", RawPng(PNG_COLOR_TYPE_GRAY, 1, false));
    Put(codecDir / "palette2-interlaced.png", RawPng(PNG_COLOR_TYPE_PALETTE, 2, true));
    Put(codecDir / "rgba16-interlaced.png", RawPng(PNG_COLOR_TYPE_RGB_ALPHA, 16, true));
    Put(codecDir / "greyalpha.png", RawPng(PNG_COLOR_TYPE_GRAY_ALPHA, 8, false));
    Put(codecDir / "rgba.png", RawPng(PNG_COLOR_TYPE_RGB_ALPHA, 8, false));
    Put(codecDir / "large.png", LargeEncoded(PictureFormat::kPng));
    Put(codecDir / "palette.tif", Encoded(PictureFormat::kTiff, 8, false));
    Put(codecDir / "grey.tif", Encoded(PictureFormat::kTiff, 8, true));
    Put(codecDir / "rgb.tif", Encoded(PictureFormat::kTiff, 24, false));
    // This one temporary path is reused by every TIFF builder below, each truncating it, and is
    // removed once the last has been read.
    const fs::path tmp = fs::temp_directory_path() / "make_seed_corpus.tif";
    Put(codecDir / "grey16.tif", RawTiff(tmp, PHOTOMETRIC_MINISBLACK, 16, 1, false));
    Put(codecDir / "white1.tif", RawTiff(tmp, PHOTOMETRIC_MINISWHITE, 1, 1, false));
    Put(codecDir / "palette4.tif", RawTiff(tmp, PHOTOMETRIC_PALETTE, 4, 1, false));
    Put(codecDir / "rgba.tif", RawTiff(tmp, PHOTOMETRIC_RGB, 8, 4, false));
    Put(codecDir / "tiled.tif", RawTiff(tmp, PHOTOMETRIC_RGB, 8, 3, true));
    Put(codecDir / "large-strips.tif", LargeStripTiff(tmp));
    fs::remove(tmp);
    Put(codecDir / "plain.gif", RawGif(false));
    Put(codecDir / "interlaced.gif", RawGif(true));
    Put(codecDir / "placed.gif", RawGif(false, true));
    // Headers claiming far more than their files hold, and damaged data of every coding.
    for (const testing_support::DamagedPicture& p : testing_support::FewKilobyteDamagedPictures()) {
        Put(codecDir / p.name, p.bytes);
        // Damaged files named .bmp seed the BMP reader as well as the codec target.
        if (p.name.ends_with(".bmp")) Put(bmpDir / p.name, p.bytes);
    }
    Put(codecDir / "junk-g4.tif", testing_support::DamagedTiff(4, 1, 0, 4000));
    return 0;
}
