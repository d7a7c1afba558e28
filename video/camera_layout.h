#pragma once
// The layout of the camera's dialogs: dialog units of their templates in pixels (the dialog
// font's 6 x 13 base units) and that font.

#include <QFont>
#include <QRect>
#include <QStringList>

QRect CameraDlu(int x, int y, int w, int h);

// The dialog font (MS Sans Serif 8 pt or its nearest), from the widget's own font.
QFont CameraDialogFont(QFont base);
