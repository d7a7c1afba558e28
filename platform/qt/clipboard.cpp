/*
 * Moves bitmaps to and from the system clipboard through QImage, and refuses to act when no GUI
 * application exists.
 */
#include "platform/qt/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/qt/bitmap_image.h"

namespace platform {

bool PutBitmapOnClipboard(const Bitmap& bitmap) {
    // The clipboard exists only under a QGuiApplication. A core-only application, or no
    // application at all, returns false here and never touches it.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage image = ImageFromBitmap(bitmap);
    if (!clipboard || image.isNull()) return false;
    clipboard->setImage(image);
    return true;
}

Bitmap BitmapFromClipboard() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Bitmap{};
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return Bitmap{};
    return BitmapFromImage(clipboard->image());
}

}  // namespace platform
