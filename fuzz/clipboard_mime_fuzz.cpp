// libFuzzer target for the clipboard's data as Qt hands it over to the paste command: another
// program offers bytes under an image MIME type, and Qt's clipboard turns them into an image with
// its image readers (QImage::fromData, as its X11 clipboard does for "application/x-qt-image");
// the program takes that image as a bitmap and the bitmap as a picture. Input: a type byte, then
// the bytes. A bitmap taken is a valid 32-bit bitmap of the image's size; a picture made from it
// has the bitmap's size, 24 bits and all its rows. After each input a sound file of every format
// Qt's readers take here still pastes as the picture it pasted as first (sound_pictures_check.h).
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "picture/picture_bitmaps.h"
#include "platform/qt/clipboard.h"
#include "sound_pictures_check.h"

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

// The picture made of what the clipboard hands over for the offer: false when no bitmap was
// taken or made into a picture.
bool Paste(const QString& type, QByteArray bytes, CPicture0& pic) {
    QGuiApplication::clipboard()->setMimeData(new Offer(type, std::move(bytes)));
    const platform::Bitmap bitmap = platform::BitmapFromClipboard();
    QGuiApplication::clipboard()->clear();
    if (!bitmap.Valid()) return false;
    if (bitmap.bitsPixel != 32 || bitmap.width <= 0 || bitmap.height <= 0) std::abort();
    if (!PictureFromBitmap(bitmap, pic)) return false;
    if (pic.nBpp != 24 || pic.nWidth != bitmap.width || pic.nHeight != bitmap.height ||
        static_cast<std::int64_t>(pic.pBits.size()) < pic.Stride(24) * pic.nHeight)
        std::abort();
    return true;
}

// The MIME type a sound file is offered under, by its extension.
QString SoundType(const std::string& name) {
    const std::string ext = name.substr(name.rfind('.') + 1);
    return QString::fromStdString("image/" + (ext == "jpg" ? std::string("jpeg") : ext));
}

fuzz::DecodedPicture PasteSound(const testing_support::DamagedPicture& p) {
    CPicture0 pic;
    if (!Paste(SoundType(p.name),
               QByteArray(reinterpret_cast<const char*>(p.bytes.data()),
                          static_cast<qsizetype>(p.bytes.size())),
               pic))
        return {};
    return fuzz::DecodedBytes(pic.nWidth, pic.nHeight, pic.nBpp, pic.pBits.data(),
                              static_cast<std::size_t>(pic.Stride(24) * pic.nHeight), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    App();
    // Qt's TIFF reader is an extra plugin: TIFF is not among the types offered here.
    static const fuzz::SoundPicturesCheck sounds(
        PasteSound, [](const std::string& name) { return !name.ends_with(".tif"); });
    if (size >= 1) {
        CPicture0 pic;
        Paste(QString::fromLatin1(kTypes[data[0] % std::size(kTypes)]),
              QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)),
              pic);
    }
    sounds();
    return 0;
}
