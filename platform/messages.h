#pragma once
// Every fixed text the program shows the operator as a message or gives as a failure's reason,
// declared once. Texts that name a file, a number or a reason are functions; a file's path always
// stands on a line of its own. EveryMessage lists them all, so the language test reads each one.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::msg {

// ---- memory, files, formats ----
inline constexpr char kNoMemory[] = "Не хватает памяти";
inline constexpr char kCannotOpen[] = "Не удается открыть файл";

// A file's path in a message: a type of its own, so that a path and a reason (both texts) cannot
// change places in a call. Every message about a file takes the path first, then the reason.
struct Path {
    explicit Path(std::string path) : text(std::move(path)) {}
    std::string text;
};

// "Не удается открыть файл", the path, and the reason on a third line when there is one.
std::string CannotOpenFile(const Path& path, const std::string& why = {});
// "Не удается сохранить файл", the path and the reason, each on a line of its own.
std::string CannotSaveFile(const Path& path, const std::string& why);
std::string CannotLoadFile(const Path& path, const std::string& why);
std::string CannotLoadFirstFrame(const Path& path, const std::string& why);
std::string CannotReadFolder(const Path& folder, const std::string& why);
std::string CannotWriteParamFile(const Path& path, const std::string& why);
std::string CannotWritePaletteFile(const Path& path, const std::string& why);
std::string CannotWriteObjectFile(const Path& path, const std::string& why);
std::string CannotWriteScaleFile(const Path& path, const std::string& why);
std::string CannotWriteObjectiveFile(const Path& path, const std::string& why);

// The program's own files, as their readers' messages name them.
enum class OwnFile { kParams, kIdfx, kSnapshot, kObjects, kScales, kObjectives, kPalette, kMask };
// A reader's refusal: "Неверный файл <kind>: <why>.", then the path.
std::string BadFile(OwnFile kind, const Path& path, const std::string& why);
// A reader's one note on what it mended or left out: "Файл <kind> прочитан с исправлениями:
// <what>.", then the path.
std::string FileMended(OwnFile kind, const Path& path, const std::string& what);
inline constexpr char kNoParamFile[] = "Отсутствует файл параметров";
inline constexpr char kNoMaskFile[] = "Отсутствует файл маски";
inline constexpr char kNoPicturePoints[] = "у изображения нет точек";
inline constexpr char kTooLargeForBmp[] = "изображение слишком велико для файла BMP";
inline constexpr char kSaveWithDrawingUnavailable[] =
    "Сохранение изображения с рисунком пока недоступно";
std::string NotConverted(const std::string& why);

// ---- file operations' reasons: the text, the path and the system's cause on one line ----
inline constexpr char kReadError[] = "Ошибка чтения файла";
inline constexpr char kCannotFollowLink[] = "Не удается найти файл по ссылке";
inline constexpr char kCannotCreateTemporary[] = "Не удается создать временный файл рядом с";
inline constexpr char kCannotSetPermissions[] = "Не удается установить права доступа файла";
inline constexpr char kWriteError[] = "Ошибка записи файла";
inline constexpr char kDiskWriteError[] = "Ошибка записи файла на диск";
inline constexpr char kCannotReplace[] = "Не удается заменить файл";
inline constexpr char kNotRegularFile[] = "это не обычный файл";

// ---- the own files' readers: what is wrong with a file ----
std::string ShorterThanHeader(std::int64_t headerBytes);  // "файл короче заголовка (N байт)"
std::string ShorterThan(std::int64_t bytes);  // "файл короче N байт"
std::string BadColourDepth(std::int64_t bits);
std::string BadPictureSize(std::int64_t width, std::int64_t height);
inline constexpr char kBadViewZoom[] = "недопустимый масштаб просмотра";
inline constexpr char kBadScale[] = "недопустимый масштаб";
inline constexpr char kBadPrintScale[] = "недопустимый масштаб печати";
// "для <what> нужно N байт, а в файле M".
std::string BytesNeeded(const std::string& what, std::int64_t need, std::int64_t have);
inline constexpr char kForPicture[] = "изображения";
std::string ForObjects(std::int64_t count);  // "N объектов"
std::string ForRows(std::int64_t count);     // "N строк"
std::string FileSizeMustBe(std::int64_t size, std::int64_t must);
// "<what> N вне пределов lo..hi".
std::string OutOfRange(const std::string& what, std::int64_t value, std::int64_t lo,
                       std::int64_t hi);
inline constexpr char kRowCount[] = "число строк";
inline constexpr char kColumnCount[] = "число столбцов";
inline constexpr char kObjectCount[] = "число объектов";
inline constexpr char kIntervalCount[] = "число интервалов";
inline constexpr char kFileReadError[] = "ошибка чтения файла";
inline constexpr char kNoSnapshot[] = "нет снимка изображения";
std::string FiguresDoNotFit(std::int64_t count);
std::string FigureAt(std::int64_t number);  // "фигура N: ", before what is wrong with it
inline constexpr char kFigureRecordCut[] = "файл короче записи фигуры";
std::string PointsDoNotFit(std::int64_t count);
inline constexpr char kBadRecord[] = "неверная запись";
// What a reader mended or left out, the items of its one note (msg::FileMended, gathered by
// platform::ReadNotes); those ending in ": " are followed by their count.
inline constexpr char kUnknownFiguresDropped[] = "фигур неизвестного типа пропущено: ";
inline constexpr char kNonNumericSizesZeroed[] = "нечисловых размеров фигур заменено нулями: ";
inline constexpr char kFarFiguresMoved[] =
    "фигур с точками далеко за изображением придвинуто к нему: ";
inline constexpr char kUnterminatedTextsCut[] = "текстов без конца строки обрезано: ";
inline constexpr char kNon1251Replaced[] = "знаков вне кодировки Windows-1251 заменено на «?»: ";
inline constexpr char kBytesPastEndIgnored[] = "лишних байт в конце файла пропущено: ";
inline constexpr char kHeaderScaleNotNumber[] = "масштаб заголовка не число (взят текущий)";
inline constexpr char kScaleRowsDropped[] =
    "строк без пикселов или без числового значения пропущено: ";
inline constexpr char kNegativeScaleSizesZeroed[] =
    "отрицательных w, h и объективов заменено нулями: ";
inline constexpr char kNegativeSidesZeroed[] = "отрицательных ширин и высот заменено нулями: ";
inline constexpr char kNonNumbersZeroed[] = "нечисловых значений заменено нулями: ";
inline constexpr char kNegativeValuesZeroed[] = "отрицательных значений заменено нулями: ";
std::string ColumnCountSet(std::int64_t from, std::int64_t to);  // "число столбцов N заменено на M"
std::string HundredSet(std::int64_t from);  // "поле «100» (N) заменено на 100"
inline constexpr char kColourTopBytesZeroed[] = "цветов с ненулевым четвёртым байтом исправлено: ";
inline constexpr char kObjectsOutsideDropped[] = "объектов вне изображения пропущено: ";
inline constexpr char kNegativeCountsZeroed[] = "отрицательных чисел совпадений заменено нулями: ";
// "файл короче полного (N из M байт): остальное взято по умолчанию".
std::string ShortFileDefaults(std::int64_t have, std::int64_t full);
inline constexpr char kScaleReset[] = "непригодный масштаб заменён на 100 пикселов = 100";
inline constexpr char kPrintScaleReset[] = "непригодный масштаб печати заменён на 1";
inline constexpr char kFinderFieldsLimited[] =
    "полей поиска объектов вне пределов приведено к пределам: ";
inline constexpr char kMasksCleared[] = "масок с нечисловыми коэффициентами очищено: ";
std::string NegativeIntervalWidth(std::int64_t interval, std::int64_t width);
std::string ObjectBoxInverted(std::int64_t number);   // "объект N: x2 < x1 или y2 < y1"
std::string ObjectAreaNegative(std::int64_t number);  // "объект N: S1 < 0 или S2 < 0"
std::string MoreObjectsThan(std::int64_t most);

// ---- the codec layer's kinds of failure ----
inline constexpr char kPictureIncomplete[] =
    "Файл изображения неполон или повреждён: недостающая часть изображения заполнена";
inline constexpr char kPictureFileUnreadable[] = "Файл не найден или не читается";
// "Неизвестный формат файла", with the formats the layer knows.
std::string UnknownFormat(const std::string& knownFormats);
inline constexpr char kPictureCorrupt[] = "Файл изображения повреждён";
inline constexpr char kPictureKindUnsupported[] = "Этот вид изображения не поддерживается";
inline constexpr char kPictureTooLarge[] =
    "Изображение слишком велико: допускается не более 30000 x 30000 точек и 1 Гбайт данных";
inline constexpr char kNoPicture[] = "Нет загруженного изображения";
inline constexpr char kBufferMismatch[] = "Размеры буфера не совпадают с изображением";
inline constexpr char kCannotWriteFile[] = "Не удается записать файл";
inline constexpr char kNoCodecLibrary[] = "Библиотека (Image.dll) не загружена";

// ---- the codec layer's own reasons ----
inline constexpr char kPixelBufferTooSmall[] = "буфер точек меньше изображения";
inline constexpr char kNoPixelBuffer[] = "нет буфера точек";
inline constexpr char kNoColourTable[] = "нет таблицы цветов";
// "файл GIF изменился после чтения заголовка" for the kind named.
std::string FileChangedAfterHeader(const std::string& kind);
inline constexpr char kCannotReadLower[] = "не удается прочитать";
std::string PictureSizeIs(std::int64_t width, std::int64_t height);  // "размер изображения W x H"
std::string PictureDimensions(std::int64_t width, std::int64_t height, std::int64_t bits);
std::string ClaimDoesNotFit(std::int64_t width, std::int64_t height, std::int64_t have,
                            std::int64_t need);
std::string ColourIndexesPastTable(std::int64_t points, std::int64_t entries);
std::string BitsPerPixelIs(std::int64_t bits);  // "бит на точку: N"
std::string SaveNameMustEnd(const std::string& extensions);
inline constexpr char kPictureSizeOutOfLimits[] = "размер изображения вне допустимых пределов";
inline constexpr char kNoGifImage[] = "в файле GIF нет изображения";
// What a reader's header step left out or made up, said with the damage message.
std::string GifFrameOffScreen(std::int64_t left, std::int64_t top, std::int64_t width,
                              std::int64_t height, std::int64_t screenWidth,
                              std::int64_t screenHeight);
std::string GifScreenMostlyEmpty(std::int64_t screenWidth, std::int64_t screenHeight,
                                 std::int64_t width, std::int64_t height);
inline constexpr char kGifNoColourTable[] =
    "в файле GIF нет таблицы цветов: точки показаны оттенками серого";
// "номер цвета фона GIF (N) за пределами таблицы цветов файла (в ней M): фон показан первым
// цветом таблицы".
std::string GifBackgroundPastTable(std::int64_t index, std::int64_t entries);
// "в файле TIFF указано N полос (плиток), а изображению нужно M: лишние пропущены".
std::string TiffExtraStrips(std::int64_t listed, std::int64_t used, bool tiles);
std::string ArithmeticJpegTooDense(std::int64_t width, std::int64_t height);
std::string JpegDataDamaged(std::int64_t width, std::int64_t height);
inline constexpr char kNoMemoryForJpeg[] = "нет памяти для сжатия JPEG";
inline constexpr char kJpegCompressionStopped[] = "сжатие JPEG прервано";
inline constexpr char kJpegUnexpectedHeader[] = "сжатие JPEG дало неожиданный заголовок";
inline constexpr char kBmpHeaderCut[] = "заголовок BMP обрезан";
inline constexpr char kBmpOs2Header[] = "заголовок BMP формата OS/2";
std::string BmpInfoHeaderSize(std::int64_t bytes);
inline constexpr char kBmpInfoHeaderCut[] = "информационный заголовок BMP обрезан";
std::string BmpBitsUnsupported(std::int64_t bits);  // "BMP с N бит на точку"
std::string BmpBadBits(std::int64_t bits);          // "BMP: бит на точку N"
std::string BmpMasksAtBits(std::int64_t bits);
inline constexpr char kBmpMasksCut[] = "цветовые маски BMP обрезаны";
inline constexpr char kBmpMasksNotBgr[] = "цветовые маски BMP не по байтам синий, зелёный, красный";
inline constexpr char kBmpRle[] = "BMP со сжатием RLE";
std::string BmpCompression(std::int64_t code);
std::string BmpPictureSize(std::int64_t width, std::int64_t height);
std::string BmpColourCount(std::int64_t count);
inline constexpr char kBmpColourTableCut[] = "таблица цветов BMP обрезана";
inline constexpr char kBmpColourTableOverPixels[] =
    "таблица цветов BMP заходит на точки изображения";
inline constexpr char kBmpPixelsInsideHeader[] = "смещение точек BMP внутри заголовка";
std::string BmpRowsRead(std::int64_t read, std::int64_t of);  // "в файле BMP N из M строк"
inline constexpr char kPngNoUsablePalette[] = "в файле PNG нет пригодной таблицы цветов";
inline constexpr char kPngRowLayoutUnsupported[] =
    "PNG: такое расположение строк не поддерживается";
// "данные изображения W x H обрываются на <строке|плитке> N".
std::string TiffDataBreaksOff(std::int64_t width, std::int64_t height, bool tiles, std::int64_t at);
inline constexpr char kTiffNoPictureSize[] = "в файле TIFF нет размера изображения";
inline constexpr char kTiffBadRowSize[] = "TIFF: неверный размер строки";
inline constexpr char kTiffPaletteWithoutTable[] = "TIFF с палитрой без таблицы цветов";

// ---- the program, the help, the report, printing ----
inline constexpr char kUnsavedWork[] =
    "Есть несохраненная работа: обработанные изображения, фигуры, найденные объекты или "
    "гистограммы. При выходе из программы она будет потеряна.\n\n"
    "Сохранить текущее изображение с фигурами в файл *.idfx?";
std::string HelpNotFound(const std::string& path);
std::string HelpNotReadable(const std::string& path);
std::string HelpNotShown(const std::string& path);
std::string ReportNotShown(const std::string& path);
inline constexpr char kCannotStartPrinting[] = "Не удается начать печать на выбранном принтере";
inline constexpr char kPrintScalePositive[] = "Масштаб печати должен быть числом больше 0";

// ---- entries the operator types ----
inline constexpr char kEnterInteger[] = "Введите целое число.";
inline constexpr char kEnterNumber[] = "Введите число.";
// "Введите целое число от 1 до most."
std::string EnterIntegerUpTo(std::int64_t most);
std::string EnterIntegerBetween(std::int64_t lo, std::int64_t hi);
std::string NewPictureSides(std::int64_t most);
std::string NewPictureTooLarge(std::int64_t width, std::int64_t height, std::int64_t mostMb);

// ---- calibration ----
inline constexpr char kScalePixelsPositive[] = "Число пикселов масштаба должно быть больше 0.";
inline constexpr char kScaleValuePositive[] = "Значение масштаба должно быть больше 0.";
inline constexpr char kNoMeasuredLine[] = "Нет длины измеренной линии: проведите линию по эталону.";
inline constexpr char kScaleOutOfRange[] = "Масштаб вне пределов чисел.";
std::string ScaleRowWithoutPixels(std::int64_t row);

// ---- the system's causes (ErrorReason) ----
inline constexpr char kNoSuchFileOrFolder[] = "файл или папка не найдены";
inline constexpr char kReadOnlyDisk[] = "диск доступен только для чтения";
inline constexpr char kDiskQuotaExceeded[] = "превышена квота диска";
inline constexpr char kIsAFolder[] = "это папка, а не файл";
inline constexpr char kPathPartNotFolder[] = "часть пути не является папкой";
inline constexpr char kFileNameTooLong[] = "слишком длинное имя файла";
inline constexpr char kFileExists[] = "файл уже существует";
inline constexpr char kIoError[] = "ошибка ввода-вывода";
inline constexpr char kTooManyOpenFiles[] = "открыто слишком много файлов";
inline constexpr char kFileTooLarge[] = "файл слишком велик";
inline constexpr char kTooManyLinks[] = "слишком много символических ссылок";
inline constexpr char kFileBusy[] = "файл занят";
inline constexpr char kOtherDisk[] = "файл на другом диске";
inline constexpr char kDeviceUnavailable[] = "устройство недоступно";
std::string SystemError(std::int64_t code);  // "системная ошибка N"

// ---- the processing functions ----
inline constexpr char kSmoothingWidth[] = "Ширина окна усреднения (P1) должна быть не меньше 1";
inline constexpr char kMedianWindow[] =
    "Размер окна медианного фильтра (P1) должен быть не меньше 1";
inline constexpr char kShiftTooLarge[] = "Смещение (P2) должно быть меньше размера изображения";
inline constexpr char kMaskTableMissing[] = "Таблица масок фильтров не загружена";
inline constexpr char kMaskEmpty[] =
    "Маска фильтра пуста (все коэффициенты равны 0): проверьте файл маски";

// ---- objects, pictures, frames ----
inline constexpr char kObjectListFull[] = "Список объектов заполнен: не более 50000 объектов";
std::string ObjectSearchStopped(std::int64_t most);
inline constexpr char kLogNeedsGrey[] = "Сегментация выполняется только для 8-битного изображения";
std::string FilesNotLoaded(std::int64_t count);
inline constexpr char kFrameListEmpty[] =
    "Список кадров пуст: отметьте файлы и нажмите «Отмеченные» или «Все файлы» в группе "
    "«Режим видео».";
inline constexpr char kFrameListFolderUnfit[] =
    "Список кадров не составлен: путь к папке длиннее 255 байт или содержит символы вне "
    "кодировки Windows-1251.";
std::string FrameListCut(std::int64_t taken, std::int64_t left);
std::string FrameNamesUnfit(std::int64_t count);

// ---- video files, the AVI writer, the camera ----
inline constexpr char kNoFrameFormat[] = "Отсутствует формат отдельных кадров";
inline constexpr char kEnterFpsAtLeastOne[] = "FPS: введите число не меньше 1.";
std::string EnterFramesUpTo(std::int64_t most);
inline constexpr char kNoFirstFrame[] = "нет изображения для первого кадра";
inline constexpr char kNoMemoryLower[] = "не хватает памяти";
std::string FrameNotWritten(std::int64_t frame);
// "Кадр i не записан в файл", the path, then the caller's reason.
std::string FrameNotWrittenTo(std::int64_t frame, const std::string& path);
inline constexpr char kNoFramePicture[] = "нет изображения";
std::string FrameSizeMismatch(std::int64_t width, std::int64_t height, std::int64_t fileWidth,
                              std::int64_t fileHeight);
std::string OtherSizeFramesSkipped(std::int64_t count, const std::string& path);
inline constexpr char kCameraHasNoFormats[] =
    "Не удается подключиться к камере\nустройство не предлагает ни одного формата";
std::string CannotConnectCamera(const std::string& why);
std::string CannotStartCamera(const std::string& why);
std::string CameraError(const std::string& why);
inline constexpr char kNoFileName[] = "не задано имя файла";
inline constexpr char kNoCompressor[] = "не выбран компрессор";
// A recording whose file could not be finished but keeps the frames written: the path and why.
std::string RecordingKeptUnfinished(const Path& path, const std::string& why);
// The camera window's status line while a recording runs and finishes, and once it has ended:
// finished, or broken off (its frames are kept), with the frames dropped of the file's frames.
std::string RecordingRuns(std::int64_t seconds);
inline constexpr char kRecordingFinishing[] = "запись завершается";
inline constexpr char kRecordingEnded[] = "конец записи";
inline constexpr char kRecordingBroken[] = "запись прервана";
std::string RecordingEndStatus(bool finished, std::int64_t dropped, std::int64_t frames);

// ---- the video files' and the camera's reasons ----
inline constexpr char kCaptureError[] = "ошибка видеозахвата";
inline constexpr char kDeviceOrFileNotFound[] = "устройство или файл не найдены";
inline constexpr char kDeviceBusy[] = "устройство занято другой программой";
inline constexpr char kDeviceGivesNoFrames[] = "устройство не отдает кадры";
inline constexpr char kFileWriteError[] = "ошибка записи файла";
inline constexpr char kDiskFull[] = "нет места на диске";
inline constexpr char kNoAccess[] = "нет прав доступа";
inline constexpr char kFormatRefused[] = "устройство не принимает выбранный формат";
inline constexpr char kDeviceError[] = "ошибка устройства";
inline constexpr char kFrameDecodeError[] = "ошибка декодирования кадра";
inline constexpr char kFrameEncodeError[] = "ошибка сжатия кадра";
inline constexpr char kStreamFormatUnsupported[] = "формат видеопотока не поддерживается";
inline constexpr char kStreamError[] = "ошибка видеопотока";
inline constexpr char kCameraStoppedFrames[] = "камера прекратила передачу кадров";
inline constexpr char kRecordingNotFinished[] = "файл не был завершен";
inline constexpr char kRecordingStalled[] = "кадры перестали поступать в файл";
inline constexpr char kCameraFormatNotLinked[] = "формат камеры не удается подключить";
inline constexpr char kCameraNotConnected[] = "камера не подключена";
inline constexpr char kCameraDoesNotStart[] = "камера не запускается";
inline constexpr char kAlreadyRecording[] = "запись уже идет";
inline constexpr char kRecordingDoesNotStart[] = "запись не запускается";
inline constexpr char kRecordingNotLinked[] = "запись не удается подключить";
inline constexpr char kDeviceGivesNoStream[] = "устройство не дает видеопотока";
inline constexpr char kNoTestPatternSource[] = "нет источника тестового изображения";
inline constexpr char kCaptureLibraryDoesNotStart[] = "Не запускается библиотека видеозахвата";
inline constexpr char kCannotStartRecording[] = "Не удается начать запись";
inline constexpr char kRecordingEncodingFailed[] = "Запись прервана ошибкой кодирования";
inline constexpr char kCannotReadAvi[] = "Не удается прочитать файл AVI";
inline constexpr char kNotAvi[] = "Файл не является файлом AVI";
inline constexpr char kCannotReadStreams[] = "Не удается прочитать потоки файла";
inline constexpr char kNoDecodableStream[] = "В файле нет видеопотока, который можно декодировать";
inline constexpr char kBadFrameSize[] = "Недопустимый размер кадра";
inline constexpr char kBadStreamParameters[] = "Неверные параметры видеопотока";
inline constexpr char kCannotOpenDecoder[] = "Не удается открыть декодер видео";
inline constexpr char kCannotSeekToStart[] = "Не удается перейти к началу файла";
inline constexpr char kCannotDecodeFirstFrame[] = "Не удается декодировать первый кадр";
inline constexpr char kBadFrameFormat[] = "Недопустимый формат кадра";
inline constexpr char kVideoModuleNotStarted[] = "Видеомодуль не запущен";
inline constexpr char kBadFileData[] = "неверные данные в файле";
inline constexpr char kFileEndedEarly[] = "файл закончился раньше времени";
inline constexpr char kFileFormatUnsupported[] = "формат файла не поддерживается";
inline constexpr char kWriteFormatUnsupported[] = "формат записи не поддерживается";
inline constexpr char kFormatFeatureUnsupported[] = "возможность формата не поддерживается";
// The AVI writer's reasons.
std::string NoCodec(const std::string& name);
std::string CodecDoesNotOpen(const std::string& name, const std::string& why);
inline constexpr char kBadCodecParameters[] = "Неверные параметры кодека";
inline constexpr char kNoCodecConversion[] = "Нет преобразования в формат кодека";
inline constexpr char kFileAlreadyClosed[] = "Файл уже закрыт";
std::string FrameAlreadyWritten(std::int64_t frame);
std::string FileFrame(std::int64_t frame);  // "кадр N файла: ", before what went wrong
std::string FrameNotCompressed(std::int64_t frame);  // frame counted from 1
inline constexpr char kBadFileParameters[] = "Неверные параметры файла";
// "Не установлен модуль видео" and the module's name.
std::string MissingVideoModule(const std::string& module);
std::string VideoLibraryError(std::int64_t code);

// Every message above, those with arguments formatted with the sample path and number.
std::vector<std::string> EveryMessage(const std::string& samplePath, std::int64_t sampleNumber);

}  // namespace platform::msg
