/*
 * Maps a cursor number to a Qt cursor built from an XPM in the program's resources, with a fixed
 * hot spot. Numbers missing from the table, and images that fail to load, give the arrow.
 */
#include "platform/qt/cursor_images.h"

#include <QPixmap>
#include <map>

namespace platform {

namespace {

struct CursorImage {
    const char* resource;
    int hotX, hotY;
};

// Built once on first use, then shared. Each entry holds the resource path and the hot spot's x
// and y within the image.
const std::map<int, CursorImage>& Images() {
    static const std::map<int, CursorImage> images = {
        {107, {":/cursors/cursor107.xpm", 16, 16}}, {109, {":/cursors/cursor109.xpm", 16, 16}},
        {110, {":/cursors/cursor110.xpm", 16, 16}}, {112, {":/cursors/cursor112.xpm", 2, 29}},
        {113, {":/cursors/cursor113.xpm", 16, 16}}, {130, {":/cursors/cursor130.xpm", 2, 2}},
        {139, {":/cursors/cursor139.xpm", 12, 12}}, {183, {":/cursors/cursor183.xpm", 16, 16}},
    };
    return images;
}

}  // namespace

QCursor CursorFor(CursorHandle handle) {
    const auto it = Images().find(handle.id);
    if (it == Images().end()) return QCursor(Qt::ArrowCursor);
    const QPixmap pixmap(QString::fromLatin1(it->second.resource));
    // A resource that cannot be loaded gives the arrow rather than an invisible cursor.
    if (pixmap.isNull()) return QCursor(Qt::ArrowCursor);
    return QCursor(pixmap, it->second.hotX, it->second.hotY);
}

}  // namespace platform
