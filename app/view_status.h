#pragma once
// The view's status-bar texts: the cursor's picture point and pixel value (pane 0), and the
// picture or object under a press (panes 2 and 3). Texts are UTF-8, numbers with a decimal point
// whatever the desktop's locale.

#include <cstdint>
#include <functional>
#include <string>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

// Sets the text of one status pane.
using PaneSetter = std::function<void(int pane, const std::string& text)>;

// Pane 0 for the view point (x, y) over the picture: its pixel and value, in units of the
// current scale when CGlobalState::bScaleUnits is set; inside a placed zoom area the point the
// area shows. Empty for a picture without pixels.
std::string CursorStatusText(const CGlobalState& g, const CPicture0& pic, std::int32_t x,
                             std::int32_t y);

// Panes 2 and 3 for a press at the view point (x, y): the object under it (which the press marks,
// or toggles with `toggle`) and its size, or else the current picture's number and name.
void ShowPointStatus(CGlobalState& g, CPicture0& pic, const PaneSetter& setPane,
                     std::int32_t toggle, std::int32_t x, std::int32_t y);
