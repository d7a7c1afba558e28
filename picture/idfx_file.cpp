#include "picture/idfx_file.h"

#include <array>
#include <span>
#include <string>

#include "picture/fig_io.h"

namespace {

platform::FileStatus Fault(std::string why) {
    platform::FileStatus st;
    st.message = std::move(why);
    return st;
}

std::uint64_t PixelBytes(std::int32_t bits, std::int32_t width, std::int32_t height) {
    return static_cast<std::uint64_t>(PictureRowsBytes(bits, width, height));
}

}  // namespace

bool SerializeIdfx(const CPicture0& pic, std::vector<std::uint8_t>& out) {
    const std::int64_t rows = PixelBytesToWrite(pic);
    if (rows < 0) return false;
    const auto pixels = static_cast<std::uint64_t>(rows);
    platform::ByteWriter w;
    w.I32(pic.nWidth);
    w.I32(pic.nHeight);
    w.I32(pic.nBpp);
    w.F32(pic.fScaleValue);
    w.I32(pic.bCalibrated);
    w.I32(pic.nScalePixels);
    w.I32(static_cast<std::int32_t>(pic.figs.size()));
    w.Zeros(kIdfxReservedSize);
    w.Bytes(pic.pBits.data(), static_cast<std::size_t>(pixels));
    for (const CFig& fig : pic.figs) {
        WriteFigRecord(w, fig);
        WriteFigPoints(w, fig);
    }
    out = w.Take();
    return true;
}

platform::FileStatus ReadIdfx(platform::ByteSource& file, IdfxContents& out) {
    const std::uint64_t size = file.Size();
    std::array<std::uint8_t, kIdfxHeaderSize> head{};
    if (size < kIdfxHeaderSize || file.ReadAt(0, head.data(), head.size()) != head.size())
        return Fault("файл короче заголовка (172 байт)");
    platform::ByteReader h(head);
    IdfxContents c;
    c.nWidth = h.I32();
    c.nHeight = h.I32();
    c.nBpp = h.I32();
    c.fScaleValue = h.F32();
    c.bCalibrated = h.I32();
    c.nScalePixels = h.I32();
    const std::int32_t count = h.I32();
    if (c.nBpp != 8 && c.nBpp != 24)
        return Fault("глубина цвета " + std::to_string(c.nBpp) + " бит, а должна быть 8 или 24");
    if (!PictureSizeAllowed(c.nBpp, c.nWidth, c.nHeight))
        return Fault("недопустимый размер изображения " + std::to_string(c.nWidth) + " x " +
                     std::to_string(c.nHeight));
    const std::uint64_t pixels = PixelBytes(c.nBpp, c.nWidth, c.nHeight);
    if (size - kIdfxHeaderSize < pixels)
        return Fault("для изображения нужно " + std::to_string(kIdfxHeaderSize + pixels) +
                     " байт, а в файле " + std::to_string(size));
    std::uint64_t pos = kIdfxHeaderSize + pixels;
    if (count < 0 || static_cast<std::uint64_t>(count) > (size - pos) / kFigRecordSize)
        return Fault("число фигур " + std::to_string(count) + " не помещается в файле");

    if (!c.pixels.AllocateForOverwrite(static_cast<std::size_t>(pixels)))
        return Fault("не хватает памяти");
    if (file.ReadAt(kIdfxHeaderSize, c.pixels.data(), c.pixels.size()) != c.pixels.size())
        return Fault("ошибка чтения файла");

    c.figs.reserve(static_cast<std::size_t>(count));
    std::vector<std::uint8_t> entry;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::string which = "фигура " + std::to_string(k + 1) + ": ";
        entry.resize(kFigRecordSize);
        if (size - pos < kFigRecordSize ||
            file.ReadAt(pos, entry.data(), kFigRecordSize) != kFigRecordSize)
            return Fault(which + "файл короче записи фигуры");
        // The point count sits just before the record's last word.
        platform::ByteReader countField(
            std::span<const std::uint8_t>(entry).subspan(kFigRecordPointerOffset - 4, 4));
        const std::int32_t points = countField.I32();
        const std::uint64_t left = size - pos - kFigRecordSize;
        if (points < 0 || static_cast<std::uint64_t>(points) > left / kFigPointSize)
            return Fault(which + "число точек " + std::to_string(points) +
                         " не помещается в файле");
        const std::size_t pointBytes = static_cast<std::size_t>(points) * kFigPointSize;
        entry.resize(kFigRecordSize + pointBytes);
        if (file.ReadAt(pos + kFigRecordSize, entry.data() + kFigRecordSize, pointBytes) !=
            pointBytes)
            return Fault(which + "ошибка чтения файла");
        platform::ByteReader r(entry);
        CFig fig;
        if (!ReadFig(r, fig)) return Fault(which + "неверная запись");
        c.figs.push_back(std::move(fig));
        pos += entry.size();
    }
    if (file.ReadFailed()) return Fault("ошибка чтения файла");
    out = std::move(c);
    platform::FileStatus ok;
    ok.ok = true;
    return ok;
}

std::string WithIdfxExtension(std::string path) {
    if (path.size() < 5 || path[path.size() - 5] != '.') path += ".idfx";
    return path;
}
