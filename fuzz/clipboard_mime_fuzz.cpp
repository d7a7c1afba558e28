// libFuzzer target for the clipboard's data as Qt hands it over to the paste command: another
// program offers bytes under an image MIME type, and Qt's clipboard turns them into an image with
// its image readers (QImage::fromData, as its X11 clipboard does for "application/x-qt-image");
// the program takes that image as a bitmap and the bitmap as a picture. Input: a type byte, then
// the bytes. A bitmap taken is a valid 32-bit bitmap of the image's size; a picture made from it
// has the bitmap's size, 24 bits and all its rows.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "picture/picture_bitmaps.h"
#include "platform/qt/clipboard.h"

namespace {

const char* const kTypes[] = {"image/png",
                              "image/bmp",
                              "image/jpeg",
                              "image/gif",
                              "image/x-ico",
                              "image/svg+xml",
                              "image/x-portable-pixmap",
                              "image/x-xpixmap"};

// The offer of another program: its bytes under one type, turned into an image on request.
class Offer final : public QMimeData {
  public:
    Offer(const QString& type, QByteArray bytes) : type_(type), bytes_(std::move(bytes)) {}
    QStringList formats() const override {
        return {type_, QStringLiteral("application/x-qt-image")};
    }
    bool hasFormat(const QString& f) const override { return formats().contains(f); }

  protected:
    QVariant retrieveData(const QString& f, QMetaType type) const override {
        if (f == QStringLiteral("application/x-qt-image")) return QImage::fromData(bytes_);
        if (f == type_) return bytes_;
        return QMimeData::retrieveData(f, type);
    }

  private:
    QString type_;
    QByteArray bytes_;
};

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "clipboard_mime_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = [] {
        auto* a = new QGuiApplication(argc, argv);
        // Pictures that would take more are refused by the readers, to keep the pace.
        QImageReader::setAllocationLimit(64);
        return a;
    }();
    return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    App();
    if (size < 1) return 0;
    const QString type = QString::fromLatin1(kTypes[data[0] % std::size(kTypes)]);
    QGuiApplication::clipboard()->setMimeData(new Offer(
        type,
        QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1))));
    const platform::Bitmap bitmap = platform::BitmapFromClipboard();
    QGuiApplication::clipboard()->clear();
    if (!bitmap.Valid()) return 0;
    if (bitmap.bitsPixel != 32 || bitmap.width <= 0 || bitmap.height <= 0) std::abort();
    CPicture0 pic;
    if (!PictureFromBitmap(bitmap, pic)) return 0;
    if (pic.nBpp != 24 || pic.nWidth != bitmap.width || pic.nHeight != bitmap.height ||
        static_cast<std::int64_t>(pic.pBits.size()) < pic.Stride(24) * pic.nHeight)
        std::abort();
    return 0;
}
