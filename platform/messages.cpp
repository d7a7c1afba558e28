/*
 * Builds the operator's Russian message texts from fixed words, numbers printed with
 * std::to_string, paths and reason texts. Refusals of a whole file (cannot open, save, load or
 * write) put the path and the reason on lines of their own after the text. Verdicts on a file's
 * content (BadFile, FileMended) give the reason first and the path on the last line. EveryMessage
 * returns a list of these texts, one per function variant and one per listed constant, built from
 * a single path, a single number and one reason text.
 */
#include "platform/messages.h"

namespace platform::msg {

namespace {

// Plain decimal digits with a leading minus for negatives and no grouping: 1234567 gives
// "1234567", and -5 gives "-5".
std::string N(std::int64_t v) {
    return std::to_string(v);
}

// A text, the path on the next line, the reason on the line after it.
std::string WithPathAndReason(const char* text, const Path& path, const std::string& why) {
    // The parentheses make the right side a std::string before text is added; text + "\n" on its
    // own would add two pointers, which does not compile. For text "A", path "/x" and why "B" the
    // result is "A\n/x\nB". An empty why still leaves the trailing newline.
    return text + ("\n" + path.text) + "\n" + why;
}

// What follows "файл" in the readers' messages.
const char* KindName(OwnFile kind) {
    // Each kind gives the words printed after "файл" in BadFile and FileMended, so the two texts
    // name a kind alike.
    switch (kind) {
        case OwnFile::kParams:
            return "параметров";
        case OwnFile::kIdfx:
            return "*.idfx";
        case OwnFile::kSnapshot:
            return "снимка изображения";
        case OwnFile::kObjects:
            return "объектов";
        case OwnFile::kScales:
            return "масштабов";
        case OwnFile::kObjectives:
            return "таблицы объективов";
        case OwnFile::kPalette:
            return "палитры";
        case OwnFile::kMask:
            return "маски";
    }
    // Reached only by a value outside the listed enumerators; BadFile then reads "Неверный файл :
    // ..." with an empty name.
    return "";
}

}  // namespace

std::string CannotOpenFile(const Path& path, const std::string& why) {
    // Unlike WithPathAndReason, an empty why leaves out the reason line, so CannotOpenFile(path)
    // gives kCannotOpen and the path on two lines, with no trailing newline.
    return kCannotOpen + ("\n" + path.text) + (why.empty() ? std::string() : "\n" + why);
}
std::string CannotSaveFile(const Path& path, const std::string& why) {
    // This and the load, first-frame, folder and write variants below differ only in their leading
    // text.
    return WithPathAndReason("Не удается сохранить файл", path, why);
}
std::string CannotLoadFile(const Path& path, const std::string& why) {
    return WithPathAndReason("Не удается загрузить файл", path, why);
}
std::string CannotLoadFirstFrame(const Path& path, const std::string& why) {
    return WithPathAndReason("Не удается загрузить первый кадр", path, why);
}
std::string CannotReadFolder(const Path& folder, const std::string& why) {
    return WithPathAndReason("Не удается прочитать папку", folder, why);
}
std::string CannotWriteParamFile(const Path& path, const std::string& why) {
    return WithPathAndReason("Не удалось записать файл параметров", path, why);
}
std::string CannotWritePaletteFile(const Path& path, const std::string& why) {
    return WithPathAndReason("Не удалось записать файл палитры", path, why);
}
std::string CannotWriteObjectFile(const Path& path, const std::string& why) {
    return WithPathAndReason("Не удалось записать файл объектов", path, why);
}
std::string CannotWriteScaleFile(const Path& path, const std::string& why) {
    return WithPathAndReason("Не удалось записать файл масштабов", path, why);
}
std::string CannotWriteObjectiveFile(const Path& path, const std::string& why) {
    return WithPathAndReason("Не удалось записать файл таблицы объективов", path, why);
}

std::string BadFile(OwnFile kind, const Path& path, const std::string& why) {
    // The reason comes before the path and ends with a full stop: BadFile(kObjects, "/d/a", "x")
    // gives "Неверный файл объектов: x.\n/d/a". A why that already ends with a full stop shows
    // two.
    return "Неверный файл " + std::string(KindName(kind)) + ": " + why + ".\n" + path.text;
}
std::string FileMended(OwnFile kind, const Path& path, const std::string& what) {
    // Same layout as BadFile; what may hold several notes joined by "; ", as EveryMessage builds
    // it.
    return "Файл " + std::string(KindName(kind)) + " прочитан с исправлениями: " + what + ".\n" +
           path.text;
}
std::string ShorterThanHeader(std::int64_t headerBytes) {
    // ShorterThanHeader(54) gives "файл короче заголовка (54 байт)"; the word байт is fixed for
    // any count.
    return "файл короче заголовка (" + N(headerBytes) + " байт)";
}
std::string ShorterThan(std::int64_t bytes) {
    return "файл короче " + N(bytes) + " байт";
}
std::string BadColourDepth(std::int64_t bits) {
    // The accepted depths 8 and 24 are fixed in the text; only the depth found comes from bits.
    return "глубина цвета " + N(bits) + " бит, а должна быть 8 или 24";
}
std::string BadPictureSize(std::int64_t width, std::int64_t height) {
    return "недопустимый размер изображения " + N(width) + " x " + N(height);
}
std::string BytesNeeded(const std::string& what, std::int64_t need, std::int64_t have) {
    // what completes "для ..." and is a ready phrase such as kForPicture, ForObjects(n) or
    // ForRows(n): BytesNeeded(ForRows(3), 30, 20) gives "для 3 строк нужно 30 байт, а в файле 20".
    return "для " + what + " нужно " + N(need) + " байт, а в файле " + N(have);
}
std::string ForObjects(std::int64_t count) {
    return N(count) + " объектов";
}
std::string ForRows(std::int64_t count) {
    return N(count) + " строк";
}
std::string FileSizeMustBe(std::int64_t size, std::int64_t must) {
    return "размер файла " + N(size) + " байт, а должен быть " + N(must);
}
std::string OutOfRange(const std::string& what, std::int64_t value, std::int64_t lo,
                       std::int64_t hi) {
    // OutOfRange("x", 5, 1, 3) gives "x 5 вне пределов 1..3". The values are printed as given, and
    // nothing here checks that value lies outside lo..hi.
    return what + " " + N(value) + " вне пределов " + N(lo) + ".." + N(hi);
}
std::string ColumnCountSet(std::int64_t from, std::int64_t to) {
    return "число столбцов " + N(from) + " заменено на " + N(to);
}
std::string HundredSet(std::int64_t from) {
    // Only the value read comes from the argument; the 100 is fixed in the text.
    return "поле «100» (" + N(from) + ") заменено на 100";
}
std::string ShortFileDefaults(std::int64_t have, std::int64_t full) {
    // ShortFileDefaults(40, 64) gives "файл короче полного (40 из 64 байт): остальное взято по
    // умолчанию".
    return "файл короче полного (" + N(have) + " из " + N(full) +
           " байт): остальное взято по умолчанию";
}
std::string NegativeIntervalWidth(std::int64_t interval, std::int64_t width) {
    return "ширина интервала " + N(interval) + " меньше нуля (" + N(width) + ")";
}
std::string ObjectBoxInverted(std::int64_t number) {
    // number is printed as given, so whether objects count from 0 or 1 rests with the caller.
    return "объект " + N(number) + ": x2 < x1 или y2 < y1";
}
std::string ObjectAreaNegative(std::int64_t number) {
    return "объект " + N(number) + ": S1 < 0 или S2 < 0";
}
std::string MoreObjectsThan(std::int64_t most) {
    return "больше " + N(most) + " объектов";
}
std::string FiguresDoNotFit(std::int64_t count) {
    return "число фигур " + N(count) + " не помещается в файле";
}
std::string FigureAt(std::int64_t number) {
    // The text ends with ": " so a reason can follow directly, as in FigureAt(n) +
    // kFigureRecordCut.
    return "фигура " + N(number) + ": ";
}
std::string PointsDoNotFit(std::int64_t count) {
    return "число точек " + N(count) + " не помещается в файле";
}

std::string NotConverted(const std::string& why) {
    return "Изображение не преобразовано: не удалось сохранить его копию\n" + why;
}

std::string UnknownFormat(const std::string& knownFormats) {
    // UnknownFormat("BMP") gives "Неизвестный формат файла (поддерживаются BMP)"; the list is
    // printed exactly as passed.
    return "Неизвестный формат файла (поддерживаются " + knownFormats + ")";
}

std::string FileChangedAfterHeader(const std::string& kind) {
    return "файл " + kind + " изменился после чтения заголовка";
}
std::string PictureSizeIs(std::int64_t width, std::int64_t height) {
    return "размер изображения " + N(width) + " x " + N(height);
}
std::string PictureDimensions(std::int64_t width, std::int64_t height, std::int64_t bits) {
    return N(width) + " x " + N(height) + " x " + N(bits) + " бит";
}
std::string ClaimDoesNotFit(std::int64_t width, std::int64_t height, std::int64_t have,
                            std::int64_t need) {
    // ClaimDoesNotFit(100, 50, 1000, 5000) gives "изображение 100 x 50 не может поместиться в
    // файле: данных в нём 1000 байт, а нужно не меньше 5000". need is printed as a lower bound.
    return "изображение " + N(width) + " x " + N(height) +
           " не может поместиться в файле: данных в нём " + N(have) + " байт, а нужно не меньше " +
           N(need);
}
std::string ColourIndexesPastTable(std::int64_t points, std::int64_t entries) {
    // points counts the pixels whose colour index is past the table, and the text tells the
    // operator those pixels are shown black.
    return "у " + N(points) + " точек номер цвета за пределами таблицы цветов файла (в ней " +
           N(entries) + "): эти точки чёрные";
}
std::string BitsPerPixelIs(std::int64_t bits) {
    return "бит на точку: " + N(bits);
}
std::string SaveNameMustEnd(const std::string& extensions) {
    return "имя файла должно оканчиваться на " + extensions;
}
std::string ArithmeticJpegTooDense(std::int64_t width, std::int64_t height) {
    return "прогрессивный JPEG с арифметическим кодированием: изображение " + N(width) + " x " +
           N(height) + " сжато сильнее, чем может проверить программа";
}
std::string JpegDataDamaged(std::int64_t width, std::int64_t height) {
    return "данные изображения " + N(width) + " x " + N(height) +
           " повреждены или обрываются раньше конца файла";
}
std::string GifFrameOffScreen(std::int64_t left, std::int64_t top, std::int64_t width,
                              std::int64_t height, std::int64_t screenWidth,
                              std::int64_t screenHeight) {
    // The size is printed before the position, though the arguments take the position first: (10,
    // 20, 300, 200, 320, 240) gives "кадр GIF 300 x 200 в точке (10, 20) выходит за логический
    // экран 320 x 240 ...".
    return "кадр GIF " + N(width) + " x " + N(height) + " в точке (" + N(left) + ", " + N(top) +
           ") выходит за логический экран " + N(screenWidth) + " x " + N(screenHeight) +
           ": изображение — один кадр";
}
std::string GifScreenMostlyEmpty(std::int64_t screenWidth, std::int64_t screenHeight,
                                 std::int64_t width, std::int64_t height) {
    // Here the arguments take the screen size first, and the text prints it first too.
    return "логический экран GIF " + N(screenWidth) + " x " + N(screenHeight) +
           " несоразмерно больше кадра " + N(width) + " x " + N(height) +
           ": изображение — один кадр";
}
std::string GifBackgroundPastTable(std::int64_t index, std::int64_t entries) {
    return "номер цвета фона GIF (" + N(index) + ") за пределами таблицы цветов файла (в ней " +
           N(entries) + "): фон показан первым цветом таблицы";
}
std::string TiffExtraStrips(std::int64_t listed, std::int64_t used, bool tiles) {
    // tiles picks the word for tiles or strips. listed and used are printed as given: 5 and 3 read
    // as 5 listed and 3 needed.
    return "в файле TIFF указано " + N(listed) + (tiles ? " плиток" : " полос") +
           ", а изображению нужно " + N(used) + ": лишние пропущены";
}
std::string BmpInfoHeaderSize(std::int64_t bytes) {
    return "размер информационного заголовка BMP " + N(bytes);
}
std::string BmpBitsUnsupported(std::int64_t bits) {
    return "BMP с " + N(bits) + " бит на точку";
}
std::string BmpBadBits(std::int64_t bits) {
    return "BMP: бит на точку " + N(bits);
}
std::string BmpMasksAtBits(std::int64_t bits) {
    return "BMP: цветовые маски при " + N(bits) + " бит";
}
std::string BmpCompression(std::int64_t code) {
    return "BMP: сжатие " + N(code);
}
std::string BmpPictureSize(std::int64_t width, std::int64_t height) {
    // Reuses PictureSizeIs, so the BMP text and the general one keep the same wording.
    return "BMP: " + PictureSizeIs(width, height);
}
std::string BmpColourCount(std::int64_t count) {
    return "BMP: число цветов " + N(count);
}
std::string BmpRowsRead(std::int64_t read, std::int64_t of) {
    return "в файле BMP " + N(read) + " из " + N(of) + " строк";
}
std::string TiffDataBreaksOff(std::int64_t width, std::int64_t height, bool tiles,
                              std::int64_t at) {
    // tiles picks "плитке" or "строке" before at, so at is read as a tile number for tiled data
    // and a row otherwise.
    return "данные изображения " + N(width) + " x " + N(height) + " обрываются на " +
           (tiles ? "плитке" : "строке") + " " + N(at);
}

std::string HelpNotFound(const std::string& path) {
    // Each help text ends with the path on a line of its own. path here is a plain string, not a
    // Path.
    return "Файл справки не найден\n" + path;
}
std::string HelpNotReadable(const std::string& path) {
    return "Файл справки не читается: нет прав доступа\n" + path;
}
std::string HelpNotShown(const std::string& path) {
    return "Справку показать не удается: страницы HTML открывает веб-браузер, а он не "
           "установлен, не назначен или не запустился. Файл справки:\n" +
           path;
}
std::string ReportNotShown(const std::string& path) {
    return "Отчет записан, но показать его не удается: нет программы, которая открывает такие "
           "файлы, или она не запустилась. Файл отчета:\n" +
           path;
}

std::string EnterIntegerUpTo(std::int64_t most) {
    // EnterIntegerUpTo(10) gives "Введите целое число от 1 до 10."; the lower bound 1 is fixed,
    // unlike in EnterIntegerBetween.
    return "Введите целое число от 1 до " + N(most) + ".";
}
std::string EnterIntegerBetween(std::int64_t lo, std::int64_t hi) {
    return "Введите целое число от " + N(lo) + " до " + N(hi) + ".";
}
std::string NewPictureSides(std::int64_t most) {
    return "Ширина и высота нового изображения: целые числа от 1 до " + N(most) + ".";
}
std::string NewPictureTooLarge(std::int64_t width, std::int64_t height, std::int64_t mostMb) {
    // mostMb is printed as given before "Мб.", with no conversion from bytes here.
    return "Изображение " + N(width) + " x " + N(height) + " слишком велико: больше " + N(mostMb) +
           " Мб.";
}

std::string ScaleRowWithoutPixels(std::int64_t row) {
    return "Строка " + N(row) + ": число пикселов должно быть больше 0. Таблица не сохранена.";
}

std::string ObjectSearchStopped(std::int64_t most) {
    return "Список объектов заполнен: в нём " + N(most) + " объектов. Поиск остановлен.";
}
std::string FilesNotLoaded(std::int64_t count) {
    return "Не удалось загрузить файлов: " + N(count);
}
std::string FrameListCut(std::int64_t taken, std::int64_t left) {
    return "В список кадров вошли первые " + N(taken) + " файлов; " + N(left) + " не вошли.";
}
std::string FrameNamesUnfit(std::int64_t count) {
    // The 63-byte limit and the code page are fixed in the text; only the count comes from the
    // argument.
    return "Не вошли в список кадров (имя длиннее 63 байт или с символами вне кодировки "
           "Windows-1251): " +
           N(count) + ".";
}

std::string EnterFramesUpTo(std::int64_t most) {
    return "Qframe: введите число от 1 до " + N(most) + ".";
}
std::string FrameNotWritten(std::int64_t frame) {
    return "Кадр " + N(frame) + " не записан: файл видео не открыт";
}
std::string FrameNotWrittenTo(std::int64_t frame, const std::string& path) {
    // Unlike FrameNotWritten, this text ends with a newline after the path, so anything appended
    // starts on a line of its own.
    return "Кадр " + N(frame) + " не записан в файл\n" + path + "\n";
}
std::string FrameSizeMismatch(std::int64_t width, std::int64_t height, std::int64_t fileWidth,
                              std::int64_t fileHeight) {
    // Both sizes are printed as "width на height", the frame's first and the file's second.
    return "размер " + N(width) + " на " + N(height) + " не совпадает с размером файла " +
           N(fileWidth) + " на " + N(fileHeight);
}
std::string OtherSizeFramesSkipped(std::int64_t count, const std::string& path) {
    return "Кадров другого размера пропущено: " + N(count) + "\n" + path;
}
std::string CannotConnectCamera(const std::string& why) {
    return "Не удается подключиться к камере\n" + why;
}
std::string CannotStartCamera(const std::string& why) {
    return "Не удается запустить камеру\n" + why;
}
std::string CameraError(const std::string& why) {
    return "Ошибка камеры\n" + why;
}
std::string RecordingKeptUnfinished(const Path& path, const std::string& why) {
    // Adds a fourth line after the text, the path and the reason, saying that the frames written
    // before this stay in the file.
    return WithPathAndReason("Файл записи не был завершен правильно", path, why) +
           "\nКадры, записанные до этого, сохранены в файле";
}

std::string RecordingRuns(std::int64_t seconds) {
    return "идет запись: " + N(seconds) + " сек";
}
std::string RecordingEndStatus(bool finished, std::int64_t dropped, std::int64_t frames) {
    // Starts from kRecordingEnded or kRecordingBroken and appends the dropped count only when
    // dropped > 0: (true, 3, 100) gives kRecordingEnded followed by ", пропущено кадров: 3 из
    // 100", while (true, 0, 100) gives kRecordingEnded alone.
    std::string s = finished ? kRecordingEnded : kRecordingBroken;
    if (dropped > 0) s += ", пропущено кадров: " + N(dropped) + " из " + N(frames);
    return s;
}

std::string SystemError(std::int64_t code) {
    // ErrorReason falls back to this for the errno values it does not name.
    return "системная ошибка " + N(code);
}
std::string NoCodec(const std::string& name) {
    return "Нет кодека " + name;
}
std::string CodecDoesNotOpen(const std::string& name, const std::string& why) {
    return "Кодек " + name + " не открывается: " + why;
}
std::string FrameAlreadyWritten(std::int64_t frame) {
    return "Кадр " + N(frame) + " уже записан";
}
std::string FileFrame(std::int64_t frame) {
    // The text ends with ": " for a reason to follow, as in FileFrame(n) + why.
    return "кадр " + N(frame) + " файла: ";
}
std::string FrameNotCompressed(std::int64_t frame) {
    return "кадр " + N(frame) + " файла не сжат";
}
std::string MissingVideoModule(const std::string& module) {
    return "Не установлен модуль видео " + module;
}
std::string VideoLibraryError(std::int64_t code) {
    return "ошибка видеобиблиотеки (код " + N(code) + ")";
}

// Returns the texts in a fixed order: the list below, then two texts per kind of own file. Each
// number argument gets n, each path the same path and each reason the same why, so the entries
// differ only in wording.
std::vector<std::string> EveryMessage(const std::string& path, std::int64_t n) {
    // kNoMemory serves as the reason text in each message below that takes one.
    const std::string why = kNoMemory;
    // One Path object serves the functions that take a Path; those taking a string get path
    // itself.
    const Path file(path);
    // The own files' refusals and notes, each kind with a reason and with every item of a note.
    const std::string mended =
        std::string(kUnknownFiguresDropped) + N(n) + "; " + kNonNumericSizesZeroed + N(n) + "; " +
        kFarFiguresMoved + N(n) + "; " + kUnterminatedTextsCut + N(n) + "; " + kNon1251Replaced +
        N(n) + "; " + kBytesPastEndIgnored + N(n) + "; " + kHeaderScaleNotNumber + "; " +
        kScaleRowsDropped + N(n) + "; " + kNegativeScaleSizesZeroed + N(n) + "; " +
        kNegativeSidesZeroed + N(n) + "; " + kNonNumbersZeroed + N(n) + "; " +
        kNegativeValuesZeroed + N(n) + "; " + ColumnCountSet(n, n) + "; " + HundredSet(n) + "; " +
        kColourTopBytesZeroed + N(n) + "; " + kObjectsOutsideDropped + N(n) + "; " +
        kNegativeCountsZeroed + N(n) + "; " + ShortFileDefaults(n, n) + "; " + kScaleReset + "; " +
        kPrintScaleReset + "; " + kFinderFieldsLimited + N(n) + "; " + kMasksCleared + N(n);
    // Eight kinds times two gives sixteen texts: a refusal with why, and a mended note whose what
    // is the long list joined above.
    std::vector<std::string> ownFiles;
    for (OwnFile kind :
         {OwnFile::kParams, OwnFile::kIdfx, OwnFile::kSnapshot, OwnFile::kObjects, OwnFile::kScales,
          OwnFile::kObjectives, OwnFile::kPalette, OwnFile::kMask}) {
        ownFiles.push_back(BadFile(kind, file, why));
        ownFiles.push_back(FileMended(kind, file, mended));
    }
    // A function with a flag or an optional reason appears once per variant: CannotOpenFile with
    // and without why, RecordingEndStatus finished and not, and TiffExtraStrips and
    // TiffDataBreaksOff for strips and for tiles. Texts ending in ": " are completed, as in
    // FigureAt(n) + kFigureRecordCut.
    std::vector<std::string> all = {
        kNoMemory,
        kCannotOpen,
        CannotOpenFile(file),
        CannotOpenFile(file, why),
        CannotSaveFile(file, why),
        CannotLoadFile(file, why),
        CannotLoadFirstFrame(file, why),
        CannotReadFolder(file, why),
        CannotWriteParamFile(file, why),
        CannotWritePaletteFile(file, why),
        CannotWriteObjectFile(file, why),
        CannotWriteScaleFile(file, why),
        CannotWriteObjectiveFile(file, why),
        kNoParamFile,
        kNoMaskFile,
        kNoPicturePoints,
        kTooLargeForBmp,
        kSaveWithDrawingUnavailable,
        NotConverted(why),
        kPictureIncomplete,
        kPictureFileUnreadable,
        UnknownFormat("BMP"),
        kPictureCorrupt,
        kPictureKindUnsupported,
        kPictureTooLarge,
        kNoPicture,
        kBufferMismatch,
        kCannotWriteFile,
        kNoCodecLibrary,
        kUnsavedWork,
        HelpNotFound(path),
        HelpNotReadable(path),
        HelpNotShown(path),
        ReportNotShown(path),
        kCannotStartPrinting,
        kPrintScalePositive,
        kEnterInteger,
        kEnterNumber,
        EnterIntegerUpTo(n),
        EnterIntegerBetween(n, n),
        NewPictureSides(n),
        NewPictureTooLarge(n, n, n),
        kScalePixelsPositive,
        kScaleValuePositive,
        kNoMeasuredLine,
        kScaleOutOfRange,
        ScaleRowWithoutPixels(n),
        kSmoothingWidth,
        kMedianWindow,
        kShiftTooLarge,
        kMaskTableMissing,
        kMaskEmpty,
        kNoSuchFileOrFolder,
        kReadOnlyDisk,
        kDiskQuotaExceeded,
        kIsAFolder,
        kPathPartNotFolder,
        kFileNameTooLong,
        kFileExists,
        kIoError,
        kTooManyOpenFiles,
        kFileTooLarge,
        kTooManyLinks,
        kFileBusy,
        kOtherDisk,
        kDeviceUnavailable,
        SystemError(n),
        kObjectListFull,
        ObjectSearchStopped(n),
        kLogNeedsGrey,
        FilesNotLoaded(n),
        kFrameListEmpty,
        kFrameListFolderUnfit,
        FrameListCut(n, n),
        FrameNamesUnfit(n),
        kNoFrameFormat,
        kEnterFpsAtLeastOne,
        EnterFramesUpTo(n),
        kNoFirstFrame,
        kNoMemoryLower,
        FrameNotWritten(n),
        FrameNotWrittenTo(n, path),
        kNoFramePicture,
        FrameSizeMismatch(n, n, n, n),
        OtherSizeFramesSkipped(n, path),
        kCameraHasNoFormats,
        CannotConnectCamera(why),
        CannotStartCamera(why),
        CameraError(why),
        kNoFileName,
        kNoCompressor,
        RecordingKeptUnfinished(file, why),
        RecordingRuns(n),
        kRecordingFinishing,
        RecordingEndStatus(true, n, n),
        RecordingEndStatus(false, n, n),
        kPixelBufferTooSmall,
        kNoPixelBuffer,
        kNoColourTable,
        FileChangedAfterHeader("GIF"),
        kCannotReadLower,
        PictureSizeIs(n, n),
        PictureDimensions(n, n, n),
        ClaimDoesNotFit(n, n, n, n),
        ColourIndexesPastTable(n, n),
        BitsPerPixelIs(n),
        SaveNameMustEnd(".bmp"),
        kPictureSizeOutOfLimits,
        kNoGifImage,
        GifFrameOffScreen(n, n, n, n, n, n),
        GifScreenMostlyEmpty(n, n, n, n),
        kGifNoColourTable,
        GifBackgroundPastTable(n, n),
        TiffExtraStrips(n, n, false),
        TiffExtraStrips(n, n, true),
        ArithmeticJpegTooDense(n, n),
        JpegDataDamaged(n, n),
        kNoMemoryForJpeg,
        kJpegCompressionStopped,
        kJpegUnexpectedHeader,
        kBmpHeaderCut,
        kBmpOs2Header,
        BmpInfoHeaderSize(n),
        kBmpInfoHeaderCut,
        BmpBitsUnsupported(n),
        BmpBadBits(n),
        BmpMasksAtBits(n),
        kBmpMasksCut,
        kBmpMasksNotBgr,
        kBmpRle,
        BmpCompression(n),
        BmpPictureSize(n, n),
        BmpColourCount(n),
        kBmpColourTableCut,
        kBmpColourTableOverPixels,
        kBmpPixelsInsideHeader,
        BmpRowsRead(n, n),
        kPngNoUsablePalette,
        kPngRowLayoutUnsupported,
        TiffDataBreaksOff(n, n, true, n),
        TiffDataBreaksOff(n, n, false, n),
        kTiffNoPictureSize,
        kTiffBadRowSize,
        kTiffPaletteWithoutTable,
        ShorterThanHeader(n),
        ShorterThan(n),
        BadColourDepth(n),
        BadPictureSize(n, n),
        kBadViewZoom,
        kBadScale,
        kBadPrintScale,
        BytesNeeded(kForPicture, n, n),
        BytesNeeded(ForObjects(n), n, n),
        BytesNeeded(ForRows(n), n, n),
        FileSizeMustBe(n, n),
        OutOfRange(kRowCount, n, n, n),
        OutOfRange(kColumnCount, n, n, n),
        OutOfRange(kObjectCount, n, n, n),
        OutOfRange(kIntervalCount, n, n, n),
        kFileReadError,
        kNoSnapshot,
        FiguresDoNotFit(n),
        FigureAt(n) + kFigureRecordCut,
        PointsDoNotFit(n),
        kBadRecord,
        NegativeIntervalWidth(n, n),
        ObjectBoxInverted(n),
        ObjectAreaNegative(n),
        MoreObjectsThan(n),
        kReadError,
        kCannotFollowLink,
        kCannotCreateTemporary,
        kCannotSetPermissions,
        kWriteError,
        kDiskWriteError,
        kCannotReplace,
        kNotRegularFile,
        kCaptureError,
        kDeviceOrFileNotFound,
        kDeviceBusy,
        kDeviceGivesNoFrames,
        kFileWriteError,
        kDiskFull,
        kNoAccess,
        kFormatRefused,
        kDeviceError,
        kFrameDecodeError,
        kFrameEncodeError,
        kStreamFormatUnsupported,
        kStreamError,
        kCameraStoppedFrames,
        kRecordingNotFinished,
        kRecordingStalled,
        kCameraFormatNotLinked,
        kCameraNotConnected,
        kCameraDoesNotStart,
        kAlreadyRecording,
        kRecordingDoesNotStart,
        kRecordingNotLinked,
        kDeviceGivesNoStream,
        kNoTestPatternSource,
        kCaptureLibraryDoesNotStart,
        kCannotStartRecording,
        kRecordingEncodingFailed,
        kCannotReadAvi,
        kNotAvi,
        kCannotReadStreams,
        kNoDecodableStream,
        kBadFrameSize,
        kBadStreamParameters,
        kCannotOpenDecoder,
        kCannotSeekToStart,
        kCannotDecodeFirstFrame,
        kBadFrameFormat,
        kVideoModuleNotStarted,
        kBadFileData,
        kFileEndedEarly,
        kFileFormatUnsupported,
        kWriteFormatUnsupported,
        kFormatFeatureUnsupported,
        NoCodec(N(n)),
        CodecDoesNotOpen(N(n), why),
        kBadCodecParameters,
        kNoCodecConversion,
        kFileAlreadyClosed,
        FrameAlreadyWritten(n),
        FileFrame(n) + why,
        FrameNotCompressed(n),
        kBadFileParameters,
        MissingVideoModule(N(n)),
        VideoLibraryError(n),
    };
    // The own-file texts come last, after the fixed list.
    all.insert(all.end(), ownFiles.begin(), ownFiles.end());
    return all;
}

}  // namespace platform::msg
