#pragma once
// Where a video picture goes in its box: as large as the box allows, its aspect kept, centred.

#include <QRect>
#include <QSize>

// Empty when the picture or the box is empty.
QRect FitVideoInBox(QSize picture, QRect box);
